// Custom item classes: each source class above 3 becomes a new item class
// of the target (3001, 3002, ...) with its own t_ItemDetail column, its
// property table "t_Item_" + ID described in t_ItemPropDesc, its rights
// rows, its items with their hierarchy and numbers, and the property
// values; all of one class in one transaction.
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/StepKit.h"

#include <QList>

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/TwinCodes.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// Converts each source item class into a target item class: UpgradeCustomItems calls
// upgradeCustomItemClass once per AIS_GLCls row. For one class, the target is first read for the
// new class id, the id base and the depth of the hierarchy, and propertiesOf maps the staged
// columns to property kinds. propertyTable, rightsBatch, twinPropertiesOf and itemsBatch then
// build statements that are joined and run as one batch. That batch needs its order: the class row
// and property table come before the items, items before their property rows, parents before
// numbers. numberOf throws on a failed read, and upgradeCustomItemClass turns that into result 2.
QString text(const QVariant &value) { return PnwConvert::ToText(value, QString()); }

// A value read from the target that must be a whole number.
int numberOf(StepKit &kit, const QString &sql, int whenNull) {
    QString error;
    // The query result is checked before any field is read: a null recordset throws with the
    // driver's error text.
    auto rs = kit.data().GetRs(kit.connectString(), sql, true, error);
    if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys.UpgradeCustomItemClass"), error);
    // No row, or a NULL first column (as MAX over no rows gives), yields the caller's fallback
    // instead of failing.
    if (rs->Eof() || rs->Fields(0).Value.isNull()) return whenNull;
    int value = 0;
    // A value that ToLong cannot turn into a whole number is an error, not a zero, and the message
    // carries the query that gave it.
    if (!ToLong(rs->Fields(0).Value, value))
        throw PnwError(-1, QStringLiteral("clsBaseSys.UpgradeCustomItemClass"), QStringLiteral("无效的数值：") + sql);
    return value;
}

// One staged column that a property kind can hold, with what its target column is made of.
struct Property {
    QString column;  // the source column
    // The SQL type text used in CREATE TABLE for the property's F_ column.
    QString definition;
    // The code written to both FDataType and FActualType of the property's t_ItemPropDesc row:
    // 200, 3, 5 or 135 as nearestKind chooses.
    int typeCode;
    // The size written to FPrecision and FActualSize: the varchar length for text, 0 for the other
    // kinds.
    int size;
};

// The staged columns split into those that become properties, kept in server column order, and
// those that do not.
struct Properties {
    QList<Property> kept;
    QStringList dropped;  // source columns no kind can hold
};

// Builds a nullable VARCHAR of the given length; the length is bound through SqlText.
QString varcharDefinition(int length) { return SqlText("VARCHAR({length}) NULL").arg("length", length).str(); }

// The property kind nearest to a staged column's type: text, whole number,
// number or date; false when none can hold it (pictures and other binary
// data). Jet Byte, Integer, Long and Yes/No come staged as tinyint,
// smallint, int and bit; Single, Double, Currency and Decimal as real,
// float, money and decimal; Text as nvarchar and Memo as ntext.
bool nearestKind(int xtype, int length, Property &p) {
    // Fills all three of definition, typeCode and size on success; on false p is left as it came
    // in, so only its column name is used.
    switch (xtype) {
    // For example, a stored length of 100 becomes VARCHAR(100 / 2 = 50) with size 50.
    case 231:  // nvarchar: length counts bytes
        p.definition = varcharDefinition(length / 2), p.typeCode = 200, p.size = length / 2;
        return true;
    case 167:  // varchar
        p.definition = varcharDefinition(length), p.typeCode = 200, p.size = length;
        return true;
    // Both long text types map to VARCHAR(8000), the cap this code treats as the varchar maximum.
    case 99:  // ntext and text (a Memo): the longest varchar there is
    case 35: p.definition = QStringLiteral("VARCHAR(8000) NULL"), p.typeCode = 200, p.size = 8000; return true;
    // The five integer and yes/no types named above all become an INT property.
    case 56:
    case 52:
    case 48:
    case 104:
    case 127: p.definition = QStringLiteral("INT"), p.typeCode = 3, p.size = 0; return true;
    // The five approximate, money and decimal types all become FLOAT.
    case 62:
    case 59:
    case 60:
    case 106:
    case 108: p.definition = QStringLiteral("FLOAT"), p.typeCode = 5, p.size = 0; return true;
    // The two date types become DATETIME.
    case 61:
    case 58: p.definition = QStringLiteral("DATETIME"), p.typeCode = 135, p.size = 0; return true;
    // Any other code, including the 0 left when FType could not be read, drops the column.
    default: return false;
    }
}

