/*
 * Keeps the link between staged source rows and their new target IDs in the columns FZ8InterID and
 * FZ8InterID_2 of the staging tables. It adds these columns, writes an ID by integer key, text
 * key, item code or voucher, and reads it back. Reads go through ReadLookup, and a failed write
 * raises a PnwError naming what was written and the server's message. The server also treats twin
 * spellings of a text key as equal, so the readers prefer the row spelled exactly as asked and
 * NameWriteBack narrows its writes to those rows. Item lookups use the dotless code column that
 * IndexItemCodes creates, and work the code out per row when that column is missing.
 */
#include "upgrade/common/IdentityMapping.h"

#include <exception>
#include <optional>
#include <utility>

#include "foundation/SqlText.h"
#include "foundation/clsDataInfo.h"
#include "platform/PnwError.h"
#include "foundation/ErrorText.h"
#include "upgrade/common/LookupFailure.h"
#include "upgrade/common/TwinCodes.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// The server's error for a column name it does not know.
constexpr int kInvalidColumn = 207;

// second selects FZ8InterID_2 instead of FZ8InterID; the item routines use it for a business
// unit's supplier mapping.
QString mappingColumn(bool second) { return second ? QStringLiteral("FZ8InterID_2") : QStringLiteral("FZ8InterID"); }

// keyText names the row in a failure ("FExpID = 3").
QString getByWhere(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName, const QString &where,
                   const QString &keyText, bool second, const QString &source) {
    // where is pasted in raw, so it must carry its own WHERE keyword and values already quoted, as
    // GetZ8InterIDByID builds it.
    const QString sql = SqlText("SELECT {column}\r\n FROM {table}\r\n{where}")
                            .raw("column", mappingColumn(second))
                            .raw("table", tableName)
                            .raw("where", where);
    ado::Recordset rs = ReadLookup(dataInfo, connectString, sql, source,
                                   QStringLiteral("读取") + tableName + QStringLiteral("的") + mappingColumn(second) +
                                       QStringLiteral("（") + keyText + QStringLiteral("）"));
    // Only the first row is read. No row gives "0", the same text as a stored 0, and a value
    // ToLong rejects also gives "0", so a caller cannot tell these cases apart.
    if (rs.Eof()) return QStringLiteral("0");
    int value = 0;
    return ToLong(rs.Fields(0).Value, value) ? QString::number(value) : QStringLiteral("0");
}

// Runs a write of the mappings; raises with what was written and the
// server's cause when it fails.
void write(clsDataInfo &dataInfo, const QString &connectString, const QString &sql, const QString &what) {
    QString error;
    // Every failed statement becomes a PnwError with number -1 and source IdentityMapping, so the
    // writers below have no result to check.
    if (!dataInfo.ExecuteSQL(connectString, sql, error))
        throw PnwError(-1, QStringLiteral("IdentityMapping"), what + QStringLiteral("时发生错误：") + error);
}

// Builds the failure text for a mapping write from its parts; for example, table T, column
// FZ8InterID, key column FExpID and key 3 give a text naming T, FZ8InterID and "FExpID = 3".
QString mappingOf(const QString &table, const QString &column, const QString &keyColumn, const QString &key) {
    return QStringLiteral("写入") + table + QStringLiteral("的") + column + QStringLiteral("（") + keyColumn +
           QStringLiteral(" = ") + key + QStringLiteral("）");
}

// "凭证（<period>期 <group>字第<number>号）"
QString voucherOf(int period, const QString &group, int number) {
    // Builds the voucher part of a failure text from period, group and number, so that a failed
    // write points to one voucher.
    return QStringLiteral("凭证（") + QString::number(period) + QStringLiteral("期 ") + group + QStringLiteral("字第") +
           QString::number(number) + QStringLiteral("号）");
}

// Holds each staged item's FObjID without its dots, so a lookup can use an index instead of
// evaluating REPLACE on every row; IndexItemCodes adds and fills it.
const QString kCodeColumn = QStringLiteral("FObjCodeNoDots");

// The rows of the item: by the indexed code column, or (indexed false) by
// the code worked out of every staged row's FObjID. Both choose the same
// first row: equal codes come in the table's order either way.
QString objWhere(const QString &objID, bool businessUnit, int itemClass, bool indexed = true) {
    // Dots are stripped to match the dotless code, so "01.02" looks for "0102". A business unit is
    // always looked up among the FClsID = 1 rows, and itemClass is then ignored.
    QString code = objID;
    code.remove(QLatin1Char('.'));
    return SqlText(businessUnit ? " WHERE {column} = {code} AND FClsID = 1 "
                                : " WHERE {column} = {code} AND FClsID = {FClsID}")
        .raw("column", indexed ? kCodeColumn : QStringLiteral("REPLACE(FObjID,'.','')"))
        .arg("code", SqlEmptyIfNull(code))
        .arg("FClsID", itemClass);
}

}  // namespace

