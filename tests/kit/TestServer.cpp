/*
 * Builds a server instance in a temporary folder, creates the requested databases as sa, and can
 * point the instance-folder variable at it so that Data Source=. reaches it. The destructor
 * releases the folder and restores the variable. CheckFileAlone checks a data file through
 * SQLite's unix VFS, outside the server.
 */
#include "kit/TestServer.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "platform/ado/InstanceLocator.h"

TestServer::TestServer(std::initializer_list<const char *> databases, Reach reach) {
    // Other users may pass through to the instance: a test runs the client
    // tool without root's rights on it.
    QFile::setPermissions(m_dir.path(),
                          QFile::permissions(m_dir.path()) | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    // folder() points inside this subfolder, so the subfolder is made before the instance is
    // created there.
    QDir(m_dir.path()).mkdir(QStringLiteral("MSSQLSERVER"));
    server::Instance::create(folder(), "sa", "pw");
    instance = server::Instance::open(folder());
    {
        server::Session admin(instance, "sa", "pw", "master");
        for (const char *database : databases) {
            // The first name listed becomes the default for connect() and connectionString(); an
            // empty list leaves the default empty.
            if (m_firstDatabase.empty()) m_firstDatabase = database;
            auto r = admin.execute(std::string("CREATE DATABASE ") + database);
            if (!r.ok()) throw r.errors.front();
        }
    }
    if (reach == Reach::AsDefaultInstance) {
        m_reachable = true;
        // Kept so the destructor can put it back; m_reachable is set only here, so an EngineOnly
        // server never touches the variable.
        m_previousInstance = qgetenv(ado::kInstanceDirVariable);
        qputenv(ado::kInstanceDirVariable, QByteArray::fromStdString(folder()));
    }
}

TestServer::~TestServer() {
    instance.reset();
    server::Instance::release(folder());
    if (!m_reachable) return;
    // qgetenv gives empty for an unset variable and for an empty one alike, so both come back
    // unset.
    if (m_previousInstance.isEmpty())
        qunsetenv(ado::kInstanceDirVariable);
    else
        qputenv(ado::kInstanceDirVariable, m_previousInstance);
}

std::unique_ptr<server::Session> TestServer::connect(const std::string &database) {
    return std::make_unique<server::Session>(instance, "sa", "pw", database.empty() ? m_firstDatabase : database);
}

QString TestServer::execute(const std::string &database, const std::string &sql) const {
    server::Session session(instance, "sa", "pw", database);
    server::BatchResult r = session.execute(sql);
    return r.errors.empty() ? QString() : QString::fromStdString(r.errors.front().text());
}

QString TestServer::connectionString(const QString &database) const {
    return QStringLiteral("Provider=SQLOLEDB.1;Data Source=.;Initial Catalog=%1;User ID=sa;Password=pw")
        .arg(database.isEmpty() ? QString::fromStdString(m_firstDatabase) : database);
}

std::string CheckFileAlone(const std::string &path, const std::function<void(sqlite3 *)> &read) {
    sqlite3 *db = nullptr;
    std::string check = "cannot open";
    // Without CREATE, a missing file fails to open and the answer stays "cannot open".
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK) {
        read(db);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            check = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        else
            check = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    // Closed even after a failed open, which can still hand back a handle; a null one is ignored.
    sqlite3_close(db);
    return check;
}