// The property columns of the source table in the server's order, each
// given the kind nearest to its type.
Properties propertiesOf(StepKit &kit, const QString &sourceTable) {
    QString error;
    // Reads the table's columns from sysobjects and syscolumns, leaving out the key, code and
    // mapping columns and the staged row-number column, which are not properties.
    auto rs = kit.data().GetRs(
        kit.connectString(),
        SqlText("SELECT T2.name AS FName, T2.xtype AS FType, T2.length AS FLength "
                "FROM sysobjects T1 INNER JOIN syscolumns T2 ON T1.id = T2.id "
                "WHERE T1.name = {table} AND T2.name NOT IN ('FClsID', 'FObjID', 'FZ8InterID', {rowColumn}) "
                "ORDER BY T2.colid")
            .arg("table", sourceTable)
            .arg("rowColumn", StagedRowColumn())
            .str(),
        true, error);
    if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys.UpgradeCustomItemClass"), error);
    Properties properties;
    // Each column lands in exactly one of kept or dropped.
    for (; !rs->Eof(); rs->MoveNext()) {
        int type = 0, length = 0;
        // A failed conversion leaves type or length at 0 rather than throwing.
        ToLong(rs->value(QStringLiteral("FType")), type);
        ToLong(rs->value(QStringLiteral("FLength")), length);
        // The name is set first so a dropped column can still be reported by name.
        Property p{text(rs->value(QStringLiteral("FName"))), QString(), 0, 0};
        if (nearestKind(type, length, p))
            properties.kept.append(p);
        else
            properties.dropped.append(p.column);
    }
    return properties;
}

// The rights of a class: findex, mask, use, and the names and descriptions.
struct AccessType {
    // findex is the right's position; mask and use go to FAccessMask and FAccessUse.
    int index, mask, use;
    const char *name, *description, *nameCht, *nameEn, *descriptionCht, *descriptionEn;
};
// Twelve rights with indexes 0 to 11, matching the 0..11 loop in rightsBatch. Each mask is a
// single power of two; some use values are sums of other masks, e.g. 3145728 = 1048576 + 2097152
// (rows 2 and 3) and 7471104 adds 4194304 and 131072 (rows 5 and 4).
const AccessType kAccessTypes[] = {
    {0, 262144, 0, "查看权限", "用户可读取该对象安全信息", "查看許可權", "View Authority", "用戶可讀取該物件安全資訊",
     "User can read security info. of user"},
    {1, 524288, 262144, "修改权限", "用户可修改该对象安全信息", "修改許可權", "Edit Auth", "用戶可修改該物件安全資訊",
     "User can edit security info."},
    {2, 1048576, 0, "查看", "可查看信息", "查看", "View", "可查看資訊", ""},
    {3, 2097152, 1048576, "详细信息", "可查看详细信息", "詳細資訊", "Details", "可查看詳細資訊", "<Not Matched>"},
    {4, 131072, 3145728, "新增", "可新增", "新增", "New", "可新增", ""},
    {5, 4194304, 3145728, "修改", "可修改设置", "修改", "Edit", "可修改設置", ""},
    {6, 65536, 3145728, "删除", "可删除", "刪除", "Delete", "可刪除", ""},
    {7, 16777216, 7471104, "引入", "用户引入信息", "引入", "Import", "用戶引入資訊", ""},
    {8, 8388608, 3145728, "引出", "用户引出信息", "引出", "Export", "用戶引出資訊", ""},
    {9, 33554432, 3145728, "打印", "用户打印信息", "列印", "Print", "用戶列印資訊", ""},
    {10, 67108864, 3145728, "审核", "用户审核信息", "審核", "Check", "用戶審核資訊", ""},
    {11, 134217728, 3145728, "反审核", "用户反审核信息", "反審核", "Uncheck", "用戶反審核資訊", ""},
};

