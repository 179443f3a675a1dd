// Rows written through one statement with ? markers: the server keeps a
// batch of markers parsed and translated, where a batch of literals that
// differ in their digits is parsed afresh for every row.
#pragma once

#include <QString>
#include <QVariant>

#include <vector>

#include "platform/ado/Connection.h"

namespace ledger {

// Inserts rows into one table in their order, rowsPerBatch of them in one
// statement (SELECT ... UNION ALL SELECT ...) and transaction on one
// session (values bound as SqlLiteralValue gives them store what the
// literals stored). The rows before a failing row stay
// written, as when each row went alone: a failed batch is rolled back and
// its rows are written again one by one up to the failing one.
class ParamRowWriter {
public:
    // insertHead: "INSERT INTO table (columns)"; rowValues: one row's values,
    // a ? for each value given (constants may stand between them).
    ParamRowWriter(const QString &connectString, const QString &insertHead, const QString &rowValues,
                   int rowsPerBatch = 100);
    ParamRowWriter(const ParamRowWriter &) = delete;
    ParamRowWriter &operator=(const ParamRowWriter &) = delete;

    // Queues a row (one value per marker); a full batch is written at once.
    // False with error set when a row could not be written.
    bool add(std::vector<QVariant> row, QString &error);
    // Writes the rows still queued.
    bool flush(QString &error);

private:
    bool run(const QString &sql, const std::vector<QVariant> &values, QString &error, bool logFailure);

    ado::Connection m_connection;
    QString m_rowStatement;    // INSERT ... VALUES(row)
    QString m_batchStatement;  // INSERT ... SELECT row UNION ALL ... for rowsPerBatch rows
    int m_rowsPerBatch;
    std::vector<std::vector<QVariant>> m_rows;
};

}  // namespace ledger
