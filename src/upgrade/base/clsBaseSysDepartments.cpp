// Departments (items of class 2 with their hierarchy and dotted numbers,
// then t_Department) and employees (items of class 3, then t_Emp with their
// attributes). Both map each staged item to its new FItemID.
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/StepKit.h"

#include <QHash>

#include "foundation/PinyinInitials.h"
#include "foundation/SqlText.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/common/TwinCodes.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// Project names under which each phase writes its log entries through WriteUpgradeLog.
const QString kDeptProject = QStringLiteral("基础资料-部门");
const QString kEmpProject = QStringLiteral("基础资料-职员");

// The empty QString passed to ToText is the fallback it is given for a value it cannot turn into
// text.
QString text(const QVariant &value) { return PnwConvert::ToText(value, QString()); }

// Runs one batch; a failure adds the server's text and the statement to
// errors.
bool run(StepKit &kit, const QString &sql, QString &errors) {
    // Errors are appended rather than replaced, so one string collects every failure, such as each
    // failed help-code update in writeHelpCodes, before the caller logs it.
    QString error;
    if (kit.execute(sql, error)) return true;
    errors += error + kCrLf + FailedStatement(sql) + kCrLf;
    return false;
}

// Help codes of every row of table, one statement each.
bool writeHelpCodes(StepKit &kit, const QString &table, QString &errors) {
    // A failed read of the table throws, but a failed UPDATE only clears good and the loop goes
    // on, so every row is attempted. The table name is spliced raw, while the code and id go
    // through arg.
    QString error;
    auto rs = kit.data().GetRs(kit.connectString(),
                               SqlText(" SELECT FItemID, FName FROM {table} ").raw("table", table).str(), true, error);
    if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys"), error);
    bool good = true;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString sql = SqlText(SqlBatch(R"sql( UPDATE {table} SET FHelpCode = {code}
 WHERE FItemID = {id})sql"))
                                .raw("table", table)
                                .arg("code", GetPinyinInitials(text(rs->value(QStringLiteral("FName")))))
                                .arg("id", rs->value(QStringLiteral("FItemID")))
                                .str();
        if (!run(kit, sql, errors)) good = false;
    }
    return good;
}

// Throws when the count cannot be read, comes back with no row, or does not convert; otherwise it
// returns every item of the class in t_Item, including items that existed before this run.
int countItems(StepKit &kit, int itemClass) {
    QString error;
    auto rs = kit.data().GetRs(
        kit.connectString(),
        SqlText(" SELECT COUNT(*) AS FRowCount FROM t_Item WHERE FItemClassID = {cls} ").arg("cls", itemClass).str(),
        true, error);
    int count = 0;
    if (!rs || rs->Eof() || !ToLong(rs->value(QStringLiteral("FRowCount")), count))
        throw PnwError(-1, QStringLiteral("clsBaseSys"), error);
    return count;
}

// The detail table of the source items of a class; "详细日志" into
// detailText when it could be read.
DetailTable itemTable(StepKit &kit, int itemClass, const QString &title, const QStringList &captions,
                      QString &detailText) {
    // When the read fails, the empty table comes back and detailText stays untouched, so the log
    // carries no detail label. Rows follow FFullPath order and leave out the '*' row.
    DetailTable table(title, captions);
    QString error;
    auto rs = kit.data().GetRs(
        kit.connectString(),
        SqlText(" SELECT FObjID, FObjName FROM AIS_GLObj WHERE FClsID = {cls} AND FObjID <> '*' ORDER BY FFullPath ")
            .arg("cls", itemClass)
            .str(),
        true, error);
    if (!rs) return table;
    for (; !rs->Eof(); rs->MoveNext())
        table.add({PnwConvert::ToText(rs->value(QStringLiteral("FObjID")), QString()),
                   PnwConvert::ToText(rs->value(QStringLiteral("FObjName")), QString())});
    detailText = QStringLiteral("详细日志");
    return table;
}