// The property table of a class ("t_Item_" + its id) and the description of
// its columns; targetFields and sourceFields get the columns to copy.
QStringList propertyTable(int classID, const QString &propTable, const Properties &properties, QString &targetFields,
                          QString &sourceFields) {
    // The table starts with the item key and a help-code column that nothing here fills.
    QString create =
        SqlText("CREATE TABLE {table} (FItemID INT NOT NULL, FHelpCode varchar(20)").raw("table", propTable).str();
    QStringList descriptions;
    // Property ids, and with them column names, count up from 101 in kept order: with two kept
    // properties the columns are F_101 and F_102.
    int propID = 101;
    for (const Property &p : properties.kept) {
        // The target column is named from the property id, not from the source column, so odd
        // source names never reach the DDL.
        const QString column = QStringLiteral("F_") + QString::number(propID);
        create += SqlText(", {column} {definition}").raw("column", column).raw("definition", p.definition).str();
        // One description row per column, with the source column's name as its display name in all
        // three languages and on the same page.
        descriptions << SqlText("INSERT INTO t_ItemPropDesc (FItemClassID, FPropID, FName, FSQLColumnName, "
                                "FDataType, FActualType, FPrecision, FActualSize, FScale, FBrNo, FSearch, "
                                "FViewMask, FPageName, FName_CHT, FName_EN, FPageName_CHT, FPageName_EN) "
                                "VALUES ({cls}, {prop}, {name}, {column}, {type}, {type}, {size}, {size}, 0, "
                                "'0         ', 0, 0, N'1.基本资料', {name}, {name}, N'1.基本資料', "
                                "N'1. Basic Data')")
                            .arg("cls", classID)
                            .arg("prop", propID)
                            .arg("name", p.column)
                            .arg("column", column)
                            .arg("type", p.typeCode)
                            .arg("size", p.size)
                            .str();
        // Both field lists start with a comma so they can follow FItemID directly, and grow in the
        // same loop so the nth target column takes the nth source column: ",F_101,F_102" against
        // ",T2." + SqlName of each.
        targetFields += QStringLiteral(",") + column;
        sourceFields += QStringLiteral(",T2.") + SqlName(p.column);
        ++propID;
    }
    // The row-version column and the clustered key on FItemID close the CREATE statement.
    create += SqlText(", FModifyTime TIMESTAMP NULL, CONSTRAINT PK_{table} PRIMARY KEY CLUSTERED (FItemID))")
                  .raw("table", propTable)
                  .str();
    // The CREATE statement is first so the description rows follow it in the batch.
    return QStringList{create} << descriptions;
}

