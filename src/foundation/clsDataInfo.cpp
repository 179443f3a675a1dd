/*
 * Keeps no connection between calls: each query or batch gets a connection that it opens itself.
 * ExecuteBound builds a text command with one positional parameter per value and runs it on a
 * connection the caller already opened. GetRs hands back a recordset whose connection stays open
 * inside it. ExecuteSQL opens a connection, runs ExecuteBound inside a transaction, and turns any
 * failure into a rollback, two text-log lines and a false result.
 */
#include "foundation/clsDataInfo.h"

#include "foundation/ErrorText.h"
#include "foundation/TextLog.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"

namespace {

// The server's error for a linked data source that cannot be initialised.
constexpr int kLinkedSourceError = 7303;

}  // namespace

ado::Recordset ExecuteBound(ado::Connection &connection, const QString &sql, const std::vector<QVariant> &values) {
    ado::Command command;
    command.ActiveConnection = &connection;
    command.CommandType = ado::adCmdText;
    // Zero means no time limit, so a long upgrade batch is never cut off by the command.
    command.CommandTimeout = 0;
    command.CommandText = sql;
    command.Parameters.reserve(values.size());
    // Each value becomes an unnamed input parameter of type adVariant, so binding is by position
    // alone: the first value fills the first ? marker, and the count of values must match the
    // markers.
    for (const QVariant &value : values)
        command.Parameters.push_back(
            ado::Command::CreateParameter(QString(), ado::adVariant, ado::adParamInput, 0, value));
    return command.Execute();
}

std::optional<ado::Recordset> clsDataInfo::GetRs(const QString &strConnString, const QString &strsql, bool bolReadOnly,
                                                 QString &strErrMsg) {
    try {
        ado::Connection connection;
        connection.ConnectionString = strConnString;
        connection.CursorLocation = ado::adUseClient;
        connection.Open();
        ado::Recordset rs;
        rs.Open(strsql, connection, -1, bolReadOnly ? ado::adLockReadOnly : ado::adLockOptimistic);
        rs.LockType = bolReadOnly ? ado::adLockReadOnly : ado::adLockOptimistic;
        return rs;  // the recordset keeps the session open
    } catch (const ado::AdoError &e) {
        strErrMsg = e.description();
        // strErrMsg is already filled at this point, so even the 7303 case, which returns no
        // recordset, leaves the server's text in it.
        if (e.number() == kLinkedSourceError) return std::nullopt;
        // The original AdoError is rethrown untouched; the local connection is released during the
        // unwind.
        throw;
    }
}

bool clsDataInfo::ExecuteSQL(const QString &strConnString, const QString &strsql, QString &strErrMsg) {
    return ExecuteSQL(strConnString, strsql, {}, strErrMsg);
}

bool clsDataInfo::ExecuteSQL(const QString &strConnString, const QString &strsql, const std::vector<QVariant> &values,
                             QString &strErrMsg) {
    ado::Connection connection;
    QString error;
    try {
        connection.ConnectionString = strConnString;
        connection.CursorLocation = ado::adUseClient;
        connection.Open();
        connection.BeginTrans();
        ExecuteBound(connection, strsql, values);
        connection.CommitTrans();
        connection.Close();
        return true;
    } catch (const std::exception &e) {
        error = ErrorDescription(e);
    }
    // A rollback is only tried on an open connection; when Open itself failed there is no
    // transaction to undo.
    if (connection.State() == ado::adStateOpen) {
        try {
            connection.RollbackTrans();
        } catch (const std::exception &) {
            // Closing the connection below rolls back what is left.
        }
    }
    connection.Close();
    WriteTextLog(QStringLiteral("执行SQL语句发生错误：") + error);
    WriteTextLog(QStringLiteral("源SQL语句：") + strsql);
    strErrMsg = error;
    return false;
}
