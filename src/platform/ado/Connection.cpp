/*
 * Presents a server session as a provider-style Connection, turning each server error into an
 * AdoError with the provider's source and a result code grouped by error number. Open resolves the
 * connection texts through connectionTarget and makes a shared session, which Close rolls back and
 * drops. Execute and executeForwardOnly pass SQL through runBatch and wrap the first result set
 * that has columns in a Recordset. That Recordset shares the session, so it outlives Close. Every
 * other call needs an open session.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionTarget.h"
#include "platform/ado/Variant.h"
#include "server/Instance.h"
#include "server/Session.h"
#include "server/SqlError.h"

namespace ado {

namespace {

const char *kProviderSource = "Microsoft OLE DB Provider for SQL Server";

// Provider result codes: syntax errors and missing names are DB_E_ERRORSINCOMMAND.
quint32 providerCodeFor(int number) {
    // Several server numbers share one provider code; numbers outside these groups fall to the
    // default.
    switch (number) {
    case 102:
    case 105:
    case 113:
    case 156:
    case 170:
    case 207:
    case 208:
    case 209:
    case 4104: return 0x80040E14u;
    case 2627:
    case 2601:
    case 515:
    case 547: return 0x80040E2Fu;
    case 8152:
    case 8115:
    case 220:
    case 8134: return 0x80040E57u;
    case 245:
    case 8114:
    case 235:
    case 241:
    case 242: return 0x80040E07u;
    case 4060:
    case 18456:
    case 17: return 0x80004005u;
    default: return 0x80040E14u + 1;
    }
}

}  // namespace

AdoError fromServerError(int number, const std::string &text) {
    return AdoError(number, kProviderSource, QString::fromStdString(text), providerCodeFor(number));
}

server::BatchResult runBatch(server::Session &session, const QString &sql, const std::vector<server::Value> &params,
                             bool spoolRows) {
    const QByteArray utf8 = sql.toUtf8();
    server::BatchResult r = session.execute(std::string_view(utf8.constData(), size_t(utf8.size())), params, spoolRows);
    // Only the first of the batch's errors is raised, and any error throws, even when the batch
    // also returned results.
    if (!r.errors.empty()) throw fromServerError(r.errors.front().number(), r.errors.front().text());
    return r;
}

Recordset recordsetFrom(server::BatchResult &result, const std::shared_ptr<server::Session> &session) {
    // Statements without rows give result sets with no columns, so the first one with columns is
    // taken; when there is none, a default, closed Recordset comes back.
    for (auto &rs : result.resultSets)
        if (!rs.columns.empty()) return Recordset(std::move(rs), session);
    return Recordset();
}

Connection::~Connection() { Close(); }

void Connection::Open(const QString &connectionString, const QString &user, const QString &password) {
    // Opening an open connection fails instead of replacing its session.
    if (session_) throw objectOpen();
    // An empty argument keeps the ConnectionString property set before Open.
    if (!connectionString.isEmpty()) ConnectionString = connectionString;
    // The target refers to this thread's kept answer, whose contents change at the next call with
    // other texts; it is read completely before that can happen.
    const ConnectionTarget &target = connectionTarget(ConnectionString, user, password);
    if (target.failure == ConnectionTarget::Failure::NoProvider)
        throw AdoError(3706, QStringLiteral("ADODB.Connection"),
                       QStringLiteral("未找到提供程序。该程序可能未正确安装。"), 0x800A0E7Au);
    if (target.failure == ConnectionTarget::Failure::NoServer)
        throw fromServerError(17, "[DBNETLIB][ConnectionOpen (Connect()).]SQL Server 不存在或访问被拒绝。");
    try {
        // Failures from opening the instance or logging in arrive as SqlError and leave as
        // AdoError, and session_ stays empty.
        session_ = std::make_shared<server::Session>(server::Instance::open(target.folder), target.login,
                                                     target.password, target.database, target.integratedSecurity);
    } catch (const server::SqlError &e) {
        throw fromServerError(e.number(), e.text());
    }
}

void Connection::Close() {
    if (!session_) return;
    // Close also runs from the destructor, so a failed rollback is swallowed instead of thrown; an
    // open transaction is never left on a session that a Recordset may keep alive.
    if (session_->inTransaction()) {
        try {
            session_->rollback();
        } catch (const server::SqlError &) {}
    }
    // Recordsets opened from this connection still hold the session through their own shared
    // pointer.
    session_.reset();
}

int Connection::State() const { return session_ ? adStateOpen : adStateClosed; }

QString Connection::database() const {
    return session_ ? QString::fromStdString(session_->currentDatabase()) : QString();
}

// The options argument is ignored.
Recordset Connection::Execute(const QString &sql, qint64 *recordsAffected, int) {
    if (!session_) throw objectClosed();
    server::BatchResult r = runBatch(*session_, sql, {});
    // The count is written only when the caller passes somewhere to put it.
    if (recordsAffected) *recordsAffected = r.rowsAffected;
    return recordsetFrom(r, session_);
}

Recordset Connection::executeForwardOnly(const QString &sql) {
    if (!session_) throw objectClosed();
    // true asks the session to spool rows, so the Recordset gets a result set it reads one row at
    // a time.
    server::BatchResult r = runBatch(*session_, sql, {}, true);
    return recordsetFrom(r, session_);
}

void Connection::BeginTrans() {
    if (!session_) throw objectClosed();
    try {
        session_->beginTransaction();
    } catch (const server::SqlError &e) {
        throw fromServerError(e.number(), e.text());
    }
}

void Connection::CommitTrans() {
    if (!session_) throw objectClosed();
    try {
        session_->commit();
    } catch (const server::SqlError &e) {
        throw fromServerError(e.number(), e.text());
    }
}

void Connection::RollbackTrans() {
    if (!session_) throw objectClosed();
    try {
        session_->rollback();
    } catch (const server::SqlError &e) {
        throw fromServerError(e.number(), e.text());
    }
}

}  // namespace ado