// The class as an object of the rights system: its type row, the rights of
// the two built-in groups and its access kinds.
QStringList rightsBatch(int classID, const QString &written) {
    // 27 statements in all: one type row, 2 rights for group 1, 12 for group 2 and 12 access
    // types.
    QStringList batch;
    batch << SqlText("INSERT INTO t_ObjectType (FObjectType, FObjectID, FName, FName_cht, FName_en, FDescription, "
                     "FDescription_cht, FDescription_en) VALUES (3, {id}, {name}, {name}, {name}, NULL, '', '')")
                 .arg("id", classID)
                 .arg("name", written)
                 .str();
    // Group 1 is given only indexes 2 and 3.
    for (int index : {2, 3})
        batch << SqlText("INSERT INTO t_objectaccess (FGroupID, FObjectType, FObjectID, FIndex) VALUES (1, 3, "
                         "{FObjectID}, {FIndex})")
                     .arg("FObjectID", classID)
                     .arg("FIndex", index)
                     .str();
    // Group 2 is given all twelve indexes.
    for (int index = 0; index <= 11; ++index)
        batch << SqlText("INSERT INTO t_objectaccess (FGroupID, FObjectType, FObjectID, FIndex) VALUES (2, 3, "
                         "{FObjectID}, {FIndex})")
                     .arg("FObjectID", classID)
                     .arg("FIndex", index)
                     .str();
    // Each right becomes one t_ObjectAccessType row of the class; the texts are stored as UTF-8
    // and bound as strings.
    for (const AccessType &a : kAccessTypes)
        batch << SqlText("INSERT INTO t_ObjectAccessType (FObjectType, FObjectID, FIndex, FAccessMask, FAccessUse, "
                         "FName, FDescription, FName_cht, FName_en, FDescription_cht, FDescription_en) "
                         "VALUES (3, {id}, {index}, {mask}, {use}, {n}, {d}, {nc}, {ne}, {dc}, {de})")
                     .arg("id", classID)
                     .arg("index", a.index)
                     .arg("mask", a.mask)
                     .arg("use", a.use)
                     .arg("n", QString::fromUtf8(a.name))
                     .arg("d", QString::fromUtf8(a.description))
                     .arg("nc", QString::fromUtf8(a.nameCht))
                     .arg("ne", QString::fromUtf8(a.nameEn))
                     .arg("dc", QString::fromUtf8(a.descriptionCht))
                     .arg("de", QString::fromUtf8(a.descriptionEn))
                     .str();
    return batch;
}

// The property rows of items whose codes have twins the server calls equal
// (among the items or in the property table), which the join by code would
// give the rows of every spelling: each such item takes the row spelled as
// its own code, else the first the server finds. The items it covers, and
// the statements that insert their rows once the items are made.
struct TwinProperties {
    // Target item ids (FInterID + base) whose property rows are handled here; itemsBatch keeps
    // them out of its join by code.
    QStringList items;
    // One INSERT per spelling that found a staged row, to run after the items exist.
    QStringList statements;
};

