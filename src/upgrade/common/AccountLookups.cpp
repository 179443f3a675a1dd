/*
 * Lookups for the upgrade steps: account ids by dotted number, source account names, an account's
 * default unit, start and current years and periods, and the standard voucher group.
 * ParseAccountNumber also turns a flat source account code into a dotted target number using
 * per-level lengths. Each query goes through ReadLookup with a label and a description of what was
 * read. A missing row or a value that does not convert comes back as 0 or an empty string, or, for
 * the standard group, leaves the outputs as they were. ParseAccountNumber calls
 * GetSourceAccountName once per level and GetAccountIDByNumber for the parent and root.
 */
#include "upgrade/common/AccountLookups.h"

#include <exception>

#include "foundation/SqlText.h"
#include "foundation/clsDataInfo.h"
#include "upgrade/common/LookupFailure.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// The first row's value of column as a number; 0 for no row or a value that
// does not convert. A failed query raises, naming what was looked up.
int firstLongOrZero(clsDataInfo &dataInfo, const QString &connectString, const QString &sql, const QString &column,
                    const QString &what) {
    // A value that ToLong cannot convert reads as 0, the same as a missing row, so callers cannot
    // tell the two apart.
    ado::Recordset rs = ReadLookup(dataInfo, connectString, sql, QStringLiteral("modBusiness.AccountLookups"), what);
    if (rs.Eof()) return 0;
    int value = 0;
    return ToLong(rs.value(column), value) ? value : 0;
}

// A source of 1 reads the target's t_SystemProfile, and any other value reads the staged
// AIS_GLPref. The description names whichever side was read.
int yearOrPeriod(clsDataInfo &dataInfo, const QString &connectString, int source, const QString &targetSql,
                 const QString &sourceSql, const QString &column, const QString &what) {
    return firstLongOrZero(dataInfo, connectString, source == 1 ? targetSql : sourceSql, column,
                           QStringLiteral("读取") +
                               (source == 1 ? QStringLiteral("新账套") : QStringLiteral("源账套")) + what);
}

}  // namespace

int GetAccountIDByNumber(clsDataInfo &dataInfo, const QString &connectString, const QString &number) {
    return firstLongOrZero(
        dataInfo, connectString,
        SqlText("SELECT FAccountID FROM T_Account WHERE FNumber = {FNumber}").text("FNumber", SqlEmptyIfNull(number)),
        QStringLiteral("FAccountID"), QStringLiteral("获取科目") + number + QStringLiteral("的内码"));
}

QString GetSourceAccountName(clsDataInfo &dataInfo, const QString &connectString, const QString &code) {
    ado::Recordset rs =
        ReadLookup(dataInfo, connectString,
                   SqlText("SELECT ISNULL(FAcctName, N'') AS FName FROM AIS_GLAcct WHERE FAcctID = {FAcctID}")
                       .text("FAcctID", SqlEmptyIfNull(code)),
                   QStringLiteral("modBusiness.GetSourceAccountName"),
                   QStringLiteral("读取源科目") + code + QStringLiteral("的名称"));
    if (rs.Eof()) return QString();
    return rs.value(QStringLiteral("FName")).toString();
}

// Reads the first field by position. Returns 0 for a missing account or a unit that does not
// convert.
int GetAccountDefaultUnit(clsDataInfo &dataInfo, const QString &connectString, int accountID) {
    const QString sql =
        SqlText("SELECT FMeasureUnitID FROM T_Account WHERE FAccountID = {FAccountID}").arg("FAccountID", accountID);
    ado::Recordset rs = ReadLookup(dataInfo, connectString, sql, QStringLiteral("modBusiness.GetAccountDefaultUnit"),
                                   QStringLiteral("获取科目默认计量单位"));
    if (rs.Eof()) return 0;
    int value = 0;
    return ToLong(rs.Fields(0).Value, value) ? value : 0;
}

