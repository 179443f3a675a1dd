/*
 * Wraps one ADO connection per payroll phase and records each statement before sending it, so the
 * failure path can name it. RunPayrollPhase builds the session and runs the phase body on it. It
 * turns any std::exception into a logged failure and status 2. LogPayrollFailure attaches the
 * statement only when the error came from ADO. stream switches the connection to a server-side
 * cursor just long enough to open one forward-only recordset, then switches back.
 */
#include "upgrade/payroll_cashier/PayrollSession.h"

#include <memory>

#include "foundation/UpgradeLog.h"
#include "foundation/clsDataInfo.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoTypes.h"
#include "upgrade/common/StepKit.h"

PayrollSession::PayrollSession(const StepKit &kit) {
    m_connection.ConnectionString = kit.connectString();
    m_connection.CursorLocation = ado::adUseClient;
    m_connection.Open(kit.connectString(), QString(), QString());
}

ado::Recordset PayrollSession::execute(const QString &sql) {
    // Stored before the call, so after a raise this holds the statement that failed.
    m_lastStatement = sql;
    return m_connection.Execute(sql);
}

ado::Recordset PayrollSession::execute(const QString &sql, const std::vector<QVariant> &values) {
    m_lastStatement = sql;
    return ExecuteBound(m_connection, sql, values);
}

ado::Recordset PayrollSession::stream(const QString &sql) {
    m_lastStatement = sql;
    // Forward-only rows come from a server-side cursor; the session keeps
    // its client-side cursors for everything else.
    struct ServerCursor {
        ado::Connection &connection;
        // The destructor restores client-side cursors both on return and on a raise, so later
        // execute calls still get client-side recordsets.
        explicit ServerCursor(ado::Connection &c) : connection(c) { connection.CursorLocation = ado::adUseServer; }
        ~ServerCursor() { connection.CursorLocation = ado::adUseClient; }
    } serverCursor(m_connection);
    ado::Recordset rows;
    rows.Open(sql, m_connection, ado::adOpenForwardOnly, ado::adLockReadOnly);
    return rows;
}

QString PayrollProject() { return GetStepName(5); }

void LogPayrollFailure(const QString &data, const std::exception &error, const QString &statement) {
    // Only the server's error comes from the statement last sent; another
    // (an answer the operator's dialog refused) names its own cause.
    const bool fromStatement = dynamic_cast<const ado::AdoError *>(&error) != nullptr;
    LogRaised(PayrollProject(), QStringLiteral("升级【工资管理-") + data + QStringLiteral("】时出错："), error,
              fromStatement ? statement : QString());
}

int RunPayrollPhase(const StepKit &kit, const QString &data, const std::function<int(PayrollSession &session)> &body) {
    // Stays null if the constructor raises, so a failure to open is logged with no statement.
    std::unique_ptr<PayrollSession> session;
    try {
        session = std::make_unique<PayrollSession>(kit);
        return body(*session);
    } catch (const std::exception &e) {
        LogPayrollFailure(data, e, session ? session->lastStatement() : QString());
        return 2;
    }
}