// Runs its queries now, before the class batch, but its statements only work once that batch has
// created the items and the property table.
TwinProperties twinPropertiesOf(StepKit &kit, int sourceClass, int base, const QString &propTable,
                                const QString &sourceTable, const QString &targetFields, const QString &sourceFields) {
    // Codes are compared with their dots removed, as they are stored in FNumber.
    const QString code = QStringLiteral("REPLACE(FObjID,'.','')");
    // The class's item records, leaving out the '*' row that itemsBatch also skips.
    const QString items = SqlText("FClsID = {cls} AND FObjID <> '*'").arg("cls", sourceClass).str();
    QStringList spellings;
    // Gathers every spelling from the twin groups of both the item records and the staged property
    // table, each once.
    for (const auto &[table, where] :
         {std::pair{QStringLiteral("AIS_GLObj"), items}, std::pair{SqlName(sourceTable), QString()}})
        for (const QStringList &group :
             TwinCodes(kit.data(), kit.connectString(), table, code, where.isEmpty() ? QStringLiteral("1 = 1") : where))
            for (const QString &spelling : group)
                if (!spellings.contains(spelling)) spellings << spelling;
    TwinProperties twins;
    // With no twins nothing else is done, staged rows are not numbered and the join by code covers
    // every item.
    if (spellings.isEmpty()) return twins;
    // The staged rows are numbered only when some row has to be picked by its number.
    NumberStagedRows(kit.data(), kit.connectString(), sourceTable);
    for (const QString &spelling : std::as_const(spellings)) {
        // The items whose code is exactly this spelling; a spelling found only in the property
        // table has none and is passed over.
        const QStringList spelled =
            ValuesSpelled(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"),
                          SqlText("FInterID + {base}").arg("base", base).str(), code, items, spelling);
        // Such items are not listed, so the join by code still covers them.
        if (spelled.isEmpty()) continue;
        twins.items << spelled;
        // The staged row spelled exactly like the items' code; an empty result gives value(0) as
        // 0.
        int row = ValuesSpelled(kit.data(), kit.connectString(), SqlName(sourceTable), StagedRowColumn(), code,
                                QStringLiteral("1 = 1"), spelling)
                      .value(0)
                      .toInt();
        // Otherwise the lowest-numbered staged row whose code the server calls equal, i.e. the
        // first it finds.
        if (row == 0)
            row = numberOf(kit,
                           SqlText("SELECT MIN({row}) FROM {table} WHERE {code} = {spelling}")
                               .raw("row", StagedRowColumn())
                               .raw("table", SqlName(sourceTable))
                               .raw("code", code)
                               .arg("spelling", spelling)
                               .str(),
                           0);
        // With no matching staged row the items stay listed in items but get no statement, so they
        // receive no property row.
        if (row == 0) continue;
        // Joins the listed items to that single staged row by number, not by code, so each gets
        // one row; detail items only, and none that already have a row.
        twins.statements << SqlText(
                                "INSERT INTO {table} (FItemID{targetFields}) SELECT T1.FItemID{sourceFields} FROM "
                                "T_Item T1 INNER JOIN {sourceTable} T2 ON T2.{rowColumn} = {row} WHERE T1.FItemID "
                                "IN ({items}) AND T1.FDetail = 1 AND T1.FItemID NOT IN (SELECT FItemID FROM {table})")
                                .raw("table", propTable)
                                .raw("targetFields", targetFields)
                                .raw("sourceFields", sourceFields)
                                .raw("sourceTable", SqlName(sourceTable))
                                .raw("rowColumn", StagedRowColumn())
                                .arg("row", row)
                                .raw("items", spelled.join(QLatin1Char(',')))
                                .str();
    }
    // items may hold ids with no statement, as above.
    return twins;
}

