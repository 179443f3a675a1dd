/*
 * Runs one parameterized batch on a connection and transaction of its own, and prepares record
 * values for binding to it. FaExecuteBound binds the values in order, executes, commits and
 * closes. On failure it keeps the error text, rolls back, closes, logs both the error and the
 * batch, and returns false.
 */
#include "upgrade/assets/FaBoundBatch.h"

#include <QDate>
#include <QDateTime>

#include "foundation/TextLog.h"
#include "platform/PnwError.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "upgrade/common/StepKit.h"

bool FaExecuteBound(StepKit &kit, const QString &batch, const std::vector<QVariant> &values, QString &error) {
    ado::Connection connection;
    try {
        connection.ConnectionString = kit.connectString();
        connection.CursorLocation = ado::adUseClient;
        connection.Open();
        connection.BeginTrans();
        ado::Command command;
        command.ActiveConnection = &connection;
        command.CommandType = ado::adCmdText;
        // 0 lets the batch run without a time limit.
        command.CommandTimeout = 0;
        command.CommandText = batch;
        // Values bind by position: the n-th value fills the n-th ? marker.
        for (const QVariant &value : values)
            command.Parameters.push_back(
                ado::Command::CreateParameter(QString(), ado::adVariant, ado::adParamInput, 0, value));
        command.Execute();
        connection.CommitTrans();
        connection.Close();
        return true;
    } catch (const ado::AdoError &e) {
        error = e.description();
    } catch (const PnwError &e) {
        error = e.description();
    } catch (const std::exception &e) {
        error = QString::fromLocal8Bit(e.what());
    }
    // Rolls back only while the connection is open; a failed Open leaves no transaction to undo.
    if (connection.State() == ado::adStateOpen) {
        try {
            connection.RollbackTrans();
        } catch (const std::exception &) {
            // Closing the connection below rolls back what is left.
        }
    }
    connection.Close();
    WriteTextLog(QStringLiteral("执行SQL语句发生错误：") + error);
    WriteTextLog(QStringLiteral("源SQL语句：") + batch);
    return false;
}

// A Null value passes unchanged. A null QString becomes Null, while an empty non-null one stays
// ''. A valid date-time becomes text to the second, so its milliseconds are dropped. Invalid
// dates, invalid date-times and every other type pass unchanged.
QVariant FaBoundValue(const QVariant &value) {
    if (value.isNull()) return value;
    // A null text was written as NULL.
    if (value.typeId() == QMetaType::QString && value.toString().isNull()) return QVariant();
    // A literal kept whole seconds only; a bound date and time would keep
    // its milliseconds.
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A valid date becomes 'yyyy-MM-dd' text with no time part.
    if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return value;
}
