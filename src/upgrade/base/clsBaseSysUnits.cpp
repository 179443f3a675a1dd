// Measure units (from the units the source accounts name) and the three
// auxiliary lists of the payroll side: employee categories, duties and
// degrees, each a type of T_SubMessage.
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/StepKit.h"

#include <QRegularExpression>

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/MeasureUnits.h"
#include "upgrade/common/TwinCodes.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// The empty QString passed to ToText is the fallback it is given for a value it cannot turn into
// text.
QString text(const QVariant &value) { return PnwConvert::ToText(value, QString()); }

// The next unit number: one above the highest number the target's units
// hold (the unit dialog numbers the same way).
int nextUnitNumber(StepKit &kit) {
    // Numbers that do not parse as integers are ignored, and a failed read gives 1. Example: units
    // numbered "1", "3" and "kg" give 4.
    QString error;
    auto rs = kit.data().GetRs(kit.connectString(), QStringLiteral("SELECT FNumber FROM T_MeasureUnit"), true, error);
    int highest = 0;
    if (rs) {
        for (; !rs->Eof(); rs->MoveNext()) {
            bool ok = false;
            const int n = text(rs->value(QStringLiteral("FNumber"))).trimmed().toInt(&ok);
            if (ok && n > highest) highest = n;
        }
    }
    return highest + 1;
}

// How the three auxiliary lists differ.
struct AuxList {
    QString table, keyColumn, nameColumn;
    // Written into both FTypeID and FParentID of each new T_SubMessage row, and used in the
    // name-clash lookup.
    int typeID;
    QString project, fetchFailed, countText, title;
    QStringList captions;
    bool codeAndName;  // detail row: code and name, else name and upgrade type
    // Detail text passed to the failure log; it is empty for duties and degrees.
    QString failureDetail;
};

// Employee categories log name and upgrade type rather than code and name.
const AuxList kEmpGroups{QStringLiteral("AIS_GLEmpGroup"),
                         QStringLiteral("FEmpGroupID"),
                         QStringLiteral("FEmpGroupName"),
                         30,
                         QStringLiteral("辅助资料-职员类别"),
                         QStringLiteral("获取源账套辅助资料-职员类别资料时发生错误"),
                         QStringLiteral("辅助资料-职员类别数目："),
                         QStringLiteral("职员类别"),
                         {QStringLiteral("类别名称"), QStringLiteral("升级类型")},
                         false,
                         QStringLiteral("详细日志")};
// Duties log code and name.
const AuxList kDuties{QStringLiteral("AIS_GLDuty"),
                      QStringLiteral("FDuty"),
                      QStringLiteral("FDutyName"),
                      29,
                      QStringLiteral("辅助资料-职员职务"),
                      QStringLiteral("获取源账套辅助资料-职员职务资料时发生错误"),
                      QStringLiteral("辅助资料-职员职务数目："),
                      QStringLiteral("职员职务"),
                      {QStringLiteral("代码"), QStringLiteral("名称")},
                      true,
                      QString()};
// Degrees log code and name.
const AuxList kDegrees{QStringLiteral("AIS_GLDegree"),
                       QStringLiteral("FDegree"),
                       QStringLiteral("FDegreeName"),
                       23,
                       QStringLiteral("辅助资料-文化程度"),
                       QStringLiteral("获取源账套辅助资料-文化程度资料时发生错误"),
                       QStringLiteral("辅助资料-文化程度数目："),
                       QStringLiteral("文化程度"),
                       {QStringLiteral("代码"), QStringLiteral("名称")},
                       true,
                       QString()};

