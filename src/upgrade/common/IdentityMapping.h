// The mapping columns of the staging copies: FZ8InterID (and FZ8InterID_2
// where a row yields two target records) hold the identifier of the target
// record a staged row became; NULL means not converted. These routines add,
// write and read them in the target through the caller's clsDataInfo. A
// write the server refuses raises (PnwError naming the table, the key and
// the server's cause): a mapping lost silently would drop the rows that
// depend on it later without a word. A read the server refuses raises too
// (PnwError naming the table and key, with the cause): a failed read is
// never "not converted". Key texts are quoted with their apostrophes doubled. UI thread
// only.
#pragma once

#include <optional>

#include <QSet>
#include <QString>

class clsDataInfo;

// Adds columnName (INTEGER, no default) to tableName when missing.
void AddInterIDColumn(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                      const QString &columnName);

// Writes newID into FZ8InterID (FZ8InterID_2 when second) of every row whose
// keyColumn equals key (no match is no failure).
void SetZ8InterIDByID(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                      const QString &keyColumn, int key, int newID, bool second);
// Writes back by the text keys of one staged table: the rows spelled exactly
// as the key; only where none is, every row the server calls equal to it
// (case, width and trailing blanks ignored). A twin staged beside the key
// keeps its own mapping. The twins among the staged keys are found once,
// when it is made; a key without one is written with one statement.
class NameWriteBack {
public:
    NameWriteBack(clsDataInfo &dataInfo, QString connectString, QString tableName, QString keyColumn);
    void set(const QString &key, int newID, bool second);

private:
    clsDataInfo &m_dataInfo;
    QString m_connectString, m_table, m_keyColumn;
    QSet<QString> m_twinSpellings;
    bool m_numbered = false;  // the staged rows carry their numbers
};
// Every row the server calls equal to key takes newID: the rows a step
// merges into one target record by name.
void MergeZ8InterIDByName(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                          const QString &keyColumn, const QString &key, int newID, bool second);

// The mapped identifier of the first row with the key as decimal text; "0"
// for no row or a row not converted. By a text key the row spelled exactly
// as the key comes first, else the first the server calls equal to it.
QString GetZ8InterIDByID(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                         const QString &keyColumn, int key, bool second);
QString GetZ8InterIDByName(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                           const QString &keyColumn, const QString &key, bool second);
// The same by a text key as a number; none for no row or a row not
// converted.
std::optional<int> FindZ8InterIDByName(clsDataInfo &dataInfo, const QString &connectString, const QString &tableName,
                                       const QString &keyColumn, const QString &key, bool second);

// The staged items' codes without their dots, kept in a column of their own
// (FObjCodeNoDots) with an index, so that a lookup by code finds its rows
// through the index instead of working out REPLACE(FObjID,'.','') on every
// staged item. Filled once the staged codes are final (the business units
// phase); the column goes with the staged table when the run ends. True when
// the column is filled and indexed; otherwise error holds the server's text
// (a column left unfilled would find no item by its code).
bool IndexItemCodes(clsDataInfo &dataInfo, const QString &connectString, QString &error);
QString ItemCodeColumn();

// An item of AIS_GLObj by its code (dots removed on both sides) and class;
// a business unit is always looked up in class 1, its supplier column
// (FZ8InterID_2) when which is 1. Returns the mapped identifier, 0 when no
// row has the code, -2 when the row is not converted.
int GetObjZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int itemClass, const QString &objID, int which,
                    bool isBusinessUnit);
// Writes an item's mapping; item class 1 or 8 writes the business unit (class
// 1), its supplier column when which is 1.
void SetObjZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int itemClass, const QString &objID,
                     int newID, int which);

// Writes the voucher's identifier on every entry row of the staged voucher.
void SetVoucherZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int period, const QString &group,
                         int number, int voucherID);
// Writes the entry's identifier into FZ8InterID_2 of one entry row.
void SetVoucherEntryZ8InterID(clsDataInfo &dataInfo, const QString &connectString, int period, const QString &group,
                              int number, int entry, int entryID);
