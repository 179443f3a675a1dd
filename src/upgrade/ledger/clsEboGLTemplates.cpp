// Voucher templates and auto-transfer vouchers: each header with its entries
// is one batch, written whole or not at all, and listed in the phase's
// detail log.
#include <cmath>

#include <QSet>
#include <QStringList>
#include <QVariant>

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "platform/PnwList.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/ItemDetail.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/ledger/LedgerLookups.h"
#include "upgrade/ledger/LedgerSql.h"
#include "upgrade/ledger/clsEboGL.h"

namespace {

// Converts source voucher templates and auto-transfer vouchers into target tables. Each public
// step reads headers in identifier order and hands them to a conversion class. Per header, that
// class builds one SQL batch holding the header insert and its entry inserts, executes it, and
// records the header in a DetailTable. Once every header has succeeded, reportLinesOffTheChart
// lists source entries whose account, or for transfers whose currency, has no staged row, and the
// step returns 1 if any exist. The first failure returns 2, and exceptions are logged through
// LogRaised and also give 2.
const QString kTemplateProject = QStringLiteral("模式凭证");
const QString kReplacedGroup = QStringLiteral("凭证字为空，因此使用默认凭证字");
const QString kReadFailure = QStringLiteral("获取源账套模式凭证资料时发生错误");
const QString kBatchFailure = QStringLiteral("（插入模式凭证的SQL语句错误）");

// The header's group: its mapped group, or the standard group when it has
// none (replaced).
struct Group {
    // Target group ID, or g_StdVoucherGroupID when replaced.
    int id;
    // Shown in the detail log; it is the standard group's name when replaced.
    QString name;
    // True only when the source FGroupID was 0, and the detail row then carries the replacement
    // note.
    bool replaced;
};

// FGroupID comes from the headers' MAX subquery wrapped in ISNULL(…, 0), so 0 covers both an empty
// group and a group with no mapped ID.
Group groupOf(const ado::Recordset &rs) {
    const int id = record::integer(rs, "FGroupID");
    if (id == 0) return {g_StdVoucherGroupID, g_StdVoucherGroupName, true};
    return {id, record::text(rs, "FGroupName"), false};
}

// An auto-transfer entry's kind in the target: 0 and 1 stay, 2 splits by
// side, higher kinds move up by one.
int transferType(int sourceType, bool debit) {
    // Traced: 0 becomes 0, 1 becomes 1, 2 becomes 2 on the debit side and 3 on the credit side, 3
    // becomes 4 and 4 becomes 5. Only kind 2 depends on the side.
    if (sourceType == 2) return debit ? 2 : 3;
    return sourceType > 2 ? sourceType + 1 : sourceType;
}

// The voucher templates, type by type: a type's row goes with its first
// template.
class TemplateConversion {
public:
    // One Lookups object and one detail table serve every template of the run.
    explicit TemplateConversion(StepKit &kit)
        : m_kit(kit), m_lookups(kit), m_detail(kTemplateProject, {QStringLiteral("类别"), QStringLiteral("名称"),
                                                                  QStringLiteral("凭证字"), QStringLiteral("备注")}) {}

