// Voucher groups (merged into a target group of the same name), voucher
// explanations with their categories (merged by text and by name) and
// settlement methods (always added, a clashing name suffixed).
#include <exception>

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/AccountLookups.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/UpgradeGlobals.h"

namespace {

// The first value of a one-value query as a number.
int scalarNumber(StepKit &kit, const QString &sql, const QString &field) {
    // With ISNULL(MAX(...), 0), the callers' queries always return a row, so 0 means an empty
    // table. The Eof branch covers queries that return no row.
    ado::Recordset rs = openOrRaise(kit, sql, sql);
    if (rs.Eof()) return 0;
    return record::requiredNumber(rs, field);
}

}  // namespace

// Each source voucher group either merges by name into a target group, which maps to that group's
// id and keeps its ranges, or is inserted with the next id above the target's maximum. An inserted
// group gets its six account ranges converted to target numbers. Failed inserts are gathered and
// logged with result 2. The standard-group globals are refreshed afterwards whatever the result.
int clsBaseSys::UpgradeVoucherGroups(StepKit &kit) {
    const QString project = QStringLiteral("凭证字");
    // Decides whether a raised error's log links to the detail log, which exists only once the
    // table has been made.
    bool tableStarted = false;
    try {
        // This order is shared by the select list, the converted list and the insert placeholders;
        // the insert loop pairs converted[i] with ranges[i].
        static const char *const ranges[] = {"FDRange", "FCRange", "FDCRange", "FNDRange", "FNCRange", "FNDCRange"};
        auto rs =
            kit.query(QStringLiteral("SELECT FGroup, ISNULL(FDRange, '') AS FDRange, ISNULL(FCRange, '') AS FCRange, "
                                     "ISNULL(FDCRange, '') AS FDCRange, ISNULL(FNDRange, '') AS FNDRange, "
                                     "ISNULL(FNCRange, '') AS FNCRange, ISNULL(FNDCRange, '') AS FNDCRange FROM "
                                     "AIS_GLVchGroup ORDER BY FOrder"));
        int result = 0;
        if (!rs) {
            WriteUpgradeLog(project, QStringLiteral("获取源账套凭证字资料时发生错误"), QString(), 2);
            result = 2;
        } else {
            DetailTable table(project, {QStringLiteral("凭证字"), QStringLiteral("升级类型")});
            tableStarted = true;
            // Starts at the current maximum so that the pre-increment below gives max + 1.
            // Example: maximum 5 → first new group 6, then 7.
            int nextID =
                scalarNumber(kit, QStringLiteral("SELECT ISNULL(MAX(FGroupID), 0) AS FMaxID FROM T_VoucherGroup"),
                             QStringLiteral("FMaxID"));
            int rows = 0;
            QString errors;
            NameWriteBack mapping(kit.data(), kit.connectString(), QStringLiteral("AIS_GLVchGroup"),
                                  QStringLiteral("FGroup"));
            for (; !rs->Eof(); rs->MoveNext()) {
                ++rows;
                const QString group = record::requiredText(*rs, QStringLiteral("FGroup"));
                QStringList converted;
                // Every range is converted, even for groups that end up merged. Example: level
                // lengths 4 and 2 turn "100101" into "1001.01". An empty range stays empty.
                for (const char *range : ranges)
                    converted << ParseAccountNumber(g_AcctLevelCount, g_AcctLevelLengths,
                                                    record::requiredText(*rs, QString::fromLatin1(range)), kit.data(),
                                                    kit.connectString())
                                     .number;
                auto existing = openOrRaise(kit,
                                            SqlText("SELECT FGroupID FROM T_VoucherGroup WHERE FName = {FName}")
                                                .arg("FName", SqlEmptyIfNull(group)),
                                            group);
                if (!existing.Eof()) {
                    mapping.set(group, record::requiredNumber(existing, QStringLiteral("FGroupID")), false);
                    table.add({group, QStringLiteral("合并")});
                    continue;
                }
                // Only groups that are not merged take an id, and a failed insert does not give it
                // back, so a failure leaves a gap.
                const int id = ++nextID;
                SqlText statement("INSERT INTO T_VoucherGroup (FGroupID, FName, FDRange, FCRange, FDCRange, FNDRange, "
                                  "FNCRange, FNDCRange, FStandard) VALUES ({FGroupID}, {FName}, {FDRange}, {FCRange}, "
                                  "{FDCRange}, {FNDRange}, {FNCRange}, {FNDCRange}, 0)");
                statement.arg("FGroupID", id).text("FName", SqlEmptyIfNull(group));
                for (qsizetype i = 0; i < converted.size(); ++i)
                    statement.text(QString::fromLatin1(ranges[i]), SqlEmptyIfNull(converted[i]));
                const QString insert = statement.str();
                QString error;
                if (kit.execute(insert, error)) {
                    mapping.set(group, id, false);
                    table.add({group, QStringLiteral("新增")});
                } else {
                    errors += QStringLiteral("（SQL语句执行错误）") + error + kCrLf + insert + kCrLf;
                }
            }
            if (errors.isEmpty()) {
                WriteUpgradeLog(project, QStringLiteral("凭证字数目：") + QString::number(rows),
                                QStringLiteral("详细日志"), 0, table.packed());
            } else {
                WriteUpgradeLog(project, QStringLiteral("错误：") + errors, QStringLiteral("详细日志"), 2);
                result = 2;
            }
        }
        // Reads the target row with FStandard = 1 into g_StdVoucherGroupID and
        // g_StdVoucherGroupName. It runs even when the source read failed.
        GetStandardVoucherGroup(kit.data(), kit.connectString(), g_StdVoucherGroupID, g_StdVoucherGroupName);
        return result;
    } catch (const std::exception &e) {
        // Caught here for the detail link, once the detail table was begun.
        LogRaised(project, e, tableStarted ? QStringLiteral("详细日志") : QString());
        return 2;
    }
}

