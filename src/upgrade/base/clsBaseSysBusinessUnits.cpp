// Business units: the source keeps one kind, the target customers (class 1,
// T_Organization) and suppliers (class 8, T_Supplier). The natures of the
// accounts a unit is used on decide its kind; the operator decides the
// rest. Also the repair of the staged items' paths, which the item phases
// order by.
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/StepKit.h"

#include <QSet>

#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/PinyinInitials.h"
#include "foundation/Progress.h"
#include "foundation/SqlText.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseDataAskers.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/common/BusinessUnitTree.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/ItemDetail.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// Moves the source's business units into the target as customers or suppliers, and rebuilds the
// staged items' full paths. UpgradeBusinessUnits reads the staged units and sorts them into a
// customer tree, a supplier tree and an undecided list, using keys taken from the accounts the
// units are used on. It asks the operator about the undecided units through a hook, then hands
// each kind's list to BusinessUnitWriter. The writer inserts the T_Item rows with the full-name
// trigger off, links parents by code, and adds the kind's table rows and help codes; all failure
// text from both kinds lands in one string. kProject is the log project that every entry of the
// unit upgrade goes under.
const QString kProject = QStringLiteral("核算项目-往来单位");

QString text(const QVariant &value) { return PnwConvert::ToText(value, QString()); }
// Removes every dot, so "1.01.002" becomes "101002". This is the form written to T_Item's short
// number and the form used to find a unit's staged rows.
QString withoutDots(QString code) { return code.remove(QLatin1Char('.')); }

// One target kind: the T_Item class it is written with, the table its extra rows go to, and the
// labels used in failure text and in the detail log.
struct Kind {
    int itemClass;
    QString table, logLabel, name;
};
// Indexed by kindIndex: 0 is customers (class 1) and 1 is suppliers (class 8). The only values
// passed for kindIndex in this file are 0 and 1.
const Kind kKinds[2] = {
    {1, QStringLiteral("T_Organization"), QStringLiteral("T_Organization客户"), QStringLiteral("客户")},
    {8, QStringLiteral("T_Supplier"), QStringLiteral("T_Supplier供应商"), QStringLiteral("供应商")},
};

// Switches T_Item_FullName off for its lifetime and on again on every way
// out (a failure or an unwinding quit included).
class FullNameTriggerOff {
public:
    // Disables the trigger at once. A failing ALTER does not throw: it clears good and appends the
    // statement and the server's error, so the owner sees it afterwards as a failed step.
    FullNameTriggerOff(StepKit &kit, bool &good, QString &errorText)
        : m_kit(kit), m_good(good), m_errorText(errorText) {
        switchTo(QStringLiteral("DISABLE"));
    }
    // Also runs while an exception from insertItem unwinds, so the trigger is switched back on
    // whichever way insertItems is left. A failure to re-enable it is recorded the same way as a
    // failure to disable it.
    ~FullNameTriggerOff() { switchTo(QStringLiteral("ENABLE")); }

private:
    void switchTo(const QString &mode) {
        QString error;
        // For example "ALTER TABLE T_Item DISABLE TRIGGER [T_Item_FullName]".
        const QString sql = QStringLiteral("ALTER TABLE T_Item ") + mode + QStringLiteral(" TRIGGER [T_Item_FullName]");
        if (m_kit.execute(sql, error)) return;
        m_good = false;
        m_errorText += sql + kCrLf + error + kCrLf;
    }

    StepKit &m_kit;
    bool &m_good;
    QString &m_errorText;
};

// The staged mapping column for each kind: suppliers use FZ8InterID_2 and customers use
// FZ8InterID. A unit mapped as both kinds therefore keeps the two target items in different
// columns.
QString mappingColumn(int kindIndex) {
    return kindIndex == 1 ? QStringLiteral("FZ8InterID_2") : QStringLiteral("FZ8InterID");
}

// Creates the units of one kind (0 customers, 1 suppliers): their items,
// their parents, their rows of the kind's table and their help codes, each
// step only while the earlier ones went well. Failures are appended to
// errorText.
class BusinessUnitWriter {
public:
    // errorText belongs to the caller and is shared with the other kind's writer, so one string
    // gathers both kinds' failures. detail may be null.
    BusinessUnitWriter(StepKit &kit, int kindIndex, QString &errorText, DetailTable *detail)
        : m_kit(kit), m_kindIndex(kindIndex), m_kind(kKinds[kindIndex]), m_errorText(errorText), m_detail(detail) {}

