// The voucher phase: every staged voucher (a run of entry rows with one
// period, group, number and serial number) becomes one T_Voucher header and
// its entries, and the new identifiers are written back into the staging
// rows, which the later phases and steps join through.
#include <charconv>
#include <cmath>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include "foundation/ExactAmount.h"
#include "foundation/Globals.h"
#include "foundation/PeriodTable.h"
#include "foundation/Progress.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/ledger/LedgerLookups.h"
#include "upgrade/ledger/LedgerSql.h"
#include "upgrade/ledger/clsEboGL.h"

namespace {

const QString kProject = QStringLiteral("凭证");

// Amounts are summed exactly, in ten-thousandths as money keeps them, and
// go into the statements from those: a voucher of amounts past fifteen
// digits agrees with its accounts to the cent. A staged amount is money, so
// it always has its units.
AmountUnits tenThousandths(const QVariant &value) {
    return value.isNull() ? 0 : UnitsOf(value.toDouble(), 4).value_or(0);
}
QString moneyText(AmountUnits tenThousandths) { return UnitsText(tenThousandths, 4); }

// How a staged row names its voucher's group: as stored, so NULL, '' and a
// blanks-only name are three groups. The server compares text without its
// trailing blanks (and without case), so the statements append a mark to
// make the blanks count.
struct GroupKey {
    bool isNull = true;
    QString name;  // as stored

    static GroupKey of(const QVariant &value) {
        GroupKey key;
        key.isNull = value.isNull();
        key.name = value.toString();
        return key;
    }
    bool operator==(const GroupKey &o) const {
        return isNull == o.isNull && name.compare(o.name, Qt::CaseInsensitive) == 0;
    }
    // The staging rows of this group. The plain comparison lets the lookup
    // go by the voucher index; the marked one keeps the blanks apart.
    QString condition() const {
        return isNull ? QStringLiteral("FGroup IS NULL")
                      : SqlText("FGroup = {FGroup} AND FGroup + N'.' = {marked}")
                            .arg("FGroup", name)
                            .arg("marked", name + QStringLiteral("."))
                            .str();
    }
};

// The header of a voucher, taken from its first row. Texts are read through
// ISNULL(..., ''), so none is Null.
struct VoucherHeader {
    int period = 0;  // source period
    GroupKey group;
    QString stagedRows;  // the condition on its staging rows, up to the entry
    QString trimmedGroup;
    int number = 0;  // source number
    // Two vouchers of one number in one group are told apart by their
    // serial numbers.
    QVariant serial;
    QVariant date;
    int targetYear = 0;
    int targetPeriod = 0;
    int groupID = 0;
    int targetNumber = 0;
    int targetSerial = 0;
    int attachments = 0;
    int checked = 0, posted = 0;
    int preparer = -1, checker = -1, poster = -1;
    QString explanation;
    QString module;
    // A depreciation voucher ("FD") goes to the fixed assets' module.
    bool depreciation = false;
};

struct StandardGroupMax {
    int serial = 0;
    int number = 0;
};

// One warning row: the voucher, its entry (-1 for the voucher itself) and
// what to say, as the detail row shows it.
struct Finding {
    int period;
    QString group;
    int number;
    int entry;
    QString what;
};

const char *const kInternalIndBatch =
    R"sql(DECLARE @FVoucherID INT
DECLARE @FModule NVARCHAR(10)
DECLARE FInternalInd_Cursor CURSOR FOR select FVoucherID from T_Voucher 
OPEN FInternalInd_Cursor
FETCH NEXT FROM FInternalInd_Cursor INTO @FVoucherID
WHILE @@FETCH_STATUS = 0
BEGIN
SET @FModule = (select top 1 isnull(FModule,'') from AIS_GLVch where FZ8InterID = @FVoucherID order by FZ8InterID, FModule desc)
UPDATE T_Voucher SET FInternalInd = @FModule WHERE FVoucherID = @FVoucherID
FETCH NEXT FROM FInternalInd_Cursor INTO @FVoucherID
END
CLOSE FInternalInd_Cursor
DEALLOCATE FInternalInd_Cursor
update t_Voucher set FInternalInd='FA' where FInternalInd in ('FD','FAT','DA'))sql";

