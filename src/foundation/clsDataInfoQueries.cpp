// Queries of clsDataInfo on the registry and on an account set that the
// wizard itself does not call: periods, counts of upgraded rows and the tests
// for documents dated in or after the current period.
#include <QDate>

#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/Messages.h"
#include "foundation/PeriodTable.h"
#include "foundation/SqlText.h"
#include "foundation/clsDataInfo.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoTypes.h"

namespace {

// Table and filter are spliced raw, so the filter must bring its own leading " where"; an empty
// filter counts every row, e.g. ("t_User", " where FUserID>1") gives "select count(*) as FCount
// from t_User where FUserID>1".
QString countSql(const QString &table, const QString &filter) {
    return SqlText("select count(*) as FCount from {table}{filter}").raw("table", table).raw("filter", filter).str();
}

// Sum of the rows of the tables dated on or after a day (column FDate).
QString datedCountSql(const QStringList &tables, const QString &day) {
    QStringList parts;
    for (const QString &t : tables)
        parts.append(SqlText("(select count(*) from {table} where FDate>={day})").raw("table", t).text("day", day));
    return SqlText("select {parts} as FCount").raw("parts", parts.join(QLatin1Char('+'))).str();
}

// A year or period the profile holds as text, as a number.
int profileNumber(const QString &text, const char *source) {
    bool ok = false;
    // Surrounding blanks are trimmed first, so " 12 " reads as 12; an empty or non-numeric text,
    // including the "" a missing profile key gives, fails the conversion.
    const int number = text.trimmed().toInt(&ok);
    // Error 13 names the calling member through source; every caller here catches it, and its own
    // catch decides the result.
    if (!ok) throw PnwError(13, QString::fromLatin1(source), QStringLiteral("类型不匹配"));
    return number;
}

}  // namespace

int clsDataInfo::GetMaxPeriod(const QString &sDsn) {
    try {
        const QVariant v = firstValue(sDsn, QStringLiteral("select MAX(FPeriod) as FValue from T_PeriodDate"));
        // An empty period table gives a Null maximum, and any failure lands in the catch below;
        // both read as 12 periods.
        return v.isNull() ? 12 : v.toInt();
    } catch (const std::exception &) {
        return 12;
    }
}

qint64 clsDataInfo::GetUpgradeDataCount(const QString &sTableName) {
    static const QStringList idTables{QStringLiteral("t_Currency"), QStringLiteral("t_Settle"),
                                      QStringLiteral("t_UnitGroup"), QStringLiteral("t_MeasureUnit"),
                                      QStringLiteral("t_auxitem")};
    static const QStringList itemTables{QStringLiteral("t_Organization"), QStringLiteral("t_department"),
                                        QStringLiteral("t_Emp"),          QStringLiteral("t_ICItem"),
                                        QStringLiteral("t_Stock"),        QStringLiteral("t_Supplier")};
    // Indexed in parallel with itemTables: t_Emp sits at index 2, so it is counted as rows of
    // t_item with FItemClassID=3.
    static const int itemClasses[] = {1, 2, 3, 4, 5, 8};
    QString sql;
    if (sTableName == QLatin1String("t_User")) {
        // Only users with an id above 1 and a primary group of 0 or 1 are counted.
        sql = countSql(sTableName, QStringLiteral(" where FUserID>1 and FPrimaryGroup in (0,1)"));
    } else if (idTables.contains(sTableName)) {
        // t_Settle and t_auxitem fall through to FItemID; rows with an id of 0 or less are left
        // out of the count.
        const QString idColumn = sTableName == QLatin1String("t_Currency")      ? QStringLiteral("FCurrencyID")
                                 : sTableName == QLatin1String("t_UnitGroup")   ? QStringLiteral("FUnitGroupID")
                                 : sTableName == QLatin1String("t_MeasureUnit") ? QStringLiteral("FMeasureUnitID")
                                                                                : QStringLiteral("FItemID");
        sql = countSql(sTableName, SqlText(" where {id}>0").raw("id", idColumn));
    } else if (itemTables.contains(sTableName)) {
        sql =
            countSql(QStringLiteral("t_item"),
                     SqlText(" where FItemClassID={class}").arg("class", itemClasses[itemTables.indexOf(sTableName)]));
    } else {
        sql = countSql(sTableName, QString());
    }
    try {
        // The count always runs on g_NewAcctConnectString, whatever the caller's context; any
        // failure reads as 0 rows.
        return countOf(g_NewAcctConnectString, sql);
    } catch (const std::exception &) {
        return 0;
    }
}