QString ItemCodeColumn() { return kCodeColumn; }

// Runs three statements in order and stops at the first failure, with error set. It adds the
// column when absent, refills it for every row, and creates the index when absent. The column must
// exist before the UPDATE and the index can run. The UPDATE runs on every call, so rows staged
// since an earlier run also get their code.
bool IndexItemCodes(clsDataInfo &dataInfo, const QString &connectString, QString &error) {
    const QString add =
        SqlText(
            SqlBatch(
                R"sql(IF NOT EXISTS(SELECT 1 FROM sysobjects T1 INNER JOIN syscolumns T2 ON T1.ID = T2.ID WHERE T1.Name = 'AIS_GLObj' AND T2.Name = '{column}')
 ALTER TABLE AIS_GLObj ADD {column} NVARCHAR(255))sql"))
            .raw("column", kCodeColumn);
    if (!dataInfo.ExecuteSQL(connectString, add, error)) return false;
    if (!dataInfo.ExecuteSQL(
            connectString, SqlText("UPDATE AIS_GLObj SET {column} = REPLACE(FObjID,'.','')").raw("column", kCodeColumn),
            error))
        return false;
    // Made once: an earlier run of the phase (the data check) leaves it.
    return dataInfo.ExecuteSQL(
        connectString,
        SqlText(
            SqlBatch(
                R"sql(IF NOT EXISTS(SELECT 1 FROM sysindexes WHERE id = OBJECT_ID('AIS_GLObj') AND name = 'ix_AIS_GLObj_CodeNoDots')
 CREATE INDEX ix_AIS_GLObj_CodeNoDots ON AIS_GLObj ({column}, FClsID))sql"))
            .raw("column", kCodeColumn),
        error);
}

// The column is added only when sysobjects and syscolumns show the table lacks it, so a second
// call changes nothing. The names go in twice: quoted as text for the catalog test, and raw as
// identifiers for ALTER TABLE.
void AddInterIDColumn(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                      const QString &columnName) {
    const QString sql =
        SqlText("IF NOT EXISTS(SELECT 1 FROM sysobjects T1 INNER JOIN syscolumns T2 ON T1.ID = T2.ID \r\n"
                " WHERE T1.Name = {tableName} AND T2.Name = {columnName})\r\n"
                " ALTER TABLE {table} ADD {column} INTEGER \r\n")
            .text("tableName", tableName)
            .text("columnName", columnName)
            .raw("table", tableName)
            .raw("column", columnName);
    write(dataInfo, connectString, sql, QStringLiteral("为") + tableName + QStringLiteral("增加列") + columnName);
}

// Every row whose integer keyColumn equals key gets newID in the chosen mapping column.
void SetZ8InterIDByID(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                      const QString &keyColumn, int key, int newID, bool second) {
    const QString sql = SqlText(" UPDATE {table}\r\n SET {column} = {newID}\r\n WHERE {keyColumn} = {key}")
                            .raw("table", tableName)
                            .raw("column", mappingColumn(second))
                            .arg("newID", newID)
                            .raw("keyColumn", keyColumn)
                            .arg("key", key);
    write(dataInfo, connectString, sql, mappingOf(tableName, mappingColumn(second), keyColumn, QString::number(key)));
}

// The server's text comparison decides which rows match, so rows whose key is a twin spelling
// (other case, width or trailing blanks) get newID as well; NameWriteBack avoids this where twins
// are staged.
void MergeZ8InterIDByName(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                          const QString &keyColumn, const QString &key, int newID, bool second) {
    const QString sql = SqlText(" UPDATE {table}\r\n SET {column} = {newID}\r\n WHERE {keyColumn} = {key}")
                            .raw("table", tableName)
                            .raw("column", mappingColumn(second))
                            .arg("newID", newID)
                            .raw("keyColumn", keyColumn)
                            .text("key", SqlEmptyIfNull(key));
    write(dataInfo, connectString, sql, mappingOf(tableName, mappingColumn(second), keyColumn, key));
}

// Collects every spelling of every twin group over all staged rows ("1 = 1") once, so set can
// decide with a set lookup whether a key needs the row-by-row write.
NameWriteBack::NameWriteBack(clsDataInfo &dataInfo, QString connectString, QString tableName, QString keyColumn)
    : m_dataInfo(dataInfo), m_connectString(std::move(connectString)), m_table(std::move(tableName)),
      m_keyColumn(std::move(keyColumn)) {
    for (const QStringList &spellings :
         TwinCodes(m_dataInfo, m_connectString, m_table, m_keyColumn, QStringLiteral("1 = 1")))
        for (const QString &spelling : spellings) m_twinSpellings.insert(spelling);
}

void NameWriteBack::set(const QString &key, int newID, bool second) {
    // The server calls a twin (case, width, trailing blanks) equal: only a
    // key staged beside one needs its rows told apart, by their numbers.
    if (!m_twinSpellings.contains(key)) {
        MergeZ8InterIDByName(m_dataInfo, m_connectString, m_table, m_keyColumn, key, newID, second);
        return;
    }
    // Staged rows are numbered at most once per object, on the first twin key; later twin keys
    // reuse those numbers.
    if (!m_numbered) NumberStagedRows(m_dataInfo, m_connectString, m_table);
    m_numbered = true;
    // These are the row numbers of the rows spelled exactly as key. They become the IN list, so a
    // twin spelled another way keeps its own mapping.
    const QStringList rows = ValuesSpelled(m_dataInfo, m_connectString, m_table, StagedRowColumn(), m_keyColumn,
                                           QStringLiteral("1 = 1"), key);
    write(m_dataInfo, m_connectString,
          SqlText(" UPDATE {table}\r\n SET {column} = {newID}\r\n WHERE {row} IN ({rows})")
              .raw("table", m_table)
              .raw("column", mappingColumn(second))
              .arg("newID", newID)
              .raw("row", StagedRowColumn())
              .raw("rows", rows.join(u',')),
          mappingOf(m_table, mappingColumn(second), m_keyColumn, key));
}

// Returns the mapping as text, with "0" when no row has the key or the value is no number.
QString GetZ8InterIDByID(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                         const QString &keyColumn, int key, bool second) {
    return getByWhere(dataInfo, connectString, tableName,
                      SqlText(" WHERE {keyColumn} = {key}").raw("keyColumn", keyColumn).arg("key", key),
                      keyColumn + QStringLiteral(" = ") + QString::number(key), second,
                      QStringLiteral("modBusiness.GetZ8InterIDByID"));
}

// Unlike GetZ8InterIDByName, this keeps "no row" and "value ToLong rejects" (both nullopt) apart
// from a real number, 0 included.
std::optional<int> FindZ8InterIDByName(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                                       const QString &keyColumn, const QString &key, bool second) {
    const QString sql = SqlText("SELECT {keyColumn}, {column}\r\n FROM {table}\r\n WHERE {keyColumn} = {key}")
                            .raw("keyColumn", keyColumn)
                            .raw("column", mappingColumn(second))
                            .raw("table", tableName)
                            .arg("key", SqlEmptyIfNull(key));
    ado::Recordset rs =
        ReadLookup(dataInfo, connectString, sql, QStringLiteral("modBusiness.GetZ8InterIDByName"),
                   QStringLiteral("读取") + tableName + QStringLiteral("的") + mappingColumn(second) +
                       QStringLiteral("（") + keyColumn + QStringLiteral(" = ") + key + QStringLiteral("）"));
    // The row spelled exactly as the key, else the first the server calls
    // equal to it.
    std::optional<QVariant> chosen;
    for (; !rs.Eof(); rs.MoveNext()) {
        // An exact spelling wins and ends the walk; otherwise only the first row is kept. For
        // example, with rows "1A" then "1a" and key "1a", "1A" is taken first, then "1a" replaces
        // it and the loop stops.
        const bool exact = rs.Fields(0).Value.toString() == key;
        if (exact || !chosen) chosen = rs.Fields(1).Value;
        if (exact) break;
    }
    int value = 0;
    if (!chosen || !ToLong(*chosen, value)) return std::nullopt;
    return value;
}

// Turns "none" into "0", as GetZ8InterIDByID does.
QString GetZ8InterIDByName(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                           const QString &keyColumn, const QString &key, bool second) {
    return QString::number(FindZ8InterIDByName(dataInfo, connectString, tableName, keyColumn, key, second).value_or(0));
}

int GetObjZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int itemClass, const QString &objID, int which,
                    bool isBusinessUnit) {
    // The supplier column is read only for a business unit with which 1; any other which reads
    // FZ8InterID. The result is 0 when no row matches and -2 when the chosen value is not a number
    // ToLong accepts.
    const bool supplier = isBusinessUnit && which == 1;
    auto sql = [&](bool indexed) {
        return SqlText("SELECT {column}, {code} AS FCode\r\n FROM AIS_GLObj \r\n{where}")
            .raw("column", mappingColumn(supplier))
            .raw("code", indexed ? kCodeColumn : QStringLiteral("REPLACE(FObjID,'.','')"))
            .raw("where", objWhere(objID, isBusinessUnit, itemClass, indexed))
            .str();
    };
    const auto read = [&](bool indexed) {
        return ReadLookup(dataInfo, connectString, sql(indexed), QStringLiteral("modBusiness.GetObjZ8InterID"),
                          QStringLiteral("读取AIS_GLObj的") + mappingColumn(supplier) + QStringLiteral("（FObjID = ") +
                              objID + QStringLiteral("）"));
    };
    // The read tries the dotless code column first. Only server error 207 (unknown column) falls
    // back to computing REPLACE(FObjID,'.','') per row; any other error is raised again.
    ado::Recordset rs = [&] {
        try {
            return read(true);
        } catch (const std::exception &e) {
            // No code column (invalid column name): the staged items were not
            // indexed (yet). Any other failure is the lookup's.
            if (ErrorNumber(e) != kInvalidColumn) throw;
            return read(false);
        }
    }();
    if (rs.Eof()) return 0;
    // The server also meets the code's twins (spelled with other case,
    // width or trailing blanks): the row spelled as asked comes first.
    QString code = objID;
    code.remove(QLatin1Char('.'));
    // Starts from the first row, which is kept when no row is spelled exactly. A row whose code
    // equals the dotless objID replaces it and ends the search.
    QVariant mapped = rs.Fields(0).Value;
    for (; !rs.Eof(); rs.MoveNext())
        if (rs.Fields(1).Value.toString() == code) {
            mapped = rs.Fields(0).Value;
            break;
        }
    int value = 0;
    return ToLong(mapped, value) ? value : -2;
}

void SetObjZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int itemClass, const QString &objID,
                     int newID, int which) {
    // Item classes 1 and 8 both count as business units, so both write among the FClsID = 1 rows;
    // which 1 then writes the supplier column FZ8InterID_2.
    const bool businessUnit = itemClass == 1 || itemClass == 8;
    auto sql = [&](bool indexed) {
        return SqlText("UPDATE AIS_GLObj SET {column} = {newID}\r\n{where}")
            .raw("column", mappingColumn(businessUnit && which == 1))
            .arg("newID", newID)
            .raw("where", objWhere(objID, businessUnit, itemClass, indexed))
            .str();
    };
    // Without the code column (the staged items not indexed yet) by the code
    // worked out of each row.
    QString error;
    // Any failure of the indexed UPDATE, not only a missing column, leads to the per-row REPLACE
    // form. The first error text is dropped, and only the second attempt raises.
    if (dataInfo.ExecuteSQL(connectString, sql(true), error)) return;
    write(dataInfo, connectString, sql(false),
          mappingOf(QStringLiteral("AIS_GLObj"), mappingColumn(businessUnit && which == 1), QStringLiteral("FObjID"),
                    objID));
}

