/*
 * Writes rows in batches through bound ? markers on a session of its own. add queues rows and
 * writes each full batch with the prepared UNION ALL statement, and flush writes what is left. A
 * batch that fails is rolled back and written again row by row, so the rows before a failing row
 * still land.
 */
#include "upgrade/ledger/ParamRows.h"

#include "foundation/ErrorText.h"
#include "foundation/SqlText.h"
#include "foundation/TextLog.h"
#include "foundation/clsDataInfo.h"
#include "platform/ado/AdoTypes.h"

namespace ledger {

ParamRowWriter::ParamRowWriter(const QString &connectString, const QString &insertHead, const QString &rowValues,
                               int rowsPerBatch)
    : m_rowStatement(SqlText("{head} VALUES({values})").raw("head", insertHead).raw("values", rowValues)),
      m_rowsPerBatch(rowsPerBatch) {
    m_connection.ConnectionString = connectString;
    m_connection.CursorLocation = ado::adUseClient;
    // Opened here on the writer's own connection, so each transaction holds only this writer's
    // statements.
    m_connection.Open();
    QStringList selects;
    const QString select = SqlText("SELECT {values}").raw("values", rowValues);
    for (int i = 0; i < rowsPerBatch; ++i) selects << select;
    // Joins exactly rowsPerBatch selects: 3 rows of "?, ?" give INSERT ... SELECT ?, ? UNION ALL
    // SELECT ?, ? UNION ALL SELECT ?, ?, with six values bound in row order.
    m_batchStatement = insertHead + QStringLiteral("\r\n") + selects.join(QStringLiteral("\r\nUNION ALL "));
    m_rows.reserve(size_t(rowsPerBatch));
}

bool ParamRowWriter::run(const QString &sql, const std::vector<QVariant> &values, QString &error, bool logFailure) {
    try {
        m_connection.BeginTrans();
        ExecuteBound(m_connection, sql, values);
        m_connection.CommitTrans();
        return true;
    } catch (const std::exception &e) {
        error = ErrorDescription(e);
    }
    // Reached only after a failure; a rollback that itself fails is ignored.
    try {
        m_connection.RollbackTrans();
    } catch (const std::exception &) {
        // Nothing was left open.
    }
    // A row that fails on its own is logged as any statement that fails;
    // a batch that fails is only the cue to write its rows one by one.
    if (logFailure) {
        WriteTextLog(QStringLiteral("执行SQL语句发生错误：") + error);
        WriteTextLog(QStringLiteral("源SQL语句：") + sql);
    }
    return false;
}

bool ParamRowWriter::add(std::vector<QVariant> row, QString &error) {
    m_rows.push_back(std::move(row));
    if (int(m_rows.size()) < m_rowsPerBatch) return true;
    return flush(error);
}

bool ParamRowWriter::flush(QString &error) {
    if (m_rows.empty()) return true;
    std::vector<std::vector<QVariant>> rows;
    // The queue is emptied before writing, so a row is never sent twice, even when writing stops
    // early.
    rows.swap(m_rows);
    m_rows.reserve(size_t(m_rowsPerBatch));
    // Only a full queue matches the batch statement's marker count; a shorter last batch goes
    // straight to row by row.
    if (int(rows.size()) == m_rowsPerBatch) {
        std::vector<QVariant> values;
        for (const auto &row : rows) values.insert(values.end(), row.begin(), row.end());
        QString batchError;
        if (run(m_batchStatement, values, batchError, false)) return true;
    }
    // Stops at the first failing row, which run has logged; the rows after it are dropped
    // unwritten.
    for (const auto &row : rows)
        if (!run(m_rowStatement, row, error, true)) return false;
    return true;
}

}  // namespace ledger