QString clsDataInfo::GetAcctNumber(const QString &sDsn, const QString &sAcctName) {
    std::optional<ado::Recordset> rs = GetAcctInfoByName(sDsn, sAcctName);
    // FDBName is taken from the first matching registry row; a failed query or no match gives "".
    return rs && rs->RecordCount() > 0 ? PnwConvert::ToText(rs->value(QStringLiteral("FDBName"))) : QString();
}

QString clsDataInfo::GetAcctVerNo(const QString &sDsn, const QString &sAcctName) {
    std::optional<ado::Recordset> rs = GetAcctInfoByName(sDsn, sAcctName);
    return rs && rs->RecordCount() > 0 ? PnwConvert::ToText(rs->value(QStringLiteral("FVersion"))) : QString();
}

std::optional<ado::Recordset> clsDataInfo::GetAcctInfoByName(const QString &sDsn, const QString &sAcctName) {
    try {
        // The error text from GetRs is dropped; a raised failure and the 7303 case both come back
        // as no recordset.
        QString ignored;
        return GetRs(
            sDsn,
            SqlText("select * from t_ad_xrAccount_gl where FAcctName={name}").text("name", SqlEmptyIfNull(sAcctName)),
            true, ignored);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool clsDataInfo::IsExistBillsICBackPeriod(const QString &sDsn, PnwDictionary dicChoose) {
    try {
        const QString day = GetPeriodDate(sDsn, QStringLiteral("IC"), QStringLiteral("0"), true);
        const QStringList tables{QStringLiteral("POOrder"),         QStringLiteral("ICStockBill"),
                                 QStringLiteral("ICPurchase"),      QStringLiteral("PORFQ"),
                                 QStringLiteral("SEOrder"),         QStringLiteral("ICSale"),
                                 QStringLiteral("ICChange"),        QStringLiteral("ICMO"),
                                 QStringLiteral("ICApportionFee"),  QStringLiteral("ICOutMO"),
                                 QStringLiteral("ICOutExpense"),    QStringLiteral("t_RP_Rbill"),
                                 QStringLiteral("t_RP_Pbill"),      QStringLiteral("t_RP_ROtherBill"),
                                 QStringLiteral("t_RP_POtherBill"), QStringLiteral("t_RP_CheckInfo")};
        // When nothing is dated on or after the IC current-period start, dicChoose is left
        // untouched.
        if (countOf(sDsn, datedCountSql(tables, day)) <= 0) return false;
        // Key "2" is set to "1" in dicChoose to mark documents found in the current inventory
        // period.
        dicChoose.setItem(QStringLiteral("2"), QStringLiteral("1"));
        return true;
    } catch (const std::exception &) {
        // Any failure, including an unreadable profile year or period, is answered as if such
        // documents exist.
        return true;
    }
}

bool clsDataInfo::IsExistPostedVoucher(const QString &sDsn, int iType) {
    try {
        QString sql;
        // Type 1 counts posted vouchers and type 2 depreciation vouchers from the fixed-asset
        // module, both from the GL current-period start; type 3 counts the receivable and payable
        // tables from the IC current-period start.
        if (iType == 1 || iType == 2) {
            const QString day = GetPeriodDate(sDsn, QStringLiteral("GL"), QStringLiteral("0"), true);
            sql = SqlText("select count(*) from t_Voucher where FDate>={day}{kind}")
                      .text("day", day)
                      .raw("kind", iType == 1 ? QStringLiteral(" and FPosted=1")
                                              : QStringLiteral(" and FInternalInd='Fa' and FReference='固定资产折旧'"));
        } else if (iType == 3) {
            sql = datedCountSql({QStringLiteral("t_RP_Rbill"), QStringLiteral("t_RP_Pbill"),
                                 QStringLiteral("t_RP_ROtherBill"), QStringLiteral("t_RP_POtherBill"),
                                 QStringLiteral("t_RP_CheckInfo")},
                                GetPeriodDate(sDsn, QStringLiteral("IC"), QStringLiteral("0"), true));
        } else {
            // Error 5 is caught just below, so an unknown type shows the message and answers true.
            throw PnwError(5, QStringLiteral("clsDataInfo.IsExistPostedVoucher"),
                           QStringLiteral("无效的过程调用或参数"));
        }
        return countOf(sDsn, sql) > 0;
    } catch (const std::exception &e) {
        // Unlike the sibling checks, a failure here is shown to the user before true is returned.
        ShowMessage(ErrorDescription(e), MsgBox::OkCancel, kMessageTitle);
        return true;
    }
}

bool clsDataInfo::IsExistDataGLBackPeriod(const QString &sDsn, PnwDictionary dicChoose) {
    try {
        const QString day = GetPeriodDate(sDsn, QStringLiteral("GL"), QStringLiteral("0"), true);
        const qint64 wages =
            countOf(sDsn, datedCountSql({QStringLiteral("ICPiecewage"), QStringLiteral("ICHourlywage")}, day));
        const qint64 vouchers = countOf(sDsn, datedCountSql({QStringLiteral("t_Voucher")}, day));
        const qint64 alterations = countOf(sDsn, datedCountSql({QStringLiteral("t_FAAlter")}, day));
        // Each kind marks its own key independently: with 0 wage rows, 4 vouchers and 0
        // alterations, only key "1" is set and the result is true.
        if (wages > 0) dicChoose.setItem(QStringLiteral("3"), QStringLiteral("1"));
        if (vouchers > 0) dicChoose.setItem(QStringLiteral("1"), QStringLiteral("1"));
        if (alterations > 0) dicChoose.setItem(QStringLiteral("5"), QStringLiteral("1"));
        return wages + vouchers + alterations > 0;
    } catch (const std::exception &) {
        return true;
    }
}

bool clsDataInfo::IsExistDataCNBackPeriod(const QString &sDsn, PnwDictionary dicChoose) {
    try {
        const char *source = "clsDataInfo.IsExistDataCNBackPeriod";
        // Year and period come straight from the CN profile; a missing or non-numeric value raises
        // error 13, and the catch answers true.
        const QString when =
            SqlText(" where FYear={year} and FPeriod={period}")
                .arg("year",
                     profileNumber(GetSysProfileValue(sDsn, QStringLiteral("CN"), QStringLiteral("CN_CURRENT_YEAR")),
                                   source))
                .arg("period",
                     profileNumber(GetSysProfileValue(sDsn, QStringLiteral("CN"), QStringLiteral("CN_CURRENT_PERIOD")),
                                   source));
        // The cash journal is filtered by year and period alone, while both bank tables also need
        // FDzAlready=1 or FId=FOldID.
        const qint64 sum =
            countOf(sDsn, SqlText("select (select count(*) from cn_xjrjz{when})+(select count(*) from "
                                  "cn_yhrjz{marked})+(select count(*) from cn_yhdzd{marked}) as FCount")
                              .raw("when", when)
                              .raw("marked", SqlText("{when} and (FDzAlready=1 or FId=FOldID)").raw("when", when)));
        if (sum <= 0) return false;
        dicChoose.setItem(QStringLiteral("4"), QStringLiteral("1"));
        return true;
    } catch (const std::exception &) {
        return true;
    }
}

QString clsDataInfo::GetPeriodDate(const QString &sDsn, const QString &strCategory, const QString &sType,
                                   bool IsStart) {
    // A non-numeric sType converts to 0, so it is treated as "0", the current period.
    const int type = sType.trimmed().toInt();
    QString yearKey;
    QString periodKey;
    // The key names are chosen on the upper-cased category, so "gl" picks the same keys as "GL".
    const QString category = strCategory.toUpper();
    if (category == QLatin1String("GL") || category == QLatin1String("IC")) {
        yearKey = type == 0 ? QStringLiteral("CurrentYear") : type == 1 ? QStringLiteral("StartYear") : QString();
        periodKey = type == 0 ? QStringLiteral("CurrentPeriod") : type == 1 ? QStringLiteral("StartPeriod") : QString();
    } else if (category == QLatin1String("CN")) {
        yearKey = type == 0   ? QStringLiteral("CN_CURRENT_YEAR")
                  : type == 1 ? QStringLiteral("CN_START_YEAR")
                              : QString();
        periodKey = type == 0   ? QStringLiteral("CN_CURRENT_PERIOD")
                    : type == 1 ? QStringLiteral("CN_START_PERIOD")
                                : QString();
    }
    int year = 0;
    int period = 0;
    // For an unknown category or a type other than 0 or 1 no keys are chosen, and the lookup below
    // runs with year 0 and period 0.
    if (!yearKey.isEmpty()) {
        const char *source = "clsDataInfo.GetPeriodDate";
        year = profileNumber(GetSysProfileValue(sDsn, strCategory, yearKey), source);
        period = profileNumber(GetSysProfileValue(sDsn, strCategory, periodKey), source);
    }
    // A failed read of the period table gives an empty table, so the lookup misses and today's
    // date is returned.
    const PeriodTable periods(
        PeriodTable::read(*this, sDsn, kTargetPeriodTable).value_or(std::vector<PeriodTable::Period>()), {}, 0);
    const std::optional<PeriodTable::Period> held = periods.span({year, period});
    // Today's date where the table lacks the period.
    if (!held) return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The period's first or last day is chosen by IsStart and formatted with four-digit year,
    // month and day.
    return (IsStart ? held->start : held->end).toString(QStringLiteral("yyyy-MM-dd"));
}
