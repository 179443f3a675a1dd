#include "upgrade/common/DetailTable.h"

#include "foundation/UpgradeLog.h"
#include "platform/ado/Recordset.h"

DetailTable::DetailTable(const QString &title, const QStringList &captions) {
    m_info.setTitle(title);
    for (const QString &caption : captions) m_info.InsertCaption(caption);
}

void DetailTable::add(const QStringList &cells) {
    PnwList row;
    for (const QString &cell : cells) AddValueCell(row, cell);
    m_info.InsertSingleEntry(row);
    ++m_count;
}

void DetailTable::addRecord(const ado::Recordset &rs, const QStringList &columns) {
    QStringList cells;
    for (const QString &column : columns) {
        const QVariant value = rs.value(column);
        cells << (value.isNull() ? QString() : value.toString());
    }
    add(cells);
}