// Every department's number and full number: the short numbers of its
// ancestors (at most 15, nearest last) and its own, joined by ".".
QString departmentNumbersBatch(StepKit &kit) {
    // A department's own short number, its parent's FItemID, and the FNumber it holds now; a null
    // FShortNumber falls back to FNumber.
    struct Item {
        int parent;
        QString shortNumber, number;
    };
    QString error;
    auto rs = kit.data().GetRs(kit.connectString(),
                               QStringLiteral("SELECT FItemID, FParentID, FShortNumber, FNumber FROM t_Item "
                                              "WHERE FItemClassID = 2"),
                               true, error);
    if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys"), error);
    QHash<int, Item> items;
    // Keeps the read order, since QHash iterates in no defined order; the batch statements follow
    // the query's rows.
    QList<int> order;
    for (; !rs->Eof(); rs->MoveNext()) {
        int id = 0, parent = 0;
        ToLong(rs->value(QStringLiteral("FItemID")), id);
        ToLong(rs->value(QStringLiteral("FParentID")), parent);
        const QVariant shortNumber = rs->value(QStringLiteral("FShortNumber"));
        const QString number = text(rs->value(QStringLiteral("FNumber")));
        items.insert(id, {parent, shortNumber.isNull() ? number : text(shortNumber), number});
        order.append(id);
    }
    QString batch;
    for (int id : order) {
        const Item &item = items[id];
        QString number = item.shortNumber;
        int parent = item.parent;
        // The walk stops at a root (parent 0), at an item that is its own parent, after 15 steps,
        // or at a parent that is not a class-2 item. Example: item 7 has short number "03" and
        // parent 5; item 5 has "01" and parent 0; the result is "01.03".
        for (int steps = 0; parent != 0 && parent != id && steps < 15 && items.contains(parent); ++steps) {
            number = items[parent].shortNumber + QLatin1Char('.') + number;
            parent = items[parent].parent;
        }
        // A top-level department's number equals its short number, so it adds no statement; when
        // nothing differs, the batch is empty and the caller skips it.
        if (number == item.number) continue;
        // FNumber and FFullNumber both take the dotted form, while FShortNumber keeps the dotless
        // code that the write-back joins rely on.
        batch += SqlText(SqlBatch(R"sql(UPDATE t_Item SET FNumber = {n}, FFullNumber = {n} WHERE FItemID = {id}
)sql"))
                     .arg("n", number)
                     .arg("id", id)
                     .str();
    }
    return batch;
}

// The staged code without dots, the same form the inserts write into FNumber and FShortNumber.
const QString kCodeNoDots = QStringLiteral("REPLACE(FObjID,'.','')");

// Staged rows of one class, excluding the '*' row.
QString itemsOf(int itemClass) { return SqlText("FClsID = {cls} AND FObjID <> '*'").arg("cls", itemClass).str(); }

// Runs a statement that must succeed.
void runOrRaise(StepKit &kit, const QString &sql) {
    // Unlike run, a failure here ends the phase by throwing, with the server's text and the
    // statement.
    QString error;
    if (!kit.execute(sql, error))
        throw PnwError(-1, QStringLiteral("clsBaseSys"), error + kCrLf + FailedStatement(sql));
}

// The target item of the class spelled exactly so, "" when none.
QString itemSpelled(StepKit &kit, int itemClass, const QString &spelling) {
    // value(0) yields an empty string when ValuesSpelled finds nothing, and the first match
    // otherwise.
    return ValuesSpelled(kit.data(), kit.connectString(), QStringLiteral("t_Item"), QStringLiteral("FItemID"),
                         QStringLiteral("FShortNumber"), SqlText("FItemClassID = {cls}").arg("cls", itemClass).str(),
                         spelling)
        .value(0);
}

// The write-back by code gives every spelling of a twin code the item the
// server meets first: each staged item takes the one spelled as it is.
void mapTwinItems(StepKit &kit, int itemClass) {
    // Runs after the broad write-back by code and overwrites its result for twin spellings only.
    // NumberStagedRows gives each staged row its own number, so the UPDATE can target exactly the
    // rows spelled one way. A spelling with no target item or no staged row is skipped.
    const QList<QStringList> twins =
        TwinCodes(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"), kCodeNoDots, itemsOf(itemClass));
    if (twins.isEmpty()) return;
    NumberStagedRows(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"));
    for (const QStringList &spellings : twins)
        for (const QString &spelling : spellings) {
            const QString item = itemSpelled(kit, itemClass, spelling);
            const QStringList rows = ValuesSpelled(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"),
                                                   StagedRowColumn(), kCodeNoDots, itemsOf(itemClass), spelling);
            if (item.isEmpty() || rows.isEmpty()) continue;
            runOrRaise(kit, SqlText("UPDATE AIS_GLObj SET FZ8InterID = {item} WHERE {row} IN ({rows})")
                                .raw("item", item)
                                .raw("row", StagedRowColumn())
                                .raw("rows", rows.join(QLatin1Char(',')))
                                .str());
        }
}

// The target employees whose staged row names spelling in column (spelled
// exactly so).
QStringList employeesNaming(StepKit &kit, const QString &column, const QString &spelling) {
    // Employees are matched to staged rows by trimmed FNumber against the dotless staged code; the
    // filter "1 = 1" admits every row.
    return ValuesSpelled(kit.data(), kit.connectString(),
                         QStringLiteral("t_Emp a INNER JOIN AIS_GLEmp b ON LTRIM(RTRIM(a.FNumber)) = "
                                        "LTRIM(RTRIM(REPLACE(b.FObjID,'.','')))"),
                         QStringLiteral("a.FItemID"), column, QStringLiteral("1 = 1"), spelling);
}

// An employee's department, duty and degree found by a code that has twins
// are the ones spelled as the employee's staged row names them (the lookups
// by code take whichever the server meets first).
void followTwinAttributes(StepKit &kit) {
    // For each spelling of a twin department code, the employees naming it get that department
    // when it is a detail item. Otherwise they get the lowest FItemID among the detail departments
    // whose FNumber starts with its number plus ".", the same rule as the bulk update in
    // UpgradeEmployee. That update runs first, so this one overrides it.
    for (const QStringList &spellings :
         TwinCodes(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"), kCodeNoDots, itemsOf(2)))
        for (const QString &spelling : spellings) {
            const QString department = itemSpelled(kit, 2, spelling);
            const QStringList employees =
                employeesNaming(kit, QStringLiteral("REPLACE(b.FDeptObjID,'.','')"), spelling);
            if (department.isEmpty() || employees.isEmpty()) continue;
            runOrRaise(
                kit,
                SqlText(
                    SqlBatch(
                        R"sql(UPDATE t_Emp SET FDepartmentID = (SELECT CASE WHEN p.FDetail = 1 THEN p.FItemID ELSE (SELECT MIN(c.FItemID) FROM t_Item c WHERE c.FItemClassID = 2 AND c.FDetail = 1 AND c.FNumber LIKE p.FNumber + '.%') END FROM t_Item p WHERE p.FItemID = {department})
 WHERE FItemID IN ({employees}))sql"))
                    .raw("department", department)
                    .raw("employees", employees.join(QLatin1Char(',')))
                    .str());
        }
    // The duty and degree lists: the staged table, its key column, and the t_Emp column that
    // receives the entry. Here the key and the employee column share one name.
    const struct {
        QString list, key, employeeColumn;
    } lists[] = {{QStringLiteral("AIS_GLDuty"), QStringLiteral("FDuty"), QStringLiteral("FDuty")},
                 {QStringLiteral("AIS_GLDegree"), QStringLiteral("FDegree"), QStringLiteral("FDegree")}};
    for (const auto &list : lists)
        for (const QStringList &spellings :
             TwinCodes(kit.data(), kit.connectString(), list.list, list.key, QStringLiteral("1 = 1")))
            for (const QString &spelling : spellings) {
                // The T_SubMessage id that upgradeAuxList wrote into the staged row spelled
                // exactly so.
                const QString entry =
                    ValuesSpelled(kit.data(), kit.connectString(), list.list, QStringLiteral("FZ8InterID"), list.key,
                                  QStringLiteral("1 = 1"), spelling)
                        .value(0);
                const QStringList employees =
                    employeesNaming(kit, QStringLiteral("b.") + list.employeeColumn, spelling);
                if (entry.isEmpty() || employees.isEmpty()) continue;
                runOrRaise(kit, SqlText("UPDATE t_Emp SET {column} = {entry} WHERE FItemID IN ({employees})")
                                    .raw("column", list.employeeColumn)
                                    .raw("entry", entry)
                                    .raw("employees", employees.join(QLatin1Char(',')))
                                    .str());
            }
}

}  // namespace

int clsBaseSys::UpgradeDepartment(StepKit &kit) {
    QString errors;
    // FParentIDTmp is added only when it is missing; it holds each new department's dotless parent
    // code until the parent's FItemID can be joined in, and the next batch drops it.
    bool good =
        run(kit,
            SqlBatch(
                R"sql( IF NOT EXISTS(SELECT 1 FROM syscolumns WHERE [ID]= OBJECT_ID('t_Item') AND [Name]='FParentIDTmp')
 ALTER TABLE t_Item ADD FParentIDTmp NVARCHAR(255))sql"),
            errors);
    // Items already made (a code counts by its short number, which a
    // department's dotted number no longer equals) are left out.
    if (good)
        good = run(
            kit,
            SqlBatch(
                R"sql(INSERT INTO t_Item (FItemClassID, FDetail, FLevel, FNumber, FName, FParentID, FParentIDTmp, FFullNumber, FShortNumber)
 SELECT 2, FDetail, FLevel, REPLACE(FObjID,'.',''), FObjName, 0, REPLACE(FParentID,'.',''), REPLACE(FObjID,'.',''), REPLACE(FObjID,'.','')
 FROM AIS_GLObj
 WHERE CHARINDEX('2*',FFullPath) = 1 AND CHARINDEX('2*',RIGHT(FFullPath,LEN(FFullPath)-2)) = 0
 AND RTRIM(LTRIM(FObjID)) <> '*' AND REPLACE(FObjID,'.','') NOT IN (SELECT FShortNumber FROM t_Item WHERE FItemClassID = 2)
UPDATE T1 SET T1.FParentID = T2.FItemID FROM t_Item T1 INNER JOIN t_Item T2 ON T1.FParentIDTmp = T2.FNumber WHERE T2.FItemClassID = 2 AND T1.FItemClassID = 2
ALTER TABLE t_Item DROP COLUMN FParentIDTmp)sql"),
            errors);
    // Runs only after the parent links are set, since departmentNumbersBatch walks FParentID; a
    // throw from it leaves the phase without a log entry.
    if (good) {
        const QString numbers = departmentNumbersBatch(kit);
        if (!numbers.isEmpty()) good = run(kit, numbers, errors);
    }
    // Joins on FShortNumber, because FNumber may now hold the dotted form.
    if (good)
        good = run(kit,
                   QStringLiteral(" UPDATE AIS_GLObj SET FZ8InterID = T_Item.FItemID FROM AIS_GLObj "
                                  " INNER JOIN T_Item ON REPLACE(AIS_GLObj.FObjID,'.','') = T_Item.FShortNumber "
                                  " WHERE AIS_GLObj.FClsID = 2 AND T_Item.FItemClassID = 2"),
                   errors);
    // mapTwinItems throws rather than returning false, so good stays as it was.
    if (good) mapTwinItems(kit, 2);
    // Copies only the items t_Department lacks, so a department already present is not inserted
    // twice; each gets parent 0.
    if (good)
        good = run(kit,
                   SqlBatch(R"sql(INSERT INTO t_Department (FItemID, FName, FparentID, FNumber, FShortNumber, FDeleted)
 SELECT FItemID, FName, 0, FNumber, FShortNumber, FDeleted FROM t_Item WHERE FItemClassID = 2 AND FItemID NOT IN (SELECT FItemID FROM t_Department))sql"),
                   errors);
    // Once good is false, every later step has been skipped, and errors holds the failures
    // collected so far.
    if (!good) {
        WriteUpgradeLog(kDeptProject, QStringLiteral("错误：") + errors, QString(), 2);
        return 2;
    }
    // Taken after all the inserts, so it counts every department item the target holds.
    const int count = countItems(kit, 2);
    // Help codes are written only after t_Department has been filled from t_Item.
    if (!writeHelpCodes(kit, QStringLiteral("t_Department"), errors)) {
        WriteUpgradeLog(kDeptProject, QStringLiteral("错误：") + errors, QString(), 2);
        return 2;
    }
    QString detailText;
    DetailTable table =
        itemTable(kit, 2, QStringLiteral("部门"), {QStringLiteral("部门代码"), QStringLiteral("部门名称")}, detailText);
    // A success is logged with level 0, the count, and the packed table of source departments.
    WriteUpgradeLog(kDeptProject, QStringLiteral("基础资料-部门数目：") + QString::number(count), detailText, 0,
                    table.packed());
    return 0;
}

int clsBaseSys::UpgradeEmployee(StepKit &kit) {
    QString errors;
    // One batch: new employee items (codes whose short number exists are skipped), their t_Emp
    // rows, then the staged write-back. A failure in any part is reported once for the whole
    // batch.
    bool good = run(
        kit,
        SqlBatch(
            R"sql(INSERT INTO t_Item (FItemClassID, FDetail, FLevel, FNumber, FName, FParentID, FFullNumber, FShortNumber, FDeleted)
 SELECT 3, FDetail, FLevel, REPLACE(FObjID,'.',''), FObjName, 0, REPLACE(FObjID,'.',''), REPLACE(FObjID,'.',''), FDeleted
 FROM AIS_GLObj
 WHERE CHARINDEX('3*',FFullPath) = 1 AND CHARINDEX('3*',RIGHT(FFullPath,LEN(FFullPath)-2)) = 0
 AND RTRIM(LTRIM((FObjID)))<>'*' and REPLACE(FObjID,'.','') NOT IN(SELECT FShortNumber FROM t_Item WHERE FItemClassID=3)
INSERT INTO t_Emp (FItemID, FName, FParentID, FNumber, FShortNumber, FDeleted)
 SELECT FItemID, FName, 0, FNumber, FShortNumber, FDeleted FROM t_Item WHERE FItemClassID = 3 AND FItemID NOT IN (SELECT FItemID FROM t_Emp)
 UPDATE AIS_GLObj SET FZ8InterID = T_Item.FItemID FROM AIS_GLObj  INNER JOIN T_Item ON REPLACE(AIS_GLObj.FObjID,'.','') = T_Item.FShortNumber  WHERE AIS_GLObj.FClsID = 3 AND T_Item.FItemClassID = 3)sql"),
        errors);
    // Counted whether or not the batch succeeded; a failed read throws.
    const int count = countItems(kit, 3);
    // Degree, duty and category through the mapping their list phases
    // wrote; the department through its item, or for a department that
    // is not a detail item the first detail department below it.
    if (good)
        good = run(
            kit,
            SqlBatch(
                R"sql(UPDATE a SET a.FAddress = b.FAddress, a.FBankAccount = b.FBankAccount, a.FBirthday = b.FBirthday, a.FPhone = b.FPhone, a.FId = b.FId, a.FHireDate = b.FHireDate, a.FLeaveDate = b.FLeaveDate,
 a.FGender = ISNULL((SELECT MIN(s.FInterID) FROM t_SubMessage s WHERE s.FTypeID = 102 AND s.FName = CASE b.FSex WHEN 1 THEN N'男' WHEN 0 THEN N'女' END), 0),
 a.FDegree = (SELECT MIN(g.FZ8InterID) FROM AIS_GLDegree g WHERE g.FDegree = b.FDegree),
 a.FDuty = (SELECT MIN(d.FZ8InterID) FROM AIS_GLDuty d WHERE d.FDuty = b.FDuty),
 a.FEmpGroup = (SELECT MIN(e.FZ8InterID) FROM AIS_GLEmpGroup e WHERE e.FEmpGroupID = b.FEmpGroup),
 a.FDepartmentID = (SELECT MIN(CASE WHEN p.FDetail = 1 THEN p.FItemID ELSE (SELECT MIN(c.FItemID) FROM t_Item c WHERE c.FItemClassID = 2 AND c.FDetail = 1 AND c.FNumber LIKE p.FNumber + '.%') END) FROM t_Item p WHERE p.FItemClassID = 2 AND LTRIM(RTRIM(p.FShortNumber)) = LTRIM(RTRIM(REPLACE(b.FDeptObjID,'.',''))))
 FROM t_Emp a LEFT JOIN AIS_GLEmp b ON LTRIM(RTRIM(a.FNumber)) = LTRIM(RTRIM(REPLACE(b.FObjID,'.',''))))sql"),
            errors);
    // Runs after the bulk update so that it can correct the entries found through twin codes.
    if (good) followTwinAttributes(kit);
    // Help codes come from the t_Emp names once their attributes are set.
    if (good) good = writeHelpCodes(kit, QStringLiteral("t_Emp"), errors);
    if (!good) {
        WriteUpgradeLog(kEmpProject, QStringLiteral("错误：") + errors, QString(), 2);
        return 2;
    }
    QString detailText;
    DetailTable table =
        itemTable(kit, 3, QStringLiteral("职员"), {QStringLiteral("职员代码"), QStringLiteral("职员名称")}, detailText);
    QString error;
    // Counts the non-detail departments named by some staged employee. Any such department adds
    // the note that the first detail department below it was used.
    auto note = kit.data().GetRs(kit.connectString(),
                                 QStringLiteral("SELECT COUNT(*) AS FCount FROM AIS_GLObj WHERE FClsID = 2 AND "
                                                "FDetail = 0 AND FObjID IN (SELECT FDeptObjID FROM AIS_GLEmp)"),
                                 true, error);
    int notDetail = 0;
    // A failed or empty read leaves notDetail at 0, so no note is written.
    if (note && !note->Eof()) ToLong(note->value(QStringLiteral("FCount")), notDetail);
    const QString noteText =
        notDetail > 0 ? QStringLiteral("职员中的部门不是明细级别内容，升级时默认选择该部门下第一个明细级别内容回填")
                      : QString();
    // kCrLf comes first even when noteText is empty.
    WriteUpgradeLog(kEmpProject, QStringLiteral("基础资料-职员数目：") + QString::number(count),
                    noteText + kCrLf + detailText, 0, table.packed());
    return 0;
}