    // 0 done, 2 failed.
    int run(const PnwList &units) {
        // Each later step needs the rows of the earlier ones: parents are linked by FNumber among
        // the inserted items, and kind rows and help codes look those items up. An exception, such
        // as a failed index or a new item that cannot be read back, ends the whole run as failed.
        try {
            prepare();
            insertItems(units);
            if (m_good) linkParents();
            if (m_good) insertKindRows();
            if (m_good) writeHelpCodes();
            return m_good ? 0 : 2;
        } catch (const std::exception &e) {
            m_errorText += QStringLiteral(" 发生错误：") + ErrorDescription(e) + kCrLf;
            return 2;
        }
    }

private:
    void prepare() {
        // Adds the kind's mapping column to AIS_GLObj before any lookup or any SetObjZ8InterID
        // call uses it.
        AddInterIDColumn(m_kit.data(), m_kit.connectString(), QStringLiteral("AIS_GLObj"), mappingColumn(m_kindIndex));
        // A unit's statements find its staged rows by the code without dots.
        QString indexError;
        if (!IndexItemCodes(m_kit.data(), m_kit.connectString(), indexError))
            throw PnwError(-1, QStringLiteral("clsBaseSys.InsertBusinessUnits"), indexError);
    }

    void insertItems(const PnwList &units) {
        // The trigger stays off for the whole loop and is restored when this guard goes out of
        // scope at the end of the method.
        FullNameTriggerOff triggerOff(m_kit, m_good, m_errorText);
        for (int i = 1; i <= units.Count(); ++i) {
            const PnwDictionary node = units.DictionaryItem(i);
            // A unit that already has a mapping for this kind is skipped, so running the step
            // again does not insert it twice.
            if (GetObjZ8InterID(m_kit.data(), m_kit.connectString(), 1, codeOf(node), m_kindIndex, true) > 0) continue;
            // A failed insert only marks the run as failed. The loop goes on with the remaining
            // units, so errorText can name several of them.
            insertItem(node);
            LetEventsRun();
        }
    }

    static QString codeOf(const PnwDictionary &node) { return text(node.Item(QStringLiteral("FShortObjID"))); }