    // Every template of the headers; false with errorText on the first
    // failure.
    bool convert(ado::Recordset &headers, QString &errorText) {
        // Stops at the first template that fails, and nothing here undoes templates executed
        // before it.
        for (; !headers.Eof(); headers.MoveNext())
            if (!convertTemplate(headers, errorText)) return false;
        return true;
    }
    // One row per template written; UpgradeVoucherTemplate uses it both for the count and for the
    // packed log.
    const DetailTable &detail() const { return m_detail; }

private:
    // The batch is executed first. Only after it succeeds are SetZ8InterIDByID called and the type
    // marked as inserted, so a failed batch marks nothing. SetZ8InterIDByID gets the source ID in
    // both ID arguments, the same value that was written as the target ID.
    bool convertTemplate(const ado::Recordset &header, QString &errorText) {
        const int id = record::integer(header, "FID");
        const int typeID = record::integer(header, "FTypeID");
        const Group group = groupOf(header);
        // m_typesInserted keeps a second template of the same type from inserting the type row
        // again. With headers sorted by FTypeID, the first template of each type carries that row.
        const bool newType = !m_typesInserted.contains(typeID);
        QString batch = headerInserts(header, id, typeID, group, newType);
        if (!appendEntries(id, batch, errorText)) return false;
        QString error;
        if (!m_kit.execute(batch, error)) {
            errorText = kBatchFailure + error + QStringLiteral("\r\n") + batch;
            return false;
        }
        SetZ8InterIDByID(m_kit.data(), m_kit.connectString(), QStringLiteral("AIS_GLVchTemplate"),
                         QStringLiteral("FID"), id, id, false);
        if (newType) {
            m_typesInserted.insert(typeID);
            SetZ8InterIDByID(m_kit.data(), m_kit.connectString(), QStringLiteral("AIS_GLVchTemplateType"),
                             QStringLiteral("FTypeID"), typeID, typeID, false);
        }
        m_detail.add({record::text(header, "FTypeName"), record::text(header, "FName"), group.name,
                      group.replaced ? kReplacedGroup : QString()});
        return true;
    }

    // The type row comes before the template row in the batch, so the template's FTypeID refers to
    // a type inserted in the same batch or in an earlier one.
    static QString headerInserts(const ado::Recordset &header, int id, int typeID, const Group &group, bool newType) {
        QString batch;
        if (newType)
            batch += SqlText("\r\nINSERT INTO T_VoucherTemplateType (FTypeID, FName) VALUES({typeID}, {typeName})\r\n")
                         .arg("typeID", typeID)
                         .arg("typeName", SqlEmptyIfNull(record::text(header, "FTypeName")))
                         .str();
        batch += SqlText("\r\nINSERT INTO T_VoucherTemplate (FVoucherTempID, FName, FTypeID, FGroupID, FAttachments) "
                         "VALUES({id}, {name}, {typeID}, {groupID}, {attachments})\r\n")
                     .arg("id", id)
                     .arg("name", SqlEmptyIfNull(record::text(header, "FName")))
                     .arg("typeID", typeID)
                     .arg("groupID", group.id)
                     .arg("attachments", record::integer(header, "FAttachment"))
                     .str();
        return batch;
    }