// Copies one auxiliary list into T_SubMessage. Each new row's FInterID is
// written into the staged row's FZ8InterID, so the employees find their
// category, duty and degree by mapping rather than by a name that a clash
// suffix may have changed.
int upgradeAuxList(StepKit &kit, const AuxList &list) {
    // Shared by the lambda and the queries below; a read failure leaves its text here.
    QString error;
    // numbered: with the staged rows' own numbers.
    const auto listRows = [&](bool numbered) {
        // With numbered set, the staged row column is added to the select list so each row can be
        // written back by its own number.
        return kit.data().GetRs(kit.connectString(),
                                SqlText("SELECT {key}, {name}{number} FROM {table} ORDER BY {key}")
                                    .raw("number", numbered ? QStringLiteral(", ") + StagedRowColumn() : QString())
                                    .raw("key", list.keyColumn)
                                    .raw("name", list.nameColumn)
                                    .raw("table", list.table)
                                    .str(),
                                true, error);
    };
    // A failed first read logs and returns 2 before anything is changed.
    auto rs = listRows(false);
    if (!rs) {
        WriteUpgradeLog(list.project, list.fetchFailed, QString(), 2);
        return 2;
    }
    DetailTable detail(list.title, list.captions);
    // The FZ8InterID column must exist before the batches write into it.
    AddInterIDColumn(kit.data(), kit.connectString(), list.table, QStringLiteral("FZ8InterID"));
    // Keys the server calls equal although spelled apart: each row is then
    // written back by its own number, not by a key that meets its twin.
    const bool twins =
        !TwinCodes(kit.data(), kit.connectString(), list.table, list.keyColumn, QStringLiteral("1 = 1")).isEmpty();
    // Only when twin keys exist are the rows numbered and read again; rs is replaced so the loop
    // sees the numbers.
    if (twins) {
        NumberStagedRows(kit.data(), kit.connectString(), list.table);
        rs = listRows(true);
        if (!rs) {
            WriteUpgradeLog(list.project, list.fetchFailed, QString(), 2);
            return 2;
        }
    }

    // A missing ICMaxNum row for T_SubMessage throws, ending the phase without a log entry.
    const QVariant maxNum = [&] {
        auto max = kit.data().GetRs(kit.connectString(),
                                    QStringLiteral("SELECT FMaxNum FROM ICMaxNum WHERE FTableName = N'T_SubMessage'"),
                                    true, error);
        if (!max || max->Eof())
            throw PnwError(-1, QStringLiteral("clsBaseSys"), QStringLiteral("ICMaxNum 中没有 T_SubMessage 的记录。"));
        return max->value(QStringLiteral("FMaxNum"));
    }();
    int interID = 0;
    // A null FMaxNum leaves interID at 0, so the first new row gets FInterID 1; a value that does
    // not convert throws.
    if (!maxNum.isNull() && !ToLong(maxNum, interID))
        throw PnwError(-1, QStringLiteral("clsBaseSys"), QStringLiteral("ICMaxNum 中 T_SubMessage 的值无效。"));

    // number restarts at 0 for each list and becomes FID with three digits: 7 gives "007".
    int number = 0;
    int rows = 0;
    QString errors;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++rows;
        const QVariant key = rs->value(list.keyColumn);
        const QString name = text(rs->value(list.nameColumn));
        QString written = name;
        QString kind = QStringLiteral("新增");
        // Only the bare name is checked against the same type, so a name that clashes is written
        // with "_" and g_SourceEdition appended and logged as renamed.
        auto clash =
            kit.data().GetRs(kit.connectString(),
                             SqlText("SELECT FInterID FROM T_SubMessage WHERE FTypeID = {type} AND FName = {name}")
                                 .arg("type", list.typeID)
                                 .arg("name", name)
                                 .str(),
                             true, error);
        if (clash && !clash->Eof()) {
            written = name + QLatin1Char('_') + g_SourceEdition;
            kind = QStringLiteral("新增（名称加后缀）");
        }
        // Both counters advance before the batch runs, so a row whose batch fails still uses up
        // its id and number.
        ++number;
        ++interID;
        // Inserts the row, raises ICMaxNum to its id, and writes the id into the staged row, all
        // in one batch.
        const QString batch =
            SqlText(
                SqlBatch(
                    R"sql(INSERT INTO T_SubMessage (FBrNo, FInterID, FID, FParentID, FName, FTypeID) VALUES ('', {id}, {fid}, {type}, {name}, {type})
UPDATE ICMaxNum SET FMaxNum = {id} WHERE FTableName = N'T_SubMessage'
UPDATE {table} SET FZ8InterID = {id} WHERE {row})sql"))
                .arg("id", interID)
                .arg("fid", QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')))
                .arg("type", list.typeID)
                .arg("name", written)
                .raw("table", list.table)
                .raw("row", twins ? SqlText("{row} = {n}")
                                        .raw("row", StagedRowColumn())
                                        .arg("n", rs->value(StagedRowColumn()))
                                        .str()
                                  : SqlText("{key} = {keyValue}").raw("key", list.keyColumn).arg("keyValue", key).str())
                .str();
        QString batchError;
        // A success adds a detail row; a failure is collected, and the loop goes on with the next
        // row.
        if (kit.execute(batch, batchError)) {
            detail.add(list.codeAndName ? QStringList{text(key), name} : QStringList{name, kind});
        } else {
            errors += FailedStatement(batch) + kCrLf + batchError + kCrLf;
        }
    }
    // Any failed row logs level 2 with every collected error, even when the other rows were
    // written.
    if (errors.isEmpty()) {
        WriteUpgradeLog(list.project, list.countText + QString::number(rows), QStringLiteral("详细日志"), 0,
                        detail.packed());
        return 0;
    }
    WriteUpgradeLog(list.project, QStringLiteral("错误：") + errors, list.failureDetail, 2);
    return 2;
}

// A unit's item the server refused: the unit and the cause.
QString itemFailure(const QString &unit, const QString &cause) {
    return QStringLiteral("插入核算项目表记录时错误（计量单位：") + unit + QStringLiteral("）：") + cause;
}

}  // namespace