// One pass of the phase over the staged entry rows, in their order: a
// voucher's entries are gathered while its rows are read, and the voucher
// goes whole when the next one begins.
class VoucherConversion {
public:
    explicit VoucherConversion(StepKit &kit) : m_kit(kit), m_lookups(kit) {}

    // The count for the caption, the standard group's numbers, the entry
    // rows and the write-back columns. False when the rows cannot be read.
    bool open();
    // Every row into its voucher; false with errorText on the first failure.
    bool convertRows(QString &errorText);
    // FInternalInd of every voucher from its staged rows' module.
    bool markModules(QString &errorText);
    // The warning entry of the vouchers to check; 1 when there are any.
    int reportFindings() const;

    int written() const { return m_written; }
    int rowsRead() const { return m_rowsRead; }

private:
    void loadStandardGroupMaxima();
    bool startsNewVoucher(const ado::Recordset &row) const;
    // Whether the row's account is one of the chart; an entry on an account
    // deleted from it after posting is reported with its amount.
    static bool inChart(const ado::Recordset &row) { return !row.value(QStringLiteral("FChartAcctID")).isNull(); }
    void showProgress(const ado::Recordset &row);
    void takeHeader(const ado::Recordset &row);
    // The target user of a staged user name (its own row before a twin the
    // server calls equal); -1 for none.
    int user(const QString &name) {
        return name.isEmpty() ? -1
                              : m_lookups.mapped(QStringLiteral("AIS_SysUsers"), QStringLiteral("FUser"), name, -1);
    }
    bool writeEntry(const ado::Recordset &row, QString &errorText);
    bool writeVoucher(QString &errorText);
    QString headerInsert() const;
    QString writeBack() const;

    StepKit &m_kit;
    ledger::Lookups m_lookups;
    std::optional<ado::Recordset> m_rows;
    QString m_total;  // the count of source vouchers, as the caption shows it
    // Highest serial and number of the standard group per period, for the
    // vouchers that come without a group.
    QHash<int, StandardGroupMax> m_maxima;
    // The target's periods: a voucher stands in the period that holds its
    // date, as the cashier's lines and the fixed assets' alterations.
    PeriodTable m_periods;

    VoucherHeader m_header;
    bool m_haveHeader = false;
    int m_voucherID = 1;
    int m_entryID = -1;
    int m_entryCount = 0;
    AmountUnits m_debitTotal = 0, m_creditTotal = 0;
    QString m_pendingEntries;  // the current voucher's entry inserts
    // The current voucher's source entry numbers and the entry ids they
    // became; a number given twice keeps the later id.
    QMap<int, int> m_entryIDs;

    int m_written = 0;
    int m_rowsRead = 0;
    QList<Finding> m_unmapped;
    // Vouchers kept apart from a neighbour with the same normalised key.
    QList<Finding> m_merged;
    // Vouchers whose date no period of the table holds, in their staged
    // period.
    QList<Finding> m_unheld;
};