    // The template's entries onto its batch; false with errorText when an
    // entry's items have no combination.
    bool appendEntries(int id, QString &batch, QString &errorText) {
        // One unit per account even where the unit list holds a twin; the
        // settlement method looked up by its own spelling, not joined (a
        // twin would double the entry).
        auto entries = m_kit.query(
            SqlText(
                SqlBatch(
                    R"sql(SELECT T1.FIndex, T1.FAcctID, ISNULL(T1.FClsID, 0) AS FClsID, ISNULL(T1.FObjID, '') AS FObjID, ISNULL(T1.FCustID, '') AS FCustID, ISNULL(T1.FDeptID, '') AS FDeptID, ISNULL(T1.FEmplID, '') AS FEmplID, ISNULL(T1.FExchRate, 1) AS FExchRate, T1.FFCyAmt, ISNULL(T1.FQty, -1) AS FQty, ISNULL(T1.FPrice, 0) AS FPrice, T1.FDebit, T1.FCredit, ISNULL(T1.FSettleNo, '') AS FSettleNo, ISNULL(T1.FExp, '') AS FExp, ISNULL(T2.FZ8InterID, 0) AS FAccountID, ISNULL(T3.FZ8InterID, 0) AS FCurrencyID, ISNULL((SELECT MAX(U.FZ8InterID) FROM AIS_GLUnit U WHERE U.FUnit = T2.FUnit), 0) AS FUnitID, ISNULL(T1.FSettleCode, '') AS FSettleCode
 FROM AIS_GLVchTemplate1 T1
 LEFT JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID
 LEFT JOIN AIS_GLCy T3 ON T1.FCyID = T3.FCyID
 WHERE T1.FGroupID = {id}
 ORDER BY T1.FIndex)sql"))
                .arg("id", id)
                .str());
        // A failed entry query throws. UpgradeVoucherTemplate catches it and returns 2, and this
        // header's batch is never executed.
        if (!entries)
            throw PnwError(-1, QStringLiteral("clsEboGL.UpgradeVoucherTemplate"),
                           QStringLiteral("获取源账套模式凭证分录资料时发生错误。"));
        // Entries are appended in FIndex order. The first entry whose items cannot be combined
        // abandons the whole template before any of it is executed.
        for (; !entries->Eof(); entries->MoveNext()) {
            int detailID = 0;
            if (!entryDetail(*entries, detailID, errorText)) return false;
            const QString settle = record::text(*entries, "FSettleCode");
            // An empty settlement code gives settlement type 0; otherwise the ID comes from the
            // AIS_GLSettle mapping by FSettCode.
            const int settleID = settle.isEmpty() ? 0
                                                  : m_lookups.mapped(QStringLiteral("AIS_GLSettle"),
                                                                     QStringLiteral("FSettCode"), settle);
            batch += entryInsert(*entries, id, detailID, settleID);
        }
        return true;
    }

    // The combination of the entry's items, 0 for none.
    bool entryDetail(const ado::Recordset &entry, int &detailID, QString &errorText) {
        // No combination is needed when the entry has no item pair and no business unit,
        // department or employee, so detailID stays 0 and the entry is still written. An item
        // class without an item number counts as no item.
        const ledger::RowItems items = ledger::itemsOf(entry);
        if (!((items.itemClass != 0 && !items.item.isEmpty()) || !items.businessUnit.isEmpty() ||
              !items.department.isEmpty() || !items.employee.isEmpty()))
            return true;
        QString message;
        detailID = m_lookups.multiItemDetail(items, message);
        // Only -1 is treated as failure; any other result, including 0, is taken as the detail ID.
        if (detailID != -1) return true;
        errorText = QStringLiteral("升级模式凭证发生错误。原因：") + message + QStringLiteral("\r\n");
        return false;
    }

    // FDC is 1 when FDebit is non-zero and 0 otherwise, and FAmount is the sum of both sides. For
    // example, debit 0 and credit 250 give FDC 0 and FAmount 250. A missing rate reads as 1 and a
    // missing quantity as -1, the same defaults the entry query applies.
    static QString entryInsert(const ado::Recordset &entry, int id, int detailID, int settleID) {
        const double debit = record::real(entry, "FDebit");
        const double credit = record::real(entry, "FCredit");
        const double quantity = record::real(entry, "FQty", -1);
        // Amounts are written as the ledger writes every amount (ledger::num).
        return SqlText(
                   "\r\nINSERT INTO T_VoucherEntryTemplate (FVoucherTempID, FEntryID, FExplanation, FAccountID, "
                   "FDetailID, FCurrencyID, FExchangeRate, FDC, FAmountFor, FAmount, FQuantity, FMeasureUnitID, "
                   "FUnitPrice, FSettleTypeID, FSettleNo) VALUES({id}, {entry}, {explanation}, {account}, {detail}, "
                   "{currency}, {rate}, {dc}, {amountFor}, {amount}, {quantity}, {unit}, {price}, {settleType}, "
                   "{settleNo})\r\n")
            .arg("id", id)
            .arg("entry", record::integer(entry, "FIndex"))
            .arg("explanation", SqlEmptyIfNull(record::text(entry, "FExp")))
            .arg("account", record::integer(entry, "FAccountID"))
            .arg("detail", detailID)
            .arg("currency", record::integer(entry, "FCurrencyID"))
            .raw("rate", ledger::num(record::real(entry, "FExchRate", 1)))
            .arg("dc", debit != 0 ? 1 : 0)
            .raw("amountFor", ledger::num(entry.value(QStringLiteral("FFCyAmt"))))
            .raw("amount", ledger::num(debit + credit))
            // No quantity (-1) is no quantity in the target.
            .raw("quantity", quantity == -1 ? QStringLiteral("0") : ledger::num(quantity))
            .arg("unit", record::integer(entry, "FUnitID"))
            .raw("price", ledger::num(record::real(entry, "FPrice")))
            .arg("settleType", settleID)
            .arg("settleNo", SqlEmptyIfNull(record::text(entry, "FSettleNo")))
            .str();
    }

    // A reference member, so the StepKit must outlive the conversion.
    StepKit &m_kit;
    ledger::Lookups m_lookups;
    DetailTable m_detail;
    // Type IDs whose T_VoucherTemplateType row has been executed in this run.
    QSet<int> m_typesInserted;
};

// The auto-transfer vouchers, each under a name the target does not hold
// yet and with the next free identifier.
class AutoTransferConversion {
public:
    explicit AutoTransferConversion(StepKit &kit)
        : m_kit(kit), m_detail(QStringLiteral("自动转账凭证"), {QStringLiteral("凭证名称"), QStringLiteral("转账期间"),
                                                                QStringLiteral("凭证字"), QStringLiteral("备注")}) {}