// The class's items with their ids above base, their parents and their
// numbers through every level, and the property values of its detail items
// (those of twins' items as twins says).
QStringList itemsBatch(int classID, int sourceClass, int base, int levels, const QString &propTable,
                       const QString &sourceTable, const QString &targetFields, const QString &sourceFields,
                       const TwinProperties &twins) {
    // The statements run in this order: items with explicit ids, the source mapping, the id
    // counter, property rows, parents, then numbers.
    QStringList batch;
    batch << QStringLiteral("SET IDENTITY_INSERT T_Item ON")
          << SqlText("INSERT INTO T_Item (FDeleted, FDetail, FLevel, FParentID, FName, FNumber, FItemClassID, "
                     "FItemID) SELECT FDeleted, FDetail, FLevel, 0, ISNULL(FObjName, '0'), REPLACE(FObjID,'.',''), "
                     "{class}, FInterID + {base} FROM AIS_GLObj WHERE FClsID = {source} AND FObjID <> '*'")
                 .arg("class", classID)
                 .arg("base", base)
                 .arg("source", sourceClass)
                 .str()
          << QStringLiteral("SET IDENTITY_INSERT T_Item OFF")
          << SqlText("UPDATE AIS_GLObj SET FZ8InterID = FInterID + {base} WHERE FClsID = {source} AND FObjID <> '*'")
                 .arg("base", base)
                 .arg("source", sourceClass)
                 .str()
          << QStringLiteral("UPDATE ICMaxNum SET FMaxNum = (SELECT MAX(FItemID) FROM T_Item) WHERE FTableName = "
                            "'T_Item' AND ISNULL(FMaxNum, 0) < (SELECT MAX(FItemID) FROM T_Item)")
          << SqlText("INSERT INTO {table} (FItemID{targetFields}) SELECT T1.FItemID{sourceFields} FROM T_Item T1 "
                     "INNER JOIN {sourceTable} T2 ON REPLACE(T2.FObjID,'.','') = T1.FNumber WHERE T1.FItemClassID = "
                     "{class} AND T1.FDetail = 1 AND T1.FItemID NOT IN (SELECT FItemID FROM {table}){notTwins}")
                 .raw("table", propTable)
                 .raw("targetFields", targetFields)
                 .raw("sourceFields", sourceFields)
                 .raw("sourceTable", SqlName(sourceTable))
                 .arg("class", classID)
                 .raw("notTwins", twins.items.isEmpty() ? QString()
                                                        : QStringLiteral(" AND T1.FItemID NOT IN (") +
                                                              twins.items.join(QLatin1Char(',')) + QLatin1Char(')'))
                 .str()
          << twins.statements
          // Each item is its own staged row (its id is that row's number):
          // a join by code would meet a twin's row too.
          << SqlText("UPDATE T1 SET T1.FParentID = ISNULL((SELECT MIN(T3.FItemID) FROM T_Item T3 WHERE "
                     "T3.FItemClassID = {class} AND T3.FNumber = REPLACE(T2.FParentID,'.','')), 0) FROM T_Item T1 "
                     "INNER JOIN AIS_GLObj T2 ON T2.FInterID + {base} = T1.FItemID AND T2.FClsID = {source} "
                     "WHERE T1.FItemClassID = {class} AND T2.FDeleted <> 1 AND T2.FParentID <> '*'")
                 .arg("class", classID)
                 .arg("base", base)
                 .arg("source", sourceClass)
                 .str();
    // Group numbers take their parents' numbers level by level, then the
    // detail items take their parents'.
    for (int level = 1; level <= levels + 1; ++level)
        batch << SqlText("UPDATE T1 SET T1.FNumber = T2.FNumber + '.' + T1.FNumber FROM T_Item T1 INNER JOIN T_Item "
                         "T2 ON T1.FParentID = T2.FItemID WHERE T1.FItemClassID = {class} AND T1.FDetail = 0 AND "
                         "T1.FLevel = {level} AND T1.FParentID <> 0")
                     .arg("class", classID)
                     .arg("level", level + 1)
                     .str();
    // Detail items need a single pass after all group numbers are final: each takes its parent's
    // full number, e.g. a parent numbered A.B gives A.B.own code.
    batch << SqlText("UPDATE T1 SET T1.FNumber = T2.FNumber + '.' + T1.FNumber FROM T_Item T1 INNER JOIN T_Item T2 ON "
                     "T1.FParentID = T2.FItemID WHERE T1.FItemClassID = {class} AND T1.FDetail = 1 AND "
                     "T1.FParentID <> 0")
                 .arg("class", classID)
                 .str();
    // The level loop above runs levels + 1 times, for FLevel 2 through levels + 2, each pass
    // reading parent numbers the previous pass already extended, so parents are always done before
    // their children.
    return batch;
}