// Rows come ordered by source category, then explanation id, so a category is resolved only when
// it changes from the previous row. Each row runs its own batch, so the next-id queries see the
// rows inserted before it. The first failing batch logs and returns 2, and rows written before it
// stay in place. Explanations merge by exact text, categories by name.
int clsBaseSys::UpgradeVoucherExplanations(StepKit &kit) {
    const QString project = QStringLiteral("会计常用摘要");
    try {
        auto rs =
            kit.query(QStringLiteral("SELECT T1.FExpID, T1.FExp AS FName, T1.FExpGroupID AS FGroupID, "
                                     "T2.FExpGroupName AS FGroupName FROM AIS_GLExp T1 INNER JOIN AIS_GLExpGroup T2 "
                                     "ON T1.FExpGroupID = T2.FExpGroupID ORDER BY T1.FExpGroupID, T1.FExpID"));
        if (!rs) {
            WriteUpgradeLog(project, QStringLiteral("获取源账套会计常用摘要资料时发生错误"), QString(), 2);
            return 2;
        }
        DetailTable table(project,
                          {QStringLiteral("摘要类别"), QStringLiteral("摘要名称"), QStringLiteral("升级类型")});
        // Target category of the current run of source rows, reused until the source category
        // changes.
        int category = 0;
        int previousSourceCategory = 0;
        // Forces the lookup on the first row, since previousSourceCategory starts at 0, which may
        // be a real source category id.
        bool first = true;
        int rows = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            ++rows;
            const int expID = record::requiredNumber(*rs, QStringLiteral("FExpID"));
            const QString name = record::requiredText(*rs, QStringLiteral("FName"));
            const int sourceCategory = record::requiredNumber(*rs, QStringLiteral("FGroupID"));
            const QString categoryName = record::requiredText(*rs, QStringLiteral("FGroupName"));
            QStringList batch;

            int id = 0;
            QString expNumber;
            auto existing =
                openOrRaise(kit,
                            SqlText("SELECT FVoucherExpID FROM T_VoucherExp WHERE FExplanation = {FExplanation}")
                                .arg("FExplanation", SqlEmptyIfNull(name)),
                            name);
            // A merged explanation keeps its target row as it is, including the row's category.
            const bool merged = !existing.Eof();
            if (merged) {
                id = record::requiredNumber(existing, QStringLiteral("FVoucherExpID"));
            } else {
                // Both the next id and the next number come from the target's current maxima.
                // Example: FNumber values "01" to "09" give n = 10 and number "10"; an empty table
                // gives "01". Three or more digits are kept whole, since rightJustified only pads.
                ado::Recordset next =
                    openOrRaise(kit,
                                QStringLiteral("SELECT ISNULL(MAX(FVoucherExpID), 0) + 1 AS FNextID, "
                                               "ISNULL(MAX(CONVERT(INTEGER, FNumber)), 0) AS FMaxNumber FROM "
                                               "T_VoucherExp"),
                                QStringLiteral("T_VoucherExp"));
                id = record::requiredNumber(next, QStringLiteral("FNextID"));
                const int n = record::requiredNumber(next, QStringLiteral("FMaxNumber")) + 1;
                expNumber = QString::number(n).rightJustified(2, QLatin1Char('0'));
            }

            if (first || sourceCategory != previousSourceCategory) {
                auto found = openOrRaise(kit,
                                         SqlText("SELECT FGroupID FROM T_VoucherExpGroup WHERE FName = {FName}")
                                             .arg("FName", SqlEmptyIfNull(categoryName)),
                                         categoryName);
                if (!found.Eof()) {
                    category = record::requiredNumber(found, QStringLiteral("FGroupID"));
                } else {
                    // The new category's insert goes into this row's batch ahead of the
                    // explanation insert, so the explanation's FGroupID exists when the row is
                    // inserted.
                    category = scalarNumber(
                        kit, QStringLiteral("SELECT ISNULL(MAX(FGroupID), 0) + 1 AS FNextID FROM T_VoucherExpGroup"),
                        QStringLiteral("FNextID"));
                    batch << SqlText("INSERT INTO T_VoucherExpGroup (FGroupID, FName) VALUES ({FGroupID}, {FName})")
                                 .arg("FGroupID", category)
                                 .arg("FName", SqlEmptyIfNull(categoryName))
                                 .str();
                }
                previousSourceCategory = sourceCategory;
                first = false;
            }
            // A merged explanation adds no insert, but the batch may still hold a new category.
            if (!merged)
                batch << SqlText("INSERT INTO T_VoucherExp (FVoucherExpID, FGroupID, FNumber, FExplanation, "
                                 "FAccountID) VALUES ({FVoucherExpID}, {FGroupID}, {FNumber}, {FExplanation}, 0)")
                             .arg("FVoucherExpID", id)
                             .arg("FGroupID", category)
                             .arg("FNumber", expNumber)
                             .arg("FExplanation", name)
                             .str();
            const QString sql = batch.join(kCrLf);
            QString error;
            // An empty batch, from a merged explanation in an already resolved category, runs
            // nothing.
            if (!sql.isEmpty() && !kit.execute(sql, error)) {
                WriteUpgradeLog(project,
                                QStringLiteral("错误：") + QStringLiteral("（插入会计常用摘要的SQL语句错误）") + error +
                                    kCrLf + sql,
                                QStringLiteral("详细日志"), 2);
                return 2;
            }
            // Writes the target ids back to the staged source rows. A category's id is written
            // again on every row of that category.
            SetZ8InterIDByID(kit.data(), kit.connectString(), QStringLiteral("AIS_GLExp"), QStringLiteral("FExpID"),
                             expID, id, false);
            SetZ8InterIDByID(kit.data(), kit.connectString(), QStringLiteral("AIS_GLExpGroup"),
                             QStringLiteral("FExpGroupID"), sourceCategory, category, false);
            table.add({categoryName, name, merged ? QStringLiteral("合并") : QStringLiteral("新增")});
        }
        WriteUpgradeLog(project, QStringLiteral("会计常用摘要数目：") + QString::number(rows),
                        QStringLiteral("详细日志"), 0, table.packed());
        return 0;
    } catch (const std::exception &e) {
        // Caught here for the detail link of the explanations table.
        LogRaised(project, e, QStringLiteral("详细日志"));
        return 2;
    }
}