    // Every voucher of the headers; false with errorText on the first
    // failure.
    bool convert(ado::Recordset &headers, QString &errorText) {
        // Stops at the first voucher that fails, the same rule as for templates.
        for (; !headers.Eof(); headers.MoveNext())
            if (!convertVoucher(headers, errorText)) return false;
        return true;
    }
    const DetailTable &detail() const { return m_detail; }

private:
    // The ID is read from T_AutoTransfer just before this voucher's batch, so each executed batch
    // raises the next voucher's ID by one, and an empty table gives 1. The detail row shows the
    // source name, not a possibly suffixed target name.
    bool convertVoucher(const ado::Recordset &header, QString &errorText) {
        const QString sourceName = record::text(header, "FRecurName");
        const Group group = groupOf(header);
        const QString periods = PnwConvert::ToText(header.value(QStringLiteral("FPeriods")), QString());
        const QString name = freeName(sourceName);
        const int transferID =
            m_kit.scalar(QStringLiteral("SELECT ISNULL(MAX(FTransferID), 0) + 1 FROM T_AutoTransfer")).toInt();
        QString batch = SqlText("\r\nINSERT INTO T_AutoTransfer (FTransferID, FName, FPeriodRange, FGroupID, "
                                "FTransferType) VALUES({id}, {name}, {periods}, {groupID}, 1)\r\n")
                            .arg("id", transferID)
                            .arg("name", SqlEmptyIfNull(name))
                            .text("periods", SqlEmptyIfNull(periods))
                            .arg("groupID", group.id)
                            .str();
        // A failed entry query throws rather than returning false, and the catch in
        // UpgradeAutoTransfer turns it into 2.
        appendEntries(record::integer(header, "FRecurID"), transferID, batch);
        QString error;
        if (!m_kit.execute(batch, error)) {
            errorText = kBatchFailure + error + QStringLiteral("\r\n") + batch;
            return false;
        }
        m_detail.add({sourceName, periods, group.name, group.replaced ? kReplacedGroup : QString()});
        return true;
    }

    // A name the target holds gets the edition; a name that still clashes
    // gets a counter as well.
    QString freeName(const QString &sourceName) {
        // Each probe is a COUNT query against the target, so names inserted by earlier vouchers of
        // this run are seen as taken.
        const auto taken = [&](const QString &name) {
            return m_kit
                       .scalar(
                           SqlText("SELECT COUNT(*) FROM T_AutoTransfer WHERE FName = {name}").arg("name", name).str())
                       .toInt() > 0;
        };
        QString name = sourceName;
        if (taken(name)) {
            // For example, a taken name N first becomes N, an underscore and g_SourceEdition. If
            // that is taken too, the counter starts at 2 and is appended directly, then 3, and so
            // on until a name is free.
            const QString suffixed = sourceName + QLatin1Char('_') + g_SourceEdition;
            name = suffixed;
            for (int n = 2; taken(name); ++n) name = suffixed + QString::number(n);
        }
        return name;
    }