int upgradeCustomItemClass(StepKit &kit, int sourceClass, const QString &className, const QString &tableName) {
    // The project name of every log entry for this class.
    const QString project = QStringLiteral("核算项目-") + className;
    try {
        QString error;
        // Looks for a target class with the same name; when one exists the new class is written as
        // name + "_" + g_SourceEdition.
        auto same = kit.data().GetRs(
            kit.connectString(),
            SqlText("SELECT FItemClassID FROM t_ItemClass WHERE FName = {name}").arg("name", className).str(), true,
            error);
        // A failed lookup counts as no clash.
        const QString written = (same && !same->Eof()) ? className + QLatin1Char('_') + g_SourceEdition : className;
        // The items' numbering column: without it every later statement of
        // the class would fail on a column that is not there.
        if (!kit.execute(
                SqlBatch(
                    R"sql(IF NOT EXISTS(SELECT 1 FROM SYSOBJECTS t1 INNER JOIN SYSCOLUMNS t2 ON t1.id = t2.id WHERE (t1.name = 'AIS_GLObj') AND (t2.name = 'FInterID'))
ALTER TABLE AIS_GLObj ADD FInterID INT IDENTITY (1, 1))sql"),
                error))
            throw PnwError(-1, QStringLiteral("clsBaseSys.UpgradeCustomItems"),
                           QStringLiteral("为AIS_GLObj增加列FInterID时发生错误：") + error);
        // AIS_GLCls gets its FZ8InterID column too, before the batch writes to it.
        AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_GLCls"), QStringLiteral("FZ8InterID"));

        // The next class id at or above 3001, e.g. 3004 when 3003 is the highest; ISNULL already
        // gives 3001 with no such class.
        const int classID = numberOf(kit,
                                     QStringLiteral("SELECT ISNULL(MAX(FItemClassID),3000)+1 FROM t_ItemClass WHERE "
                                                    "FItemClassID >= 3001"),
                                     3001);
        // New item ids lie above every id in use and above the counter.
        const int counter =
            numberOf(kit, QStringLiteral("SELECT FMaxNum FROM ICMaxNum WHERE FTableName = 'T_Item'"), 0);
        // With the counter at 120 and the highest id at 150, base is 150 and the source item with
        // FInterID 1 becomes item 151.
        const int highest = numberOf(kit, QStringLiteral("SELECT MAX(FItemID) FROM T_Item"), 0);
        // Every item id is FInterID + base, so the mapping to source rows is known before the
        // items are inserted.
        const int base = qMax(counter, highest);
        // The deepest source level sets how many numbering passes itemsBatch writes; 0 when the
        // class has no items.
        const int levels = numberOf(
            kit, SqlText("SELECT MAX(FLevel) FROM AIS_GLObj WHERE FClsID = {cls}").arg("cls", sourceClass).str(), 0);
        // The staged property table of the class is the source table name with AIS_ in front.
        const QString sourceTable = QStringLiteral("AIS_") + tableName;
        const Properties properties = propertiesOf(kit, sourceTable);
        // The t_ItemDetail column of this class id may already be there, and adding it twice would
        // fail the batch.
        const bool hasColumn =
            numberOf(kit,
                     SqlText("SELECT COUNT(*) FROM syscolumns WHERE id = OBJECT_ID('t_ItemDetail') AND name = {col}")
                         .arg("col", ItemDetailColumn(classID))
                         .str(),
                     0) > 0;

        const QString id = QString::number(classID);
        const QString propTable = QStringLiteral("t_Item_") + id;
        QStringList batch;
        // The class row comes first; its number is the id as text and its table is t_Item_ + id.
        batch << SqlText("INSERT INTO t_ItemClass (FItemClassID, FNumber, FName, FName_cht, FName_en, FSQLTableName) "
                         "VALUES ({id}, {number}, {name}, {name}, {name}, {table})")
                     .arg("id", classID)
                     .arg("number", id)
                     .arg("name", written)
                     .arg("table", propTable)
                     .str();
        // The detail column is added, with its index, only when missing.
        if (!hasColumn)
            batch << SqlText("ALTER TABLE t_ItemDetail ADD {column} INT NOT NULL DEFAULT(0)")
                         .raw("column", ItemDetailColumn(classID))
                         .str()
                  << SqlText("CREATE INDEX ix_ItemDetail_{class} ON t_ItemDetail ({column})")
                         .raw("class", id)
                         .raw("column", ItemDetailColumn(classID))
                         .str();
        QString targetFields, sourceFields;
        // The field lists filled here are what twinPropertiesOf and itemsBatch copy with.
        batch << propertyTable(classID, propTable, properties, targetFields, sourceFields);
        // Records the new class id on the source class row.
        batch << SqlText("UPDATE AIS_GLCls SET FZ8InterID = {id} WHERE FObjTableName = {table}")
                     .arg("id", classID)
                     .arg("table", tableName)
                     .str();
        batch << rightsBatch(classID, written);
        // Must be called after propertyTable has filled targetFields and sourceFields.
        const TwinProperties twins =
            twinPropertiesOf(kit, sourceClass, base, propTable, sourceTable, targetFields, sourceFields);
        batch << itemsBatch(classID, sourceClass, base, levels, propTable, sourceTable, targetFields, sourceFields,
                            twins);
        // All statements, CRLF-joined, go to the server in one execute, so a failure of any one
        // stops the class.
        const QString sql = batch.join(kCrLf);
        // On failure the error and the failing statement are logged and 2 is returned before any
        // count or listing.
        if (!kit.execute(sql, error)) {
            WriteUpgradeLog(project, QStringLiteral("错误：") + error + kCrLf + FailedStatement(sql), QString(), 2);
            return 2;
        }

        // Counts the source items, without the '*' row, for the summary entry.
        const int count =
            numberOf(kit,
                     SqlText("SELECT COUNT(*) AS FRowCount FROM AIS_GLObj WHERE FClsID = {cls} AND FObjID <> '*'")
                         .arg("cls", sourceClass)
                         .str(),
                     0);
        // The listing of codes and names attached to the summary entry, in full-path order.
        DetailTable table(className, {QStringLiteral("代码"), QStringLiteral("名称")});
        auto rs = kit.data().GetRs(kit.connectString(),
                                   SqlText(SqlBatch(R"sql( SELECT FObjID, FObjName FROM AIS_GLObj 
 WHERE FClsID = {cls} AND FObjID <> '*' 
 ORDER BY FFullPath )sql"))
                                       .arg("cls", sourceClass)
                                       .str(),
                                   true, error);
        // If the listing query fails the summary is still written, with an empty table.
        if (rs)
            for (; !rs->Eof(); rs->MoveNext())
                table.add({text(rs->value(QStringLiteral("FObjID"))), text(rs->value(QStringLiteral("FObjName")))});
        // A property of a type no kind can hold is left behind, and said so.
        if (!properties.dropped.isEmpty())
            WriteUpgradeLog(project,
                            QStringLiteral("以下属性的数据类型无法转换，其数据未升级：") +
                                properties.dropped.join(QStringLiteral("、")),
                            QString(), 1);
        WriteUpgradeLog(project, project + QStringLiteral("数目：") + QString::number(count),
                        QStringLiteral("详细日志"), 0, table.packed());
        // 0 when every property was kept, 1 when some were left behind; the class itself was
        // converted either way.
        return properties.dropped.isEmpty() ? 0 : 1;
    } catch (const std::exception &e) {
        // Caught here to name the class that failed in the entry's project.
        LogRaised(project, e);
        return 2;
    }
}

}  // namespace

// Returns the worst class result: 0, 1 or 2.
int clsBaseSys::UpgradeCustomItems(StepKit &kit) {
    QString error;
    auto rs = kit.data().GetRs(
        kit.connectString(), QStringLiteral(" SELECT FClsID, FClsName, FObjTableName FROM AIS_GLCls WHERE FClsID > 3 "),
        true, error);
    // Failing to read the class list throws to the caller instead of returning 2.
    if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys.UpgradeCustomItems"), error);
    int result = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        int sourceClass = 0;
        const QVariant name = rs->value(QStringLiteral("FClsName"));
        const QVariant table = rs->value(QStringLiteral("FObjTableName"));
        // A row with an unreadable id or a NULL name or table stops the whole step with 2, leaving
        // later classes unconverted.
        if (!ToLong(rs->value(QStringLiteral("FClsID")), sourceClass) || name.isNull() || table.isNull()) return 2;
        // 1: converted, with properties left behind.
        const int classResult = upgradeCustomItemClass(kit, sourceClass, name.toString(), table.toString());
        // The first failed class ends the loop; classes already converted stay converted.
        if (classResult == 2) return 2;
        // Otherwise 1 from any class survives even when later classes return 0.
        result = qMax(result, classResult);
    }
    return result;
}