// Writes voucherID into FZ8InterID of every AIS_GLVch row of the voucher, found by period, group
// and number, so each entry row of it carries the voucher's ID.
void SetVoucherZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int period, const QString &group,
                         int number, int voucherID) {
    const QString sql = SqlText(" UPDATE AIS_GLVch \r\n SET FZ8InterID = {FZ8InterID}\r\n WHERE FPeriod = {FPeriod} "
                                "AND FGroup = {FGroup} AND FNum = {FNum}")
                            .arg("FZ8InterID", voucherID)
                            .arg("FPeriod", period)
                            .arg("FGroup", SqlEmptyIfNull(group))
                            .arg("FNum", number);
    write(dataInfo, connectString, sql,
          QStringLiteral("写入") + voucherOf(period, group, number) + QStringLiteral("的对应内码"));
}

// Writes entryID into FZ8InterID_2 of only the one entry row, so each row holds the voucher's ID
// and its own entry's ID side by side.
void SetVoucherEntryZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int period, const QString &group,
                              int number, int entry, int entryID) {
    const QString sql =
        SqlText(" UPDATE AIS_GLVch \r\n SET FZ8InterID_2 = {FZ8InterID_2}\r\n WHERE FPeriod = {FPeriod} "
                "AND FGroup = {FGroup} AND FNum = {FNum} AND FEntryID = {FEntryID}")
            .arg("FZ8InterID_2", entryID)
            .arg("FPeriod", period)
            .arg("FGroup", SqlEmptyIfNull(group))
            .arg("FNum", number)
            .arg("FEntryID", entry);
    write(dataInfo, connectString, sql,
          QStringLiteral("写入") + voucherOf(period, group, number) + QStringLiteral("第") + QString::number(entry) +
              QStringLiteral("条分录的对应内码"));
}
