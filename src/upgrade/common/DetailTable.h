// The detail table of one upgrade-log entry, as a phase gathers it: a
// title, a caption row and rows of text cells, packed for WriteUpgradeLog
// in compact form (DetailLog: the cells' text in one string).
//
//   DetailTable detail(QStringLiteral("需要检查的凭证"), {QStringLiteral("会计期间"), ...});
//   detail.add({period, group, number});
//   WriteUpgradeLog(project, finding, title, 1, detail.packed());
#pragma once

#include <QString>
#include <QStringList>

#include "foundation/DetailLog.h"

namespace ado {
class Recordset;
}

class DetailTable {
public:
    DetailTable(const QString &title, const QStringList &captions);

    // Appends one row of value cells.
    void add(const QStringList &cells);
    // Appends the current record's columns as one row (Null shown as "").
    void addRecord(const ado::Recordset &rs, const QStringList &columns);

    // The entry rows (the caption row is the log's first).
    int count() const { return m_log.rowCount() - 1; }
    bool isEmpty() const { return count() == 0; }
    // The packed table for WriteUpgradeLog.
    const DetailLog &packed() const { return m_log; }

private:
    DetailLog m_log;
};
