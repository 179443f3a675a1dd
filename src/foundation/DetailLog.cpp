/*
 * Builds the compact table append-only: each cell's text goes onto m_text and its end into
 * m_cellEnds, and each row's last cell index goes into m_rowEnds. Finding a cell therefore takes
 * two index lookups. Conversion replays row 0 as captions and each later row as one packed entry.
 */
#include "foundation/DetailLog.h"

#include "foundation/UpgradeLog.h"
#include "foundation/clsDetailLogInfo.h"

DetailLog::DetailLog(const QString &title, const QStringList &captions) : m_title(title) { addRow(captions); }

void DetailLog::addRow(const QStringList &cells) {
    startRow();
    for (const QString &text : cells) addCell(text);
}

// Pushes the current cell count, which addCell then raises. After a caption row of 3 cells this
// pushes 3, and two addCell calls make it 5, so row 1 holds cells 3 and 4.
void DetailLog::startRow() { m_rowEnds.push_back(static_cast<int>(m_cellEnds.size())); }

void DetailLog::addCell(const QString &text) {
    m_text += text;
    m_cellEnds.push_back(m_text.size());
    ++m_rowEnds.back();
}

int DetailLog::cellCount(int row) const { return m_rowEnds[row] - firstCell(row); }

QString DetailLog::cell(int row, int column) const {
    const int index = firstCell(row) + column;
    // Cell 0 starts the text; every other cell starts where the one before it ended, even across a
    // row boundary.
    const qsizetype start = index == 0 ? 0 : m_cellEnds[index - 1];
    return m_text.mid(start, m_cellEnds[index] - start);
}

QStringList DetailLog::row(int index) const {
    QStringList cells;
    const int count = cellCount(index);
    cells.reserve(count);
    for (int column = 0; column < count; ++column) cells << cell(index, column);
    return cells;
}

DetailLog::operator PnwList() const {
    if (isNull()) return PnwList();
    clsDetailLogInfo info;
    info.setTitle(m_title);
    for (const QString &caption : row(0)) info.InsertCaption(caption);
    for (int r = 1; r < rowCount(); ++r) {
        PnwList cells;
        for (const QString &text : row(r)) AddValueCell(cells, text);
        info.InsertSingleEntry(cells);
    }
    return info.PackDetailLog();
}