    // The inner joins leave out entries whose account or currency has no staged row. These are the
    // entries that the report in UpgradeAutoTransfer later lists.
    void appendEntries(int recurID, int transferID, QString &batch) {
        auto entries = m_kit.query(
            SqlText(
                SqlBatch(
                    R"sql(SELECT T1.FEntryID, ISNULL(T1.FExp, '') AS FExp, T1.FAcctID, T1.FIsNew, ISNULL(T1.FClsID, 0) AS FClsID, ISNULL(T1.FObjID, '') AS FObjID, T1.FDC, T1.FTransType, T1.FTransRate, ISNULL(T1.FAmountFor, '') AS FAmountFor, ISNULL(T1.FAmount, '') AS FAmount, ISNULL(T1.FQty, '') AS FQty, ISNULL(T2.FZ8InterID, 0) AS FAccountID, ISNULL(T3.FZ8InterID, 0) AS FCurrencyID
 FROM AIS_GLRecurEntry T1
 INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID
 INNER JOIN AIS_GLCy T3 ON T1.FCyID = T3.FCyID
 WHERE T1.FRecurID = {id}
 ORDER BY T1.FEntryID)sql"))
                .arg("id", recurID)
                .str());
        if (!entries)
            throw PnwError(-1, QStringLiteral("clsEboGL.UpgradeAutoTransfer"),
                           QStringLiteral("获取源账套自动转账凭证分录资料时发生错误。"));
        for (; !entries->Eof(); entries->MoveNext()) batch += entryInserts(*entries, transferID);
    }

    // The entry and, where it names an item, the entry's item range.
    static QString entryInserts(const ado::Recordset &entry, int transferID) {
        const int entryID = record::integer(entry, "FEntryID");
        // Only FDC equal to "D" is debit; anything else, including an empty value, is written as
        // FDC 2.
        const bool debit = record::text(entry, "FDC") == QStringLiteral("D");
        const QString amountFor = record::text(entry, "FAmountFor");
        const QString amount = record::text(entry, "FAmount");
        const QString quantity = record::text(entry, "FQty");
        // FFormulaType is 1 when any of the three formula texts is non-empty.
        const bool formula = !amountFor.isEmpty() || !amount.isEmpty() || !quantity.isEmpty();
        // A percentage to two decimals of a whole, halves to even.
        const double rate = std::nearbyint(record::real(entry, "FTransRate")) / 100.0;
        // The rate is written as a fraction: FTransRate 37.5 rounds to 38 and gives 0.38, while
        // 36.5 rounds to 36 and gives 0.36 under the default rounding mode. FDetailID is always 0
        // here, and an entry's item goes into the range table below instead.
        QString inserts =
            SqlText("\r\nINSERT INTO T_AutoTransferEntry (FTransferID, FEntryID, FExplanation, FAccountID, FDetailID, "
                    "FCurrencyID, FTransRate, FType, FDC, FAmountForFormula, FAmountFormula, FQuantityFormula, "
                    "FFormulaType, FPosted) VALUES({id}, {entry}, {explanation}, {account}, 0, {currency}, {rate}, "
                    "{type}, {dc}, {amountFor}, {amount}, {quantity}, {formula}, {posted})\r\n")
                .arg("id", transferID)
                .arg("entry", entryID)
                .arg("explanation", SqlEmptyIfNull(record::text(entry, "FExp")))
                .arg("account", record::integer(entry, "FAccountID"))
                .arg("currency", record::integer(entry, "FCurrencyID"))
                .raw("rate", ledger::num(rate))
                .arg("type", transferType(record::integer(entry, "FTransType"), debit))
                .arg("dc", debit ? 1 : 2)
                .text("amountFor", SqlEmptyIfNull(amountFor))
                .text("amount", SqlEmptyIfNull(amount))
                .text("quantity", SqlEmptyIfNull(quantity))
                .arg("formula", formula ? 1 : 0)
                .arg("posted", entry.value(QStringLiteral("FIsNew")).toBool() ? 1 : 0)
                .str();
        const int itemClass = record::integer(entry, "FClsID");
        const QString item = record::text(entry, "FObjID");
        // The item is stored as a one-item range, with start and end both the source item number.
        // The class is passed through MapItemClassID together with the item and the source
        // account.
        if (itemClass != 0 && !item.isEmpty())
            inserts += SqlText("\r\nINSERT INTO T_AutoTransferEntryItem (FTransferID, FEntryID, FItemClassID, "
                               "FItemNumber, FEndItemNumber) VALUES({id}, {entry}, {itemClass}, {item}, {item})\r\n")
                           .arg("id", transferID)
                           .arg("entry", entryID)
                           .arg("itemClass", MapItemClassID(itemClass, item, record::text(entry, "FAcctID")))
                           .arg("item", item)
                           .str();
        return inserts;
    }

    StepKit &m_kit;
    DetailTable m_detail;
};

// The lines the phase could not place as the source holds them, told with a
// warning naming the voucher, the line and the account (the query gives the
// three as FName, FLine and FAcctID, then any further cells the captions
// name). 1 when there are any.
int reportLinesOffTheChart(StepKit &kit, const QString &project, const QString &sql, const QString &description,
                           const QString &title, const QString &nameCaption, const QStringList &moreCaptions = {},
                           const QStringList &moreFields = {}) {
    // A failed query throws, and the callers' catch blocks turn that into 2. No rows means nothing
    // is logged and 0 is returned; otherwise each row becomes one detail line under a single
    // level-1 warning.
    auto rs = kit.query(sql);
    if (!rs) throw PnwError(-1, QString(), QStringLiteral("查询") + title + QStringLiteral("时发生错误。"));
    if (rs->Eof()) return 0;
    DetailTable detail(title,
                       QStringList{nameCaption, QStringLiteral("分录号"), QStringLiteral("科目代码")} + moreCaptions);
    // The fields must line up with the captions: the three fixed fields match the three fixed
    // captions, and moreFields must match moreCaptions one to one.
    const QStringList fields =
        QStringList{QStringLiteral("FName"), QStringLiteral("FLine"), QStringLiteral("FAcctID")} + moreFields;
    for (; !rs->Eof(); rs->MoveNext()) detail.addRecord(*rs, fields);
    WriteUpgradeLog(project, description, title, 1, detail.packed());
    return 1;
}

}  // namespace

// Returns 2 when the headers cannot be read, a template fails or anything throws. Otherwise it
// returns 0, or 1 when entries name accounts missing from the chart. Those entries were still
// written by the conversion, with account 0 from the LEFT JOIN.
int clsEboGL::UpgradeVoucherTemplate(StepKit &kit) {
    try {
        // By the template's own type, so every type is met in one run and
        // inserted once, whether or not its type row exists. The group by a
        // subquery: its twins share one target group, and a join would
        // double the template.
        auto headers = kit.query(SqlBatch(
            R"sql(SELECT T1.FID, T1.FName, T1.FTypeID, ISNULL(T2.FTypeName, '') AS FTypeName, ISNULL(T1.FVchGroup, '') AS FGroupName, ISNULL((SELECT MAX(G.FZ8InterID) FROM AIS_GLVchGroup G WHERE G.FGroup = T1.FVchGroup), 0) AS FGroupID, ISNULL(T1.FAttachment, 0) AS FAttachment
 FROM AIS_GLVchTemplate T1
 LEFT JOIN AIS_GLVchTemplateType T2 ON T1.FTypeID = T2.FTypeID
 ORDER BY T1.FTypeID, T1.FID)sql"));
        // A null recordset is logged here directly, without the detail link used for the other
        // failures.
        if (!headers) {
            WriteUpgradeLog(kTemplateProject, kReadFailure, QString(), 2);
            return 2;
        }
        TemplateConversion conversion(kit);
        QString errorText;
        if (!conversion.convert(*headers, errorText)) {
            WriteUpgradeLog(kTemplateProject, QStringLiteral("错误：") + errorText, QStringLiteral("详细日志"), 2);
            return 2;
        }
        // Runs only after every template succeeded, so this warning never stands in for a
        // conversion error.
        const int warned = reportLinesOffTheChart(
            kit, kTemplateProject, SqlBatch(R"sql(SELECT T2.FName, T1.FIndex AS FLine, T1.FAcctID
 FROM AIS_GLVchTemplate1 T1
 INNER JOIN AIS_GLVchTemplate T2 ON T2.FID = T1.FGroupID
 LEFT JOIN AIS_GLAcct A ON A.FAcctID = T1.FAcctID
 WHERE A.FAcctID IS NULL
 ORDER BY T2.FTypeID, T2.FID, T1.FIndex)sql"),
            QStringLiteral("存在模式凭证分录的科目在科目表中已不存在，升级后这些分录没有科目，请在VEQ专业版中修改。"),
            QStringLiteral("科目不存在的模式凭证分录"), QStringLiteral("模式凭证"));
        // The count line is logged at level 0 after any warning, while the step's result still
        // comes from warned.
        WriteUpgradeLog(kTemplateProject,
                        QStringLiteral("模式凭证数目：") + QString::number(conversion.detail().count()),
                        QStringLiteral("详细日志"), 0, conversion.detail().packed());
        return warned;
    } catch (const std::exception &e) {
        // Caught here for the detail link of the template table.
        LogRaised(kTemplateProject, e, QStringLiteral("详细日志"));
        return 2;
    }
}

// Uses the same result scheme as the templates. Entries with a missing account or currency are not
// written at all, so the warning lists entries left out, each with its currency and a reason from
// the CASE.
int clsEboGL::UpgradeAutoTransfer(StepKit &kit) {
    const QString project = QStringLiteral("自动转账");
    try {
        // The group by a subquery, as for the templates.
        auto headers = kit.query(SqlBatch(
            R"sql(SELECT T1.FRecurID, T1.FRecurName, ISNULL(T1.FVchGroup, '') AS FGroupName, ISNULL((SELECT MAX(G.FZ8InterID) FROM AIS_GLVchGroup G WHERE G.FGroup = T1.FVchGroup), 0) AS FGroupID, T1.FPeriods
 FROM AIS_GLRecur T1
 ORDER BY T1.FRecurID)sql"));
        if (!headers) {
            WriteUpgradeLog(project, kReadFailure, QString(), 2);
            return 2;
        }
        AutoTransferConversion conversion(kit);
        QString errorText;
        if (!conversion.convert(*headers, errorText)) {
            WriteUpgradeLog(project, QStringLiteral("错误：") + errorText, QStringLiteral("详细日志"), 2);
            return 2;
        }
        // Every entry the entry query leaves out: its account or its
        // currency has no staged row.
        const int warned = reportLinesOffTheChart(
            kit, project,
            SqlBatch(
                R"sql(SELECT T2.FRecurName AS FName, T1.FEntryID AS FLine, T1.FAcctID, ISNULL(T1.FCyID, '') AS FCyID,
 CASE WHEN A.FAcctID IS NULL THEN N'科目在科目表中不存在' ELSE N'币别在币别表中不存在' END AS FReason
 FROM AIS_GLRecurEntry T1
 INNER JOIN AIS_GLRecur T2 ON T2.FRecurID = T1.FRecurID
 LEFT JOIN AIS_GLAcct A ON A.FAcctID = T1.FAcctID
 LEFT JOIN AIS_GLCy C ON C.FCyID = T1.FCyID
 WHERE A.FAcctID IS NULL OR C.FCyID IS NULL
 ORDER BY T1.FRecurID, T1.FEntryID)sql"),
            QStringLiteral("存在自动转账凭证分录的科目在科目表中已不存在或币别在币别表中已不存在，这些分录没有升级，"
                           "请在VEQ专业版中补充。"),
            QStringLiteral("科目或币别不存在的自动转账凭证分录"), QStringLiteral("自动转账凭证"),
            {QStringLiteral("币别"), QStringLiteral("原因")}, {QStringLiteral("FCyID"), QStringLiteral("FReason")});
        WriteUpgradeLog(project, QStringLiteral("自动转账凭证数目：") + QString::number(conversion.detail().count()),
                        QStringLiteral("详细日志"), 0, conversion.detail().packed());
        return warned;
    } catch (const std::exception &e) {
        // Caught here for the detail link of the transfer table.
        LogRaised(project, e, QStringLiteral("详细日志"));
        return 2;
    }
}