bool VoucherConversion::open() {
    const QVariant counted = m_kit.scalar(QStringLiteral(
        "SELECT COUNT(*) AS FCount FROM (SELECT FPeriod,FGroup,FNum,FSerialNum FROM dbo.AIS_GLVch GROUP BY "
        "FPeriod,FGroup,FNum,FSerialNum) AS T"));
    m_total = QString::number(counted.toInt());
    loadStandardGroupMaxima();

    // The stream's rows come in period and group order off this index, so
    // only each group's rows are sorted. The fixed assets look vouchers up
    // by the same index and find it made. Made after the count, which would
    // read every row through it.
    m_kit.indexStagedCopy(QStringLiteral("CREATE INDEX ix_AIS_GLVch_Voucher ON AIS_GLVch (FPeriod, FGroup, FNum)"));

    // Read as a stream: the pass holds one entry row at a time.
    m_rows = m_kit.stream(SqlBatch(
        R"sql(SELECT T1.FSerialNum, T1.FDate, T1.FPeriod, T1.FGroup, T1.FNum, T1.FEntryID, T1.FAcctID,
 ISNULL(T1.FClsID,0) AS FClsID, ISNULL(T1.FObjID,'') AS FObjID, ISNULL(T1.FCustID,'') AS FCustID,
 ISNULL(T1.FDeptID,'') AS FDeptID, ISNULL(T1.FEmplID,'') AS FEmplID, ISNULL(T1.FTransID,'') AS FTransID,
 T1.FCyID, T1.FExchRate, T1.FFCyAmt, ISNULL(T1.FPrice,0) AS FPrice, T1.FDebit, T1.FCredit, T1.FQty,
 ISNULL(T1.FSettleCode,'') AS FSettleCode, ISNULL(T1.FSettleNo,'') AS FSettleNo,
 ISNULL(T1.FPreparer,'') AS FPreparer, ISNULL(T1.FChecker,'') AS FChecker,
 ISNULL(T1.FPoster,'') AS FPoster, ISNULL(T1.FModule,'') AS FModule, T1.FChecked, T1.FPosted,
 ISNULL(T1.FExp,'') AS FExp, ISNULL(T1.FAttachment,0) AS FAttachment,
 T5.FAcctID AS FChartAcctID
 FROM AIS_GLVch T1
 LEFT JOIN AIS_GLAcct T5 ON T1.FAcctID = T5.FAcctID
 ORDER BY T1.FPeriod, T1.FGroup, T1.FGroup + N'.', T1.FNum, T1.FSerialNum, T1.FEntryID)sql"));
    if (!m_rows) return false;

    m_periods = PeriodTable::target(m_kit.data(), m_kit.connectString());
    AddInterIDColumn(m_kit.data(), m_kit.connectString(), QStringLiteral("AIS_GLVch"), QStringLiteral("FZ8InterID"));
    AddInterIDColumn(m_kit.data(), m_kit.connectString(), QStringLiteral("AIS_GLVch"), QStringLiteral("FZ8InterID_2"));
    // The write-backs key into the staging copy voucher by voucher through
    // the voucher index. The index on the written-back voucher id is made
    // after the pass, which would otherwise move an entry of it with every
    // voucher.
    return true;
}

void VoucherConversion::loadStandardGroupMaxima() {
    auto rs = m_kit.query(SqlText(" SELECT FPeriod, MAX(ISNULL(FSerialNum,0)) AS FMaxSerialNum, "
                                  "MAX(ISNULL(FNum,0)) AS FMaxNum FROM AIS_GLVch WHERE FGroup = {name} GROUP "
                                  "BY FPeriod ")
                              .arg("name", g_StdVoucherGroupName)
                              .str());
    if (!rs) return;
    for (; !rs->Eof(); rs->MoveNext())
        m_maxima.insert(record::integer(*rs, "FPeriod"),
                        {record::integer(*rs, "FMaxSerialNum"), record::integer(*rs, "FMaxNum")});
}

bool VoucherConversion::convertRows(QString &errorText) {
    bool ok = true;
    for (; ok && !m_rows->Eof(); m_rows->MoveNext()) {
        const ado::Recordset &row = *m_rows;
        ++m_rowsRead;
        if (!m_haveHeader) {
            showProgress(row);
            takeHeader(row);
        } else if (startsNewVoucher(row)) {
            if (!writeVoucher(errorText)) return false;
            showProgress(row);
            takeHeader(row);
        }
        ok = writeEntry(row, errorText);
        LetEventsRunNowAndThen();
    }
    // The last voucher, unless the pass stopped on a failure.
    return ok && (!m_haveHeader || writeVoucher(errorText));
}

// A change of the period, of the group as stored (NULL, blanks), of the
// number or of the serial number: two source vouchers never become one.
bool VoucherConversion::startsNewVoucher(const ado::Recordset &row) const {
    const QVariant serial = row.value(QStringLiteral("FSerialNum"));
    return record::integer(row, "FPeriod") != m_header.period ||
           !(GroupKey::of(row.value(QStringLiteral("FGroup"))) == m_header.group) ||
           record::integer(row, "FNum") != m_header.number || serial.isNull() != m_header.serial.isNull() ||
           (!serial.isNull() && serial.toLongLong() != m_header.serial.toLongLong());
}

void VoucherConversion::showProgress(const ado::Recordset &row) {
    m_kit.phaseProgress(m_written, m_total.toLongLong());
    m_kit.caption(QStringLiteral("升级凭证(") + QString::number(m_written) + QStringLiteral(" / ") + m_total +
                  QStringLiteral(")   当前凭证序列号：") + record::text(row, "FSerialNum"));
}

void VoucherConversion::takeHeader(const ado::Recordset &row) {
    VoucherHeader h;
    h.period = record::integer(row, "FPeriod");
    h.group = GroupKey::of(row.value(QStringLiteral("FGroup")));
    h.trimmedGroup = h.group.name.trimmed();
    h.number = record::integer(row, "FNum");
    h.serial = row.value(QStringLiteral("FSerialNum"));
    h.stagedRows = SqlText("FPeriod = {period} AND {group} AND FNum = {number} AND {serial}")
                       .arg("period", h.period)
                       .raw("group", h.group.condition())
                       .arg("number", h.number)
                       .raw("serial", h.serial.isNull()
                                          ? QStringLiteral("FSerialNum IS NULL")
                                          : SqlText("FSerialNum = {serial}").arg("serial", h.serial.toLongLong()).str())
                       .str();
    if (!h.trimmedGroup.isEmpty()) {
        h.groupID = m_lookups.mapped(QStringLiteral("AIS_GLVchGroup"), QStringLiteral("FGroup"), h.trimmedGroup);
        h.targetNumber = h.number;
        h.targetSerial = record::integer(row, "FSerialNum");
    } else {
        // Without a group: the next serial and number of the standard group.
        h.groupID = g_StdVoucherGroupID;
        StandardGroupMax &max = m_maxima[h.period];
        max.serial += 1;
        max.number += 1;
        h.targetSerial = max.serial;
        h.targetNumber = max.number;
    }
    h.date = row.value(QStringLiteral("FDate"));
    const QDate date = h.date.toDateTime().date();
    const YearPeriod target = m_periods.place(date, h.period);
    if (!m_periods.isEmpty() && !m_periods.holding(date))
        m_unheld.append({h.period, h.trimmedGroup, h.number, -1,
                         QStringLiteral("日期%1不在会计期间表中，按源账套的期间升级到%2年第%3期")
                             .arg(date.toString(Qt::ISODate))
                             .arg(target.year)
                             .arg(target.period)});
    h.targetYear = target.year;
    h.targetPeriod = target.period;
    h.attachments = record::integer(row, "FAttachment");
    h.checked = row.value(QStringLiteral("FChecked")).toBool() ? 1 : 0;
    h.posted = row.value(QStringLiteral("FPosted")).toBool() ? 1 : 0;
    h.preparer = user(record::text(row, "FPreparer"));
    h.checker = user(record::text(row, "FChecker"));
    h.poster = user(record::text(row, "FPoster"));
    h.explanation = record::text(row, "FExp");
    h.module = record::text(row, "FModule");
    h.depreciation = h.module == QStringLiteral("FD");
    if (m_haveHeader && h.period == m_header.period && h.number == m_header.number &&
        h.trimmedGroup == m_header.trimmedGroup)
        m_merged.append({h.period, h.trimmedGroup, h.number, -1,
                         QStringLiteral("与前一张凭证期间、凭证字和凭证号相同，已作为单独的凭证升级")});
    if (h.groupID == 0)
        m_unmapped.append(
            {h.period, h.trimmedGroup, h.number, -1, QStringLiteral("无法对应凭证字：") + h.trimmedGroup});
    m_header = h;
    m_haveHeader = true;
    m_entryCount = 0;
}

// Gathers the row's entry insert for the current voucher. What does not map
// is still posted (the voucher stays whole) but is reported, naming the
// voucher.
bool VoucherConversion::writeEntry(const ado::Recordset &row, QString &errorText) {
    const QString account = record::text(row, QStringLiteral("FAcctID"));
    const int accountID = m_lookups.mapped(QStringLiteral("AIS_GLAcct"), QStringLiteral("FAcctID"), account);
    const QString currency = record::text(row, QStringLiteral("FCyID"));
    const int currencyID = m_lookups.mapped(QStringLiteral("AIS_GLCy"), QStringLiteral("FCyID"), currency);
    const QString settleCode = record::text(row, QStringLiteral("FSettleCode"));
    const int settleID = m_lookups.mapped(QStringLiteral("AIS_GLSettle"), QStringLiteral("FSettCode"), settleCode);
    const int unitID = m_lookups.accountUnit(accountID);
    const QVariant debit = row.value(QStringLiteral("FDebit"));
    const QVariant credit = row.value(QStringLiteral("FCredit"));
    // The source marks "no quantity" with -1 (and reads NULL so); such an
    // entry carries none, and the balances count none.
    const QVariant stored = row.value(QStringLiteral("FQty"));
    const bool noQuantity = stored.isNull() || stored.toDouble() == -1.0;
    const AmountUnits debitUnits = tenThousandths(debit);
    const AmountUnits creditUnits = tenThousandths(credit);
    const bool isDebit = debitUnits != 0;
    m_debitTotal += debitUnits;
    m_creditTotal += creditUnits;
    ++m_entryID;
    ++m_entryCount;

    const int entryNo = record::integer(row, QStringLiteral("FEntryID"));
    const auto unmapped = [&](const QString &what) {
        m_unmapped.append(
            {m_header.period, m_header.trimmedGroup, m_header.number, entryNo, QStringLiteral("无法对应") + what});
    };
    const bool offChart = !inChart(row);
    if (offChart) {
        // Posted before the account left the chart: the entry stays in its
        // voucher without an account, and the operator is told its amount.
        m_unmapped.append({m_header.period, m_header.trimmedGroup, m_header.number, entryNo,
                           QStringLiteral("科目表中没有此科目：") + account +
                               (isDebit ? QStringLiteral("，借方金额：") : QStringLiteral("，贷方金额：")) +
                               UnitsText(isDebit ? debitUnits : creditUnits, 4, 2) + QStringLiteral("，凭证序列号：") +
                               record::text(row, QStringLiteral("FSerialNum"))});
    } else if (accountID == 0) {
        unmapped(QStringLiteral("科目：") + account);
    }
    if (currencyID == 0 && currency != QStringLiteral("*")) unmapped(QStringLiteral("币别：") + currency);
    if (settleID == 0 && !settleCode.isEmpty()) unmapped(QStringLiteral("结算方式：") + settleCode);
    if (unitID == 0 && accountID != 0 && !noQuantity && stored.toDouble() != 0)
        unmapped(QStringLiteral("计量单位：") + account);

    const ledger::RowItems items = ledger::itemsOf(row);
    int detailID = 0;
    const bool noItems = items.item.isEmpty() || items.itemClass == 0;
    // An entry without an account has no items to combine.
    if (!offChart &&
        !(noItems && items.businessUnit.isEmpty() && items.department.isEmpty() && items.employee.isEmpty())) {
        QString message;
        detailID = m_lookups.multiItemDetail(items, message);
        if (detailID == -1) {
            errorText = QStringLiteral("升级凭证时发生错误。原因：\r\n") + message + QStringLiteral("\r\n");
            return false;
        }
    }

    m_pendingEntries +=
        SqlText(
            QStringLiteral(
                "INSERT INTO T_VoucherEntry (FVoucherID, FEntryID, FExplanation, FAccountID, FDetailID, FCurrencyID, "
                "FExchangeRate, FDC, FAmountFor, FAmount, FQuantity, FMeasureUnitID, FUnitPrice, FAccountID2, "
                "FSettleTypeID, FSettleNo, FTransNo, FCashFlowItem)"
                " VALUES({FVoucherID}, {FEntryID}, {FExplanation}, {FAccountID}, {FDetailID}, {FCurrencyID}, "
                "{FExchangeRate}, {FDC}, {FAmountFor}, {FAmount}, {FQuantity}, {FMeasureUnitID}, {FUnitPrice}, 0, "
                "{FSettleTypeID}, {FSettleNo}, {FTransNo}, 0)\r\n\r\n"))
            .arg("FVoucherID", m_voucherID)
            .arg("FEntryID", m_entryID)
            .arg("FExplanation", record::text(row, QStringLiteral("FExp")))
            .arg("FAccountID", accountID)
            .arg("FDetailID", detailID)
            .arg("FCurrencyID", currencyID)
            .arg("FExchangeRate", row.value(QStringLiteral("FExchRate")))
            .arg("FDC", isDebit ? 1 : 0)
            .arg("FAmountFor", row.value(QStringLiteral("FFCyAmt")))
            .raw("FAmount", (isDebit ? debit : credit).isNull() ? QStringLiteral("NULL")
                                                                : moneyText(isDebit ? debitUnits : creditUnits))
            .arg("FQuantity", noQuantity ? QVariant(0) : stored)
            .arg("FMeasureUnitID", unitID)
            .arg("FUnitPrice", std::fabs(record::real(row, QStringLiteral("FPrice"))))
            .arg("FSettleTypeID", settleID)
            .text("FSettleNo", record::text(row, QStringLiteral("FSettleNo")))
            .text("FTransNo", record::text(row, QStringLiteral("FTransID")))
            .str();
    m_entryIDs.insert(entryNo, m_entryID);
    return true;
}

QString VoucherConversion::headerInsert() const {
    const VoucherHeader &h = m_header;
    // The statements' texts are made once; only their values change.
    static const QString insert = SqlBatch(
        R"sql(INSERT INTO T_Voucher (FVoucherID, FDate, FYear, FPeriod, FGroupID, FNumber, FExplanation, FAttachments, FEntryCount, FDebitTotal, FCreditTotal, FChecked, FPosted, FPreparerID, FCheckerID, FPosterID, FOwnerGroupID, FObjectName, FParameter, FSerialNum, FTranType, FTransDate, FIsDailyAccount) VALUES({FVoucherID}, {FDate}, {FYear}, {FPeriod}, {FGroupID}, {FNumber}, {FExplanation}, {FAttachments}, {FEntryCount}, {FDebitTotal}, {FCreditTotal}, {FChecked}, {FPosted}, {FPreparerID}, {FCheckerID}, {FPosterID}, 0, {FObjectName}, {FParameter}, {FSerialNum}, {FTranType}, {FTransDate}, 0)

)sql");
    return SqlText(insert)
        .arg("FVoucherID", m_voucherID)
        .arg("FDate", h.date)
        .arg("FYear", h.targetYear)
        .arg("FPeriod", h.targetPeriod)
        .arg("FGroupID", h.groupID)
        .arg("FNumber", h.targetNumber)
        .arg("FExplanation", h.explanation)
        .arg("FAttachments", h.attachments)
        .arg("FEntryCount", m_entryCount)
        .raw("FDebitTotal", moneyText(m_debitTotal))
        .raw("FCreditTotal", moneyText(m_creditTotal))
        .arg("FChecked", h.checked)
        .arg("FPosted", h.posted)
        .arg("FPreparerID", h.preparer)
        .arg("FCheckerID", h.checker)
        .arg("FPosterID", h.poster)
        .arg("FObjectName", h.depreciation ? QStringLiteral("FA") : h.module)
        .text("FParameter", h.depreciation ? QStringLiteral("Depr") : QStringLiteral(""))
        .arg("FSerialNum", h.targetSerial)
        .arg("FTranType", h.depreciation ? 20202 : 0)
        .arg("FTransDate", h.date)
        .str();
}

// One update: the staged rows of the voucher get its id and each its entry
// id.
QString VoucherConversion::writeBack() const {
    // Written in place, in ASCII: a voucher has a few entries, the pass
    // tens of thousands of vouchers.
    QByteArray entryCase("CASE FEntryID");
    entryCase.reserve(40 + qsizetype(m_entryIDs.size()) * 32);
    for (auto it = m_entryIDs.cbegin(); it != m_entryIDs.cend(); ++it) {
        char number[16];
        entryCase.append(" WHEN ");
        entryCase.append(number, std::to_chars(number, number + sizeof number, it.key()).ptr - number);
        entryCase.append(" THEN ");
        entryCase.append(number, std::to_chars(number, number + sizeof number, it.value()).ptr - number);
    }
    entryCase.append(" ELSE FZ8InterID_2 END");
    static const QString update = SqlBatch(R"sql( UPDATE AIS_GLVch 
 SET FZ8InterID = {voucher}, FZ8InterID_2 = {entries}
 WHERE {rows}
)sql");
    return SqlText(update)
        .arg("voucher", m_voucherID)
        .raw("entries", QString::fromLatin1(entryCase))
        .raw("rows", m_header.stagedRows)
        .str();
}

// The voucher goes whole: its entries, its header and the write-back of
// both identifiers in one transaction, so no entry is left without its
// header.
bool VoucherConversion::writeVoucher(QString &errorText) {
    // Totals past money are not the server's to find: the operator is told
    // which voucher they belong to.
    if (!FitsMoney(m_debitTotal) || !FitsMoney(m_creditTotal)) {
        errorText = QStringLiteral("凭证的借贷方合计超出了金额的范围（绝对值不能超过 922337203685477.5807），"
                                   "无法升级：会计期间 %1，凭证字 %2，凭证号 %3，借方合计 %4，贷方合计 %5")
                        .arg(m_header.period)
                        .arg(m_header.trimmedGroup)
                        .arg(m_header.number)
                        .arg(moneyText(m_debitTotal), moneyText(m_creditTotal));
        return false;
    }
    const QString batch = m_pendingEntries + headerInsert() + writeBack();
    m_pendingEntries.clear();
    m_entryIDs.clear();
    QString error;
    if (!m_kit.execute(batch, error)) {
        errorText = QStringLiteral("（插入凭证的SQL语句错误）") + error + QStringLiteral("\r\n") + batch;
        return false;
    }
    ++m_written;
    m_debitTotal = m_creditTotal = 0;
    ++m_voucherID;
    m_entryID = -1;
    return true;
}

bool VoucherConversion::markModules(QString &errorText) {
    m_kit.indexStagedCopy(QStringLiteral("CREATE INDEX ix_AIS_GLVch_Target ON AIS_GLVch (FZ8InterID)"));
    QString error;
    if (m_kit.execute(SqlBatch(kInternalIndBatch), error)) return true;
    errorText = QStringLiteral("（填入T_Voucher表的FInternalInd字段的SQL语句错误）") + error + QStringLiteral("\r\n") +
                SqlBatch(kInternalIndBatch);
    return false;
}

int VoucherConversion::reportFindings() const {
    if (!m_unheld.isEmpty()) {
        DetailTable detail(
            QStringLiteral("日期不在会计期间表中的凭证"),
            {QStringLiteral("会计期间"), QStringLiteral("凭证字"), QStringLiteral("凭证号"), QStringLiteral("说明")});
        for (const Finding &f : m_unheld)
            detail.add({QString::number(f.period), f.group, QString::number(f.number), f.what});
        WriteUpgradeLog(kProject,
                        QStringLiteral("日期不在会计期间表（t_PeriodDate）中的凭证数：") +
                            QString::number(m_unheld.size()) + QStringLiteral("，这些凭证按源账套的会计期间升级。"),
                        QStringLiteral("日期不在会计期间表中的凭证"), 1, detail.packed());
    }
    if (m_unmapped.isEmpty() && m_merged.isEmpty()) return m_unheld.isEmpty() ? 0 : 1;
    DetailTable detail(QStringLiteral("需要检查的凭证"),
                       {QStringLiteral("会计期间"), QStringLiteral("凭证字"), QStringLiteral("凭证号"),
                        QStringLiteral("分录号"), QStringLiteral("说明")});
    for (const Finding &f : m_unmapped)
        detail.add({QString::number(f.period), f.group, QString::number(f.number),
                    f.entry < 0 ? QString() : QString::number(f.entry), f.what});
    for (const Finding &f : m_merged)
        detail.add({QString::number(f.period), f.group, QString::number(f.number), QString(), f.what});
    WriteUpgradeLog(kProject,
                    QStringLiteral("无法对应的凭证分录数：") + QString::number(m_unmapped.size()) +
                        QStringLiteral("，凭证号重复而分开升级的凭证数：") + QString::number(m_merged.size()),
                    QStringLiteral("需要检查的凭证"), 1, detail.packed());
    return 1;
}

}  // namespace

int clsEboGL::UpgradeVoucher(StepKit &kit) {
    VoucherConversion conversion(kit);
    if (!conversion.open()) {
        WriteUpgradeLog(kProject, QStringLiteral("获取源账套凭证资料时发生错误"), QString(), 2);
        return 2;
    }
    QString errorText;
    if (conversion.convertRows(errorText) && conversion.markModules(errorText)) UpdateContraAccount(kit, errorText);
    if (!errorText.isEmpty()) {
        WriteUpgradeLog(kProject, QStringLiteral("错误：") + errorText, QString(), 2);
        return 2;
    }
    // Balances only: the balances phase empties the vouchers again, so
    // none of them is the operator's to check.
    if (BalanceOnly) return 0;
    const int result = conversion.reportFindings();
    WriteUpgradeLog(kProject,
                    QStringLiteral("凭证数目：") + QString::number(conversion.written()) +
                        QStringLiteral(", 凭证分录数：") + QString::number(conversion.rowsRead()),
                    QString(), 0);
    return result;
}