// Cuts the code by the level lengths keyed "1", "2", .... The number joins the segments with dots,
// fullName joins each prefix's source name with "_", and the parent and root ids are looked up by
// dotted number. Example: lengths 4, 2, 2 and code "10010102" give number "1001.01.02", parent
// "1001.01" and root "1001". An empty code or dictionary returns an empty result.
AccountNumberInfo ParseAccountNumber(int levelCount, const PnwDictionary &levelLengths, const QString &code,
                                     clsDataInfo &dataInfo, const QString &connectString) {
    AccountNumberInfo info;
    if (levelLengths.Count() == 0 || code.isEmpty()) return info;
    QString number;
    QString parentNumber;
    QString rootCode;
    QString rest = code;
    for (int i = 1; !rest.isEmpty() && i <= levelCount; ++i) {
        int n = 0;
        // A missing or unconvertible length counts as 0. Such a level adds an empty segment and
        // consumes nothing.
        if (!ToLong(levelLengths.Item(QString::number(i)), n)) n = 0;
        // A code that ends inside its level (or a negative length) is a
        // failure: what was built so far of the name stays, the rest not.
        if (n < 0 || n > rest.size()) return info;
        const QString segment = rest.left(n);
        rest = rest.mid(n);
        number += segment;
        // The code read so far, e.g. "1001", then "100101", so each level costs one name query.
        info.fullName += GetSourceAccountName(dataInfo, connectString, code.left(code.size() - rest.size()));
        if (!rest.isEmpty()) {
            number += QLatin1Char('.');
            info.fullName += QLatin1Char('_');
            if (!parentNumber.isEmpty()) parentNumber += QLatin1Char('.');
            parentNumber += segment;
        }
        if (i == 1) rootCode = segment;
    }
    // A one-level code has no parent, so parentID is 0, and its root lookup finds the account
    // itself.
    info.parentID = parentNumber.isEmpty() ? 0 : GetAccountIDByNumber(dataInfo, connectString, parentNumber);
    // In a two-level code the root number equals the parent number, so the parent's id is reused
    // without another query.
    info.rootID = rootCode == parentNumber ? info.parentID : GetAccountIDByNumber(dataInfo, connectString, rootCode);
    info.number = number;
    return info;
}

bool IsCashAccountNumber(const QString &number) { return number.left(4) == QLatin1String("1001"); }

int GetStartYear(clsDataInfo &dataInfo, const QString &connectString, int source) {
    return yearOrPeriod(dataInfo, connectString, source,
                        QStringLiteral(" SELECT FValue AS FStartYear FROM t_SystemProfile WHERE FKey = N'StartYear' "
                                       "AND FCategory = N'GL'"),
                        QStringLiteral("SELECT FStartYear FROM AIS_GLPref "), QStringLiteral("FStartYear"),
                        QStringLiteral("的启用年度"));
}

int GetCurrentYear(clsDataInfo &dataInfo, const QString &connectString, int source) {
    return yearOrPeriod(dataInfo, connectString, source,
                        QStringLiteral(" SELECT FValue AS FCurrYear FROM t_SystemProfile WHERE FKey = N'CurrentYear' "
                                       "AND FCategory = N'GL'"),
                        QStringLiteral("SELECT FCurrYear FROM AIS_GLPref "), QStringLiteral("FCurrYear"),
                        QStringLiteral("的当前年度"));
}

int GetStartPeriod(clsDataInfo &dataInfo, const QString &connectString, int source) {
    return yearOrPeriod(dataInfo, connectString, source,
                        QStringLiteral(" SELECT FValue AS FStartPeriod FROM t_SystemProfile WHERE FKey = "
                                       "N'StartPeriod' AND FCategory = N'GL'"),
                        QStringLiteral("SELECT FStartPeriod FROM AIS_GLPref "), QStringLiteral("FStartPeriod"),
                        QStringLiteral("的启用期间"));
}

int GetCurrentPeriod(clsDataInfo &dataInfo, const QString &connectString, int source) {
    return yearOrPeriod(dataInfo, connectString, source,
                        QStringLiteral("SELECT FValue AS FCurrPeriod FROM t_SystemProfile WHERE FKey = "
                                       "N'CurrentPeriod' AND FCategory = N'GL'"),
                        QStringLiteral("SELECT FCurrPeriod FROM AIS_GLPref "), QStringLiteral("FCurrPeriod"),
                        QStringLiteral("的当前期间"));
}

// Leaves groupID and groupName as passed when no standard group exists or its id does not convert.
// A null name updates only the id.
void GetStandardVoucherGroup(clsDataInfo &dataInfo, const QString &connectString, int &groupID, QString &groupName) {
    ado::Recordset rs = ReadLookup(
        dataInfo, connectString, QStringLiteral(" SELECT FGroupID, FName FROM t_VoucherGroup WHERE FStandard = 1 "),
        QStringLiteral("modBusiness.GetStandardVoucherGroup"), QStringLiteral("读取标准凭证字"));
    if (rs.Eof()) return;
    int id = 0;
    if (!ToLong(rs.value(QStringLiteral("FGroupID")).toString(), id)) return;
    groupID = id;
    const QVariant name = rs.value(QStringLiteral("FName"));
    if (name.isNull()) return;
    groupName = name.toString();
}
