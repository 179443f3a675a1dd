/*
 * Turns a connection string, plus a user and password given apart from it, into the instance
 * folder, login and database that a session opens, or into a failure decided by the texts alone.
 * Each thread keeps one answer and works it out again when any input or the instance-folder
 * setting changes.
 */
#include "platform/ado/ConnectionTarget.h"

#include <cstdlib>
#include <optional>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/InstanceLocator.h"

namespace ado {

namespace {

ConnectionTarget workOut(const QString &text, const QString &user, const QString &password) {
    ConnectionTarget t;
    const ConnectionString cs(text);
    const QString provider = cs.provider().toLower();
    // An empty provider passes, and so does any name starting with one of the two accepted
    // prefixes after lowering: "SQLOLEDB.1" is accepted.
    if (!provider.isEmpty() && !provider.startsWith(QLatin1String("sqloledb")) &&
        !provider.startsWith(QLatin1String("sqlncli"))) {
        t.failure = ConnectionTarget::Failure::NoProvider;
        return t;
    }
    const QString folder = instanceFolder(cs.dataSource());
    // An empty folder means the data source names no instance this program can find.
    if (folder.isEmpty()) {
        t.failure = ConnectionTarget::Failure::NoServer;
        return t;
    }
    t.folder = folder.toStdString();
    t.login = (user.isEmpty() ? cs.userId() : user).toStdString();
    t.password = (password.isEmpty() ? cs.password() : password).toStdString();
    const QString db = cs.initialCatalog();
    t.database = db.isEmpty() ? std::string("master") : db.toStdString();
    t.integratedSecurity = cs.integratedSecurity();
    return t;
}

}  // namespace

const ConnectionTarget &connectionTarget(const QString &text, const QString &user, const QString &password) {
    struct Kept {
        QString text, user, password;
        std::string instanceDir;  // the setting as it stood
        ConnectionTarget target;
    };
    // thread_local gives each thread its own kept answer, so the returned reference is never
    // shared across threads.
    thread_local std::optional<Kept> kept;
    // The setting is read on every call, so a change to it between calls is noticed.
    const char *dir = std::getenv(kInstanceDirVariable);
    const std::string_view instanceDir = dir ? std::string_view(dir) : std::string_view();
    if (!kept || kept->text != text || kept->user != user || kept->password != password ||
        kept->instanceDir != instanceDir)
        kept = Kept{text, user, password, std::string(instanceDir), workOut(text, user, password)};
    return kept->target;
}

}  // namespace ado