// Every source code is inserted and none is merged. A code whose name the target already holds is
// inserted as "<code>_" followed by g_SourceEdition. Ids continue above the current maximum
// FItemID, and FNumber is a running count from "001". Insert failures are gathered and logged with
// result 2. There is no try block, so anything the lookups raise leaves this method.
int clsBaseSys::UpgradeSettlements(StepKit &kit) {
    const QString project = QStringLiteral("结算方式");
    auto rs = kit.query(QStringLiteral("SELECT FSettCode FROM AIS_GLSettle ORDER BY FSettCode"));
    if (!rs) {
        WriteUpgradeLog(project, QStringLiteral("获取源账套结算方式资料时发生错误"), QString(), 2);
        return 2;
    }
    DetailTable table(project, {QStringLiteral("代码")});
    AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_GLSettle"), QStringLiteral("FZ8InterID"));
    NameWriteBack mapping(kit.data(), kit.connectString(), QStringLiteral("AIS_GLSettle"), QStringLiteral("FSettCode"));
    int id = scalarNumber(kit, QStringLiteral("SELECT ISNULL(MAX(FItemID), 0) AS FMaxID FROM T_Settle"),
                          QStringLiteral("FMaxID"));
    int running = 0, rows = 0;
    QString errors;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++rows;
        const QString code = record::requiredText(*rs, QStringLiteral("FSettCode"));
        auto clash = openOrRaise(
            kit, SqlText("SELECT FItemID FROM T_Settle WHERE FName = {FName}").arg("FName", SqlEmptyIfNull(code)),
            code);
        // The suffixed name is not looked up again.
        const QString name = clash.Eof() ? code : code + QStringLiteral("_") + g_SourceEdition;
        // Both counters advance before the insert and are not taken back when it fails.
        ++running;
        ++id;
        const QString insert = SqlText("INSERT INTO T_Settle (FItemID, FName, FNumber, FStatus) VALUES "
                                       "({FItemID}, {FName}, {FNumber}, 0)")
                                   .arg("FItemID", id)
                                   .arg("FName", name)
                                   .text("FNumber", QString::number(running).rightJustified(3, QLatin1Char('0')))
                                   .str();
        QString error;
        if (kit.execute(insert, error)) {
            mapping.set(code, id, false);
            table.add({code});
        } else {
            errors += QStringLiteral("（SQL语句执行错误）") + error + kCrLf + insert + kCrLf;
        }
    }
    if (errors.isEmpty()) {
        WriteUpgradeLog(project, QStringLiteral("结算方式数目：") + QString::number(rows), QStringLiteral("详细日志"),
                        0, table.packed());
        return 0;
    }
    WriteUpgradeLog(project, QStringLiteral("错误：") + errors, QString(), 2);
    return 2;
}