    // One unit's T_Item row and its mapping.
    void insertItem(const PnwDictionary &node) {
        const QString shortID = codeOf(node);
        const QString number = text(node.Item(QStringLiteral("FNumber")));
        // A unit put at the top because its parent was missing is a
        // first-level item, whatever level the source gave it.
        const bool top = text(node.Item(QStringLiteral("FParentID"))) == QLatin1String("0");
        // FParentID is written as 0 here and filled in by linkParents once all items of the kind
        // exist. FDeleted and FDetail come from the staged row, and FNumber and FFullNumber both
        // take the dotted number.
        const QString sql =
            SqlText(
                SqlBatch(
                    R"sql(INSERT INTO T_Item (FShortNumber, FDeleted, FDetail, FLevel, FParentID, FName, FFullName, FNumber, FFullNumber, FItemClassID)
 SELECT {short}, FDeleted, FDetail, {level}, 0, {name}, {fullName}, {number}, {number}, {cls}
 FROM AIS_GLObj WHERE FClsID = 1 AND {column} = {short})sql"))
                .raw("column", ItemCodeColumn())
                .arg("short", withoutDots(shortID))
                .raw("level", top ? QStringLiteral("1") : QStringLiteral("FLevel"))
                .arg("name", text(node.Item(QStringLiteral("FObjName"))))
                .arg("fullName", text(node.Item(QStringLiteral("FFullObjName"))))
                .arg("number", number)
                .arg("cls", m_kind.itemClass)
                .str();
        QString error;
        if (!m_kit.execute(sql, error)) {
            fail(QStringLiteral("插入T_Item") + m_kind.name + QStringLiteral("SQL语句执行错误:") + kCrLf + sql + kCrLf +
                 error + kCrLf);
            return;
        }
        // The new item's id is read back by class and number, so this relies on FNumber being
        // unique within the class. If nothing is found, the writer throws and run returns 2.
        auto rs = m_kit.data().GetRs(m_kit.connectString(),
                                     SqlText("SELECT FItemID FROM T_Item WHERE FItemClassID = {cls} AND FNumber = "
                                             "{number}")
                                         .arg("cls", m_kind.itemClass)
                                         .arg("number", number)
                                         .str(),
                                     true, error);
        int itemID = 0;
        if (!rs || rs->Eof() || !ToLong(rs->value(QStringLiteral("FItemID")), itemID))
            throw PnwError(-1, QStringLiteral("clsBaseSys.InsertBusinessUnits"),
                           QStringLiteral("找不到新增的") + m_kind.name + QStringLiteral("：") + number);
        // Stores the target item on the staged row, keyed by the dotted short code and written to
        // the kind's column. This is the value the skip test in insertItems reads.
        SetObjZ8InterID(m_kit.data(), m_kit.connectString(), 1, shortID, itemID, m_kindIndex);
        if (m_detail)
            m_detail->add({shortID, NodeDisplayID(text(node.Item(QStringLiteral("FObjID")))),
                           text(node.Item(QStringLiteral("FObjName"))), m_kind.name});
    }

    // Each item below level 1 takes as its parent the item of the same class whose FNumber matches
    // its own up to the last dot. For "1.01.002": REVERSE gives "200.10.1", CHARINDEX finds the
    // dot at 4 and LEN is 8, so SUBSTRING(FNumber, 0, 5) yields the first four characters, "1.01".
    // A row whose parent number matches no item keeps FParentID 0.
    void linkParents() {
        const QString sql =
            SqlText("UPDATE T1 SET T1.FParentID = T2.FItemID FROM T_Item T1 INNER JOIN T_Item T2 "
                    "ON T2.Fnumber = SUBSTRING(T1.Fnumber,0,LEN(T1.Fnumber)-CHARINDEX('.',REVERSE(T1.Fnumber))+1) "
                    "WHERE T1.FItemClassID = {cls} AND T2.FItemClassID = {cls} AND T1.FLevel > 1")
                .arg("cls", m_kind.itemClass)
                .str();
        QString error;
        if (!m_kit.execute(sql, error))
            fail(QStringLiteral("填写") + m_kind.name + QStringLiteral("FParentID的SQL语句执行错误:") + kCrLf + sql +
                 kCrLf + error + kCrLf);
    }

    // Only detail items get a kind row, and only from staged class-1 units that have an AIS_GLCust
    // row. Items that already have a row are left out, so reruns add nothing twice. FStatus and
    // FValueAddRate are written with the same fixed values for every row.
    void insertKindRows() {
        // Joined on the code without dots, as T_Item's short number is.
        const QString sql =
            SqlText(
                SqlBatch(
                    R"sql(INSERT INTO {table} (FShortNumber, FItemID, FNumber, FName, FAddress, FPostalCode, FFax, FPhone, FContact, FTaxNum, Fbank, Faccount, FStatus, FValueAddRate)
 SELECT T1.FShortNumber, T1.FItemID, T1.FNumber, T1.FName, T2.FAddress, T2.FZip, T2.FFax, T2.FPhone, T2.FContact, T2.FTax, T2.FBank, T2.FBank, 1072, 17
 FROM T_Item T1 INNER JOIN AIS_GLObj T3 ON T1.FShortNumber = REPLACE(T3.FObjID,'.','')
 INNER JOIN AIS_GLCust T2 ON T2.FObjID = T3.FObjID
 WHERE T1.FItemClassID = {cls} AND T1.FDetail = 1 AND T3.FClsID = 1
 AND T1.FItemID NOT IN (SELECT FItemID FROM {table}))sql"))
                .raw("table", m_kind.table)
                .arg("cls", m_kind.itemClass)
                .str();
        QString error;
        if (!m_kit.execute(sql, error))
            fail(QStringLiteral("用于插入") + m_kind.logLabel + QStringLiteral("数据的SQL语句执行错误:") + kCrLf + sql +
                 kCrLf + error + kCrLf);
    }

    // Every row of the kind's table gets the initials of its name; the rows
    // that cannot are listed in an entry of their own.
    void writeHelpCodes() {
        QString error;
        // Covers every row of the kind's table, not only the rows added in this run, so rows from
        // earlier runs get their help code written again too.
        auto rs = m_kit.data().GetRs(
            m_kit.connectString(),
            SqlText("SELECT FItemID, FNumber, FName FROM {table}").raw("table", m_kind.table).str(), true, error);
        if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys.InsertBusinessUnits"), error);
        DetailTable failed(m_kind.name, {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("助记码")});
        QString firstError;
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString name = text(rs->value(QStringLiteral("FName")));
            const QString initials = GetPinyinInitials(name);
            const QString sql = SqlText("UPDATE {table} SET FHelpCode = {code} WHERE FItemID = {id}")
                                    .raw("table", m_kind.table)
                                    .arg("code", initials)
                                    .arg("id", rs->value(QStringLiteral("FItemID")))
                                    .str();
            // A failed update is noted and the loop continues. Only the first server error is kept
            // for the summary; every failed row goes into the failed table.
            if (!m_kit.execute(sql, error)) {
                failed.add({text(rs->value(QStringLiteral("FNumber"))), name, initials});
                if (firstError.isEmpty()) firstError = error;
            }
            LetEventsRun();
        }
        if (!firstError.isEmpty()) {
            // The entry names the table and the server's cause; the rows
            // are in its detail.
            const QString cause = m_kind.table + QStringLiteral("：") + firstError;
            // The failure entry is written at level 2 with the failed rows attached as its detail.
            WriteUpgradeLog(kProject, QStringLiteral("更新助记码失败。") + cause, QStringLiteral("请双击查看详细内容"),
                            2, failed.packed());
            fail(QStringLiteral("更新助记码失败。") + cause + kCrLf);
        }
    }

    // Appends the failure text and clears m_good, which stops the later steps of run.
    void fail(const QString &what) {
        m_errorText += what;
        m_good = false;
    }

    StepKit &m_kit;
    const int m_kindIndex;
    const Kind &m_kind;
    QString &m_errorText;
    DetailTable *m_detail;
    // Cleared by fail and also by the trigger guard, which holds a reference to it.
    bool m_good = true;
};

int InsertBusinessUnits(StepKit &kit, const PnwList &units, int kindIndex, QString &errorText, DetailTable *detail) {
    // An empty list writes nothing, not even the mapping column or the index, and counts as done.
    if (units.Count() == 0) return 0;
    return BusinessUnitWriter(kit, kindIndex, errorText, detail).run(units);
}

// Appends every record of from whose node is not yet in to (identifiers
// compare without regard to case).
void appendMissing(PnwList &to, const PnwList &from) {
    // Duplicates inside from are dropped too, because each added id enters the set. The first
    // record with a given id wins, so records already in to take precedence over those in from.
    const QString objID = QStringLiteral("FObjID");
    QSet<QString> there;
    for (int i = 1; i <= to.Count(); ++i) there.insert(text(to.DictionaryItem(i).Item(objID)).toCaseFolded());
    for (int i = 1; i <= from.Count(); ++i) {
        const PnwDictionary node = from.DictionaryItem(i);
        const QString id = text(node.Item(objID)).toCaseFolded();
        if (there.contains(id)) continue;
        there.insert(id);
        to.Add(node);
    }
}

}  // namespace

