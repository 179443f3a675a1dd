/*
 * Rows go into the DetailLog one at a time: add passes a whole row, and addRecord opens a row and
 * appends each named column's text in order.
 */
#include "upgrade/common/DetailTable.h"

#include "platform/ado/Recordset.h"

DetailTable::DetailTable(const QString &title, const QStringList &captions) : m_log(title, captions) {}

void DetailTable::add(const QStringList &cells) { m_log.addRow(cells); }

void DetailTable::addRecord(const ado::Recordset &rs, const QStringList &columns) {
    m_log.startRow();
    for (const QString &column : columns) {
        const QVariant value = rs.value(column);
        m_log.addCell(value.isNull() ? QString() : value.toString());
    }
}