// A failed table setup, '*' mapping or InsertItem throws; a failed SQL batch only records its
// error, and the loop moves on.
int clsBaseSys::UpgradeMeteringUnit(StepKit &kit) {
    const QString project = QStringLiteral("计量单位");
    QString error;
    // The unit dialog adds a row for every unit it creates, named as the
    // target's units may be (80 characters): the key column holds that, also
    // where the work table is the staged copy of the source's unit table,
    // made for the source's unit texts (10).
    if (!kit.execute(SqlBatch(R"sql(IF NOT EXISTS(SELECT 1 FROM SysObjects WHERE Name = 'AIS_GLUnit' AND XType = 'U')
 CREATE TABLE AIS_GLUnit(FUnit NVARCHAR(80) NULL, FUnitAux NVARCHAR(10) NULL, FOper NVARCHAR(1) NULL, FCoef FLOAT NULL, FZ8InterID INTEGER NULL, FZ8InterID_2 INTEGER NULL)
IF EXISTS(SELECT 1 FROM sysobjects T1 INNER JOIN syscolumns T2 ON T1.ID = T2.ID WHERE T1.Name = 'AIS_GLUnit' AND T2.Name = 'FUnit' AND T2.length < 160)
 ALTER TABLE AIS_GLUnit ALTER COLUMN FUnit NVARCHAR(80) NULL)sql"),
                     error))
        throw PnwError(-1, QStringLiteral("UpgradeMeteringUnit"),
                       QStringLiteral("创建账套缺失的计量单位数据表时发生错误，原因：") + kCrLf + error);

    // Each distinct unit named by a source account becomes a group and a unit; empty and '*' names
    // are left out.
    auto rs = kit.data().GetRs(
        kit.connectString(),
        QStringLiteral("SELECT DISTINCT FUnit FROM AIS_GLAcct WHERE FUnit <> '' AND FUnit <> '*' ORDER BY FUnit"), true,
        error);
    if (!rs) {
        WriteUpgradeLog(project, QStringLiteral("获取源账套计量单位资料时发生错误"), QString(), 2);
        return 2;
    }
    DetailTable detail(project, {QStringLiteral("代码")});
    // Numbering continues from the target's highest numeric unit number.
    int number = nextUnitNumber(kit);

    // Both id columns are added before MergeZ8InterIDByName writes into them.
    AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_GLUnit"), QStringLiteral("FZ8InterID"));
    AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_GLUnit"), QStringLiteral("FZ8InterID_2"));
    // The unit "*" (none) stands for no unit: without its mapping the
    // quantity rows on it would be dropped later.
    if (!kit.execute(QStringLiteral("UPDATE AIS_GLUnit SET FZ8InterID = 0, FZ8InterID_2 = 0 WHERE FUnit = '*'"), error))
        throw PnwError(-1, QStringLiteral("UpgradeMeteringUnit"),
                       QStringLiteral("写入AIS_GLUnit的FZ8InterID（FUnit = *）时发生错误：") + error);

    // units counts every unit read, including those whose batches failed.
    int units = 0;
    QString errors;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++units;
        const QString unit = text(rs->value(QStringLiteral("FUnit")));
        int groupItem = 0;
        QString itemError;
        // The first item becomes the unit group, and its id is also the T_UnitGroup key.
        if (!InsertItem(7, unit, 0, 1, 0, unit, unit, unit, unit, groupItem, itemError))
            throw PnwError(-1, QStringLiteral("UpgradeMeteringUnit"), itemFailure(unit, itemError));
        const QString groupSql =
            SqlText("INSERT INTO T_UnitGroup (FUnitGroupID, FName, FDefaultUnitID) VALUES({group}, {name}, 0)")
                .arg("group", groupItem)
                .arg("name", unit)
                .str();
        QString batchError;
        // A failed group row skips the unit without advancing number, so the next unit reuses that
        // number.
        if (!kit.execute(groupSql, batchError)) {
            errors += FailedStatement(groupSql) + kCrLf + batchError + kCrLf;
            continue;
        }
        // The item carries the formatted number, while the unit row below stores the bare integer.
        const QString numberText = MeasureUnitNumber(number);
        int unitItem = 0;
        // The second item sits under the group's item and becomes the unit itself.
        if (!InsertItem(7, numberText, groupItem, 2, 1, unit, unit, unit, unit, unitItem, itemError))
            throw PnwError(-1, QStringLiteral("UpgradeMeteringUnit"), itemFailure(unit, itemError));
        // Adds the unit row, makes it the group's default unit, and records the unit name in
        // AIS_GLUnit for the mapping below.
        const QString batch =
            SqlText(
                SqlBatch(
                    R"sql(INSERT INTO T_MeasureUnit (FMeasureUnitID, FItemID, FUnitGroupID, FParentID, FNumber, FShortNumber, FName) VALUES({unit}, {unit}, {group}, {group}, {number}, {number}, {name})
UPDATE T_UnitGroup SET FDefaultUnitID = {unit} WHERE FUnitGroupID = {group}
INSERT INTO AIS_GLUnit (FUnit) VALUES({name}))sql"))
                .arg("unit", unitItem)
                .arg("group", groupItem)
                .arg("number", number)  // bare: the unit row holds 1, its item "001"
                .arg("name", unit)
                .str();
        // MergeZ8InterIDByName runs only after the batch succeeds, so a failed unit leaves the
        // AIS_GLUnit rows of its name unmapped.
        if (kit.execute(batch, batchError)) {
            // One unit for every spelling the server calls equal.
            MergeZ8InterIDByName(kit.data(), kit.connectString(), QStringLiteral("AIS_GLUnit"), QStringLiteral("FUnit"),
                                 unit, groupItem, true);
            MergeZ8InterIDByName(kit.data(), kit.connectString(), QStringLiteral("AIS_GLUnit"), QStringLiteral("FUnit"),
                                 unit, unitItem, false);
            detail.add({unit});
        } else {
            errors += FailedStatement(batch) + kCrLf + batchError + kCrLf;
        }
        // Advances after a successful or failed unit batch alike.
        ++number;
    }
    // The log lists every unit read when nothing failed; otherwise it holds the collected errors
    // at level 2.
    if (errors.isEmpty()) {
        WriteUpgradeLog(project, QStringLiteral("计量单位数目：") + QString::number(units), QStringLiteral("详细日志"),
                        0, detail.packed());
        return 0;
    }
    WriteUpgradeLog(project, QStringLiteral("错误：") + errors, QString(), 2);
    return 2;
}

// The three list phases differ only in the AuxList they pass.
int clsBaseSys::UpgradeEmpGroups(StepKit &kit) { return upgradeAuxList(kit, kEmpGroups); }

int clsBaseSys::UpgradeDuties(StepKit &kit) { return upgradeAuxList(kit, kDuties); }

int clsBaseSys::UpgradeDegrees(StepKit &kit) { return upgradeAuxList(kit, kDegrees); }