// Level-1 items get "<class>*<code>". Each pass then rebuilds every deeper item from its parent's
// current path, so after pass n all levels up to n+1 are right. With a deepest level of 3, the
// loop runs twice. An item whose parent is not found gets "<class>*" plus its own code, the same
// as a level-1 item. Rows with code '*' are never touched.
int clsBaseSys::RepairItemFullPath(StepKit &kit) {
    // Deeper items take their parent's path; repeated once per level so
    // every level ends with its parent's repaired path.
    const QString sql = SqlBatch(
        R"sql(UPDATE AIS_GLObj SET FFullPath = CONVERT(NVARCHAR(28), FClsID) + '*' + FObjID WHERE FLevel = 1 AND FObjID <> '*'
DECLARE @Pass INT
DECLARE @Passes INT
SET @Pass = 1
SET @Passes = (SELECT ISNULL(MAX(FLevel), 0) FROM AIS_GLObj)
WHILE @Pass < @Passes
BEGIN
 UPDATE T1 SET T1.FFullPath = ISNULL(T2.FFullPath, CONVERT(NVARCHAR(28), T1.FClsID) + '*') + T1.FObjID
 FROM AIS_GLObj T1 LEFT JOIN AIS_GLObj T2 ON T1.FClsID = T2.FClsID AND T1.FParentID = T2.FObjID
 WHERE T1.FLevel > 1 AND T1.FObjID <> '*'
 SET @Pass = @Pass + 1
END)sql");
    // The step stops here on a failure, so the entry says why.
    const QString project = QStringLiteral("检查校正核算项目信息");
    QString error;
    // Returns 0 on success; on failure it returns 2 after writing a log entry.
    if (kit.execute(sql, error)) return 0;
    WriteUpgradeLog(project, QStringLiteral("发生错误：") + error, QString(), 2);
    return 2;
}

