// The detail table of one upgrade-log entry in compact form: a title, the
// caption row and the entry rows, every cell's text kept end to end in one
// string. A table of a row per card or per value then costs little more
// than its text, where the packed list of clsDetailLogInfo holds a
// dictionary per cell. WriteUpgradeLog writes both alike, row after row.
// Rows may differ in length, as packed rows may: the writer stops at a row
// that does not fit the captions. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/PnwList.h"

class DetailLog {
public:
    // No table: an entry written with it has no detail table.
    DetailLog() = default;
    DetailLog(const QString &title, const QStringList &captions);

    bool isNull() const { return m_rowEnds.empty(); }
    const QString &title() const { return m_title; }

    // Appends an entry row.
    void addRow(const QStringList &cells);
    // Appends an entry row cell by cell: startRow, then addCell for each.
    void startRow();
    void addCell(const QString &text);

    // The rows, the caption row first (0); REQUIRES 0 <= index < rowCount().
    int rowCount() const { return static_cast<int>(m_rowEnds.size()); }
    int cellCount(int row) const;
    QString cell(int row, int column) const;
    QStringList row(int index) const;

    // The same table as clsDetailLogInfo packs it, for code that hands the
    // packed list on; an empty list for no table.
    operator PnwList() const;  // NOLINT(google-explicit-constructor): stands where a packed list did

private:
    int firstCell(int row) const { return row == 0 ? 0 : m_rowEnds[row - 1]; }

    QString m_title;
    QString m_text;                     // every cell's text, end to end
    std::vector<qsizetype> m_cellEnds;  // where each cell's text ends in m_text
    std::vector<int> m_rowEnds;         // where each row's cells end in m_cellEnds
};