int clsBaseSys::UpgradeBusinessUnits(StepKit &kit) {
    QString error;
    // Besides being counted, the result is only passed on to the tree builder.
    auto units = kit.data().GetRs(kit.connectString(), BusinessUnitsQuery(), true, error);
    if (!units || units->RecordCount() == 0) {
        // The later lookups of items by code still go through the column:
        // one left unfilled would find none of them.
        QString indexError;
        if (IndexItemCodes(kit.data(), kit.connectString(), indexError)) return 0;
        WriteUpgradeLog(kProject,
                        QStringLiteral("发生错误：为AIS_GLObj写入不带点的代码（FObjCodeNoDots）时发生错误：") +
                            indexError,
                        QString(), 2);
        return 2;
    }
    const int unitCount = units->RecordCount();

    PnwDictionary customerKeys;
    PnwDictionary supplierKeys;
    // Fills the two key dictionaries that BuildBusinessUnitTreeData receives together with the
    // units. That builder decides which tree each unit goes to.
    SortUsedBusinessUnits(kit.data(), kit.connectString(), customerKeys, supplierKeys);

    PnwList customerTree, supplierTree, undecided;
    QStringList detached;
    // detached collects the units the builder moved to the top level. They are reported as a
    // warning only after both kinds have been inserted successfully.
    BuildBusinessUnitTreeData(&*units, customerTree, supplierTree, undecided, customerKeys, supplierKeys, &detached);

    PnwList customers, suppliers;
    QString warning;
    // With no undecided units, the operator is not asked. Otherwise the operator's lists come
    // first, and units the trees decided are appended only where their FObjID is not already
    // chosen, so the operator's placement of a unit stands.
    if (undecided.Count() == 0) {
        appendMissing(customers, customerTree);
        appendMissing(suppliers, supplierTree);
    } else {
        // The hook's lists and warning are taken as they are. The warning is appended to the
        // summary entry later.
        BusinessUnitChoice choice = BusinessUnitAskerHook()(undecided);
        customers = choice.customers;
        suppliers = choice.suppliers;
        warning = choice.warning;
        appendMissing(customers, customerTree);
        appendMissing(suppliers, supplierTree);
    }

    DetailTable detail(QStringLiteral("往来单位列表"),
                       {g_SourceEdition + QStringLiteral("代码"), QStringLiteral("代码"), QStringLiteral("名称"),
                        QStringLiteral("性质")});
    QString errorText;
    // Both kinds are always attempted, even when the customers fail, and they share one errorText.
    // A single failure entry can therefore cover both kinds.
    const int customerResult = InsertBusinessUnits(kit, customers, 0, errorText, &detail);
    const int supplierResult = InsertBusinessUnits(kit, suppliers, 1, errorText, &detail);
    if (customerResult == 2 || supplierResult == 2) {
        WriteUpgradeLog(kProject, QStringLiteral("升级失败，原因：") + kCrLf + errorText, QString(), 2);
        return 2;
    }
    // Reached only when both kinds succeeded. This warning raises the step's result to 1.
    if (!detached.isEmpty())
        WriteUpgradeLog(kProject,
                        QStringLiteral("以下往来单位的上级单位不存在，已作为顶级单位升级：") +
                            detached.join(QStringLiteral("、")),
                        QString(), 1);
    // unitCount is every unit the query returned, not the number inserted: units skipped as
    // already mapped count too.
    QString description = QStringLiteral("升级往来单位数目：") + QString::number(unitCount);
    if (!warning.isEmpty()) description += kCrLf + QStringLiteral("\r") + warning;
    // The result is 0 only when there is no warning and no detached unit. The summary entry's own
    // level depends on the operator's warning alone.
    const int status = (warning.isEmpty() && detached.isEmpty()) ? 0 : 1;
    WriteUpgradeLog(kProject, description, QStringLiteral("详细日志"), warning.isEmpty() ? 0 : 1, detail.packed());
    return status;
}
