/*
 * Keeps one Instance per canonical instance folder for the life of the process. Each Instance owns
 * a lazily opened connection to the folder's master file, a cache of prepared master statements,
 * per-file pools of idle connections, files held open, and the table of registered sessions.
 * Master stores databases, logins, configuration and settings. create writes a new master, while
 * createDatabase and dropDatabase add and remove database files and their rows. sessionStart
 * answers login and database lookups, reusing its last answer while master is unchanged. SQLite is
 * configured once, before the first instance is opened or created.
 */
#include "server/Instance.h"
#include "server/FileAccess.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>

#include "server/Catalog.h"
#include "server/RefusedReads.h"
#include "server/SqlError.h"
#include "server/SqliteError.h"
#include "server/SqlFunctions.h"
#include "server/TextUtil.h"
#include "server/WalWriteCombining.h"

namespace server {

namespace fs = std::filesystem;

namespace {

// Instances stay open for the life of the process: reopening one per
// connection would close its files and checkpoint their WAL every time.
std::map<std::string, std::shared_ptr<Instance>> &registry() {
    static std::map<std::string, std::shared_ptr<Instance>> r;
    return r;
}

// SQLite counts every allocation under a global mutex for its memory
// statistics, which nothing here reads: off, before SQLite starts (once it
// has started the setting cannot change and the call does nothing). The log
// writes combined and reads watched before any connection opens a file.
void configureSqlite() {
    static std::once_flag once;
    // std::call_once runs the setup a single time even when several threads open instances at
    // once.
    std::call_once(once, [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        refuseReadOnlyRetries();
        installWalWriteCombining();
        installRefusedReadWatch();
    });
}

std::string canonical(const std::string &folder) {
    // Every connection opens its instance: an absolute folder's answer is
    // kept (resolving asks the file system for each part of the path).
    static std::mutex mutex;
    static std::map<std::string, std::string> known;
    const bool absolute = !folder.empty() && folder[0] == '/';
    std::lock_guard<std::mutex> lock(mutex);
    // Only absolute folders are cached, since a relative one depends on the current directory.
    // Failed resolutions are not cached, and the cache stops growing at 256 entries.
    if (absolute)
        if (auto it = known.find(folder); it != known.end()) return it->second;
    std::error_code ec;
    auto p = fs::weakly_canonical(fs::absolute(folder), ec);
    // When resolution fails, the folder is used exactly as given.
    if (ec) return folder;
    if (absolute && known.size() < 256) known.emplace(folder, p.string());
    return p.string();
}

// Text that versionText returns when master has no "version" setting. create also stores it as
// that setting.
const char *kDefaultVersion =
    "Microsoft SQL Server 2008 R2 (SP2) - 10.50.4000.0 (X64) \n\tJun 28 2012 08:36:30 \n\tCopyright (c) "
    "Microsoft Corporation\n\tStandard Edition (64-bit) on Windows NT 6.1 <X64> (Build 7601: Service Pack 1)\n";

// Owns or borrows a prepared statement. An owned one is finalized when the Stmt ends, and a cached
// one is reset and unbound so its next user starts clean. Two live Stmt objects with the same SQL
// text share one cached handle.
struct Stmt {
    sqlite3_stmt *st = nullptr;
    bool kept = false;  // borrowed from a cache: reset, not finalized
    Stmt(sqlite3 *db, const std::string &sql) { prepare(db, sql); }
    // Every session start reads master: its statements are prepared once.
    Stmt(std::map<std::string, sqlite3_stmt *> &cache, sqlite3 *db, const std::string &sql) {
        auto it = cache.find(sql);
        if (it == cache.end()) {
            prepare(db, sql);
            // A failed prepare throws before anything is cached.
            it = cache.emplace(sql, st).first;
        }
        st = it->second;
        kept = true;
    }
    ~Stmt() {
        if (!kept) {
            sqlite3_finalize(st);
            return;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    void prepare(sqlite3 *db, const std::string &sql) {
        if (int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr); rc != SQLITE_OK) {
            SqlError e = sqliteError(db, rc, sql);
            sqlite3_finalize(st);
            st = nullptr;
            throw e;
        }
    }
    void bind(int i, const std::string &s) { sqlite3_bind_text(st, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT); }
    bool step() { return sqlite3_step(st) == SQLITE_ROW; }
    std::string text(int i) {
        const unsigned char *t = sqlite3_column_text(st, i);
        // A NULL column reads as an empty string.
        return t ? reinterpret_cast<const char *>(t) : "";
    }
};

// The header of master's WAL index as it stands, read without a lock, the
// way SQLite looks before it takes one: every commit to master, by any
// connection of any process, rewrites it (its change counter moves) before
// the commit returns. Empty while the index is not mapped, or while a writer
// is halfway through it (its two copies differ).
std::string walIndexHeader(sqlite3 *db) {
    constexpr size_t kHeaderBytes = 48;  // one copy; the second follows it
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
        return {};
    volatile void *region = nullptr;
    // Maps the first shared-memory region without extending it, so an index file not yet made
    // yields an empty header.
    if (file->pMethods->xShmMap(file, 0, 32768, 0, &region) != SQLITE_OK || !region) return {};
    const volatile unsigned char *p = static_cast<const volatile unsigned char *>(region);
    std::string first(kHeaderBytes, '\0'), second(kHeaderBytes, '\0');
    for (size_t i = 0; i < kHeaderBytes; ++i) first[i] = char(p[i]);
    // The first copy, a barrier, then the second copy. A writer caught in between leaves the two
    // copies different.
    std::atomic_thread_fence(std::memory_order_acquire);
    file->pMethods->xShmBarrier(file);
    for (size_t i = 0; i < kHeaderBytes; ++i) second[i] = char(p[kHeaderBytes + i]);
    constexpr size_t kIsInit = 12;
    // A zero isInit byte means the index has not been set up yet.
    if (first != second || first[kIsInit] == 0) return {};
    return first;
}

}  // namespace

Instance::Instance(std::string folder) : folder_(std::move(folder)) {}

// Pooled, held and cached statement handles are released before master is closed. sqlite3_close
// refuses a connection whose statements are not finalized.
Instance::~Instance() {
    for (auto &[path, list] : pool_)
        for (PooledConnection &connection : list) closeConnection(connection);
    for (auto &[path, db] : held_) sqlite3_close(db);
    for (auto &[sql, st] : masterStatements_) sqlite3_finalize(st);
    if (master_) sqlite3_close(master_);
}

void Instance::release(const std::string &folder) {
    auto it = registry().find(canonical(folder));
    // An instance with any registered session stays in the registry.
    if (it != registry().end() && it->second->sessions_.empty()) registry().erase(it);
}

std::string Instance::masterPath() const { return (fs::path(folder_) / "master").string(); }

// Returns the registered instance for the canonical folder, or makes one if the folder holds a
// master file. Master itself is opened only on first use.
std::shared_ptr<Instance> Instance::open(const std::string &folder) {
    configureSqlite();
    std::string key = canonical(folder);
    auto &reg = registry();
    auto it = reg.find(key);
    if (it != reg.end()) return it->second;
    if (!fs::exists(fs::path(key) / "master"))
        throw SqlError(17, "SQL Server 不存在或访问被拒绝。（找不到服务器实例 \"" + folder + "\"）");
    std::shared_ptr<Instance> inst(new Instance(key));
    reg[key] = inst;
    return inst;
}

sqlite3 *Instance::master() {
    if (!master_) {
        OpenTarget target = openTarget(masterPath());
        // Opened read-only when the file or its folder cannot be written. On failure master_ is
        // reset, so the next call tries again.
        if (sqlite3_open_v2(target.name.c_str(), &master_, target.flags, nullptr) != SQLITE_OK) {
            std::string msg = "操作系统错误 " + systemErrorText(master_);
            sqlite3_close(master_);
            master_ = nullptr;
            throw SqlError(17, "SQL Server 不存在或访问被拒绝。（" + msg + "）");
        }
        sqlite3_busy_timeout(master_, 5000);
        registerSqlFunctions(master_, nullptr);
    }
    return master_;
}

// Writes a new master in one transaction and fixes dbid 1 for master and 2 for tempdb, whose
// filename is empty. An existing master is refused. Any failure closes the handle and removes the
// file, so create can be tried again.
void Instance::create(const std::string &folder, const std::string &login, const std::string &password) {
    configureSqlite();
    fs::create_directories(folder);
    fs::path m = fs::path(folder) / "master";
    if (fs::exists(m)) throw SqlError(1801, "实例文件夹 \"" + folder + "\" 中已有 master。");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(m.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        SqlError e = makeError(5123, m.string(), systemErrorText(db));
        sqlite3_close(db);
        throw e;
    }
    registerSqlFunctions(db, nullptr);
    try {
        // The journal mode cannot change inside a transaction, so it is set before BEGIN.
        execSql(db, "PRAGMA journal_mode=WAL");
        execSql(db, "BEGIN");
        Catalog::ensure(db, "main");
        execSql(db, "CREATE TABLE __pnw_databases(dbid INTEGER PRIMARY KEY, name TEXT NOT NULL, filename TEXT, "
                    "logfile TEXT, crdate TEXT, state INTEGER NOT NULL DEFAULT 0)");
        execSql(db, "CREATE TABLE __pnw_logins(name TEXT PRIMARY KEY, password TEXT)");
        execSql(db, "CREATE TABLE __pnw_config(name TEXT PRIMARY KEY, minimum INTEGER, maximum INTEGER, "
                    "value INTEGER, value_in_use INTEGER, advanced INTEGER)");
        execSql(db, "CREATE TABLE __pnw_settings(key TEXT PRIMARY KEY, value TEXT)");
        execSql(db, "INSERT INTO __pnw_databases(dbid, name, filename, crdate) VALUES "
                    "(1, 'master', " +
                        quoteText(m.string()) +
                        ", datetime('now','localtime')),"
                        "(2, 'tempdb', '', datetime('now','localtime'))");
        execSql(db, "INSERT INTO __pnw_logins VALUES(" + quoteText(login) + "," + quoteText(password) + ")");
        execSql(db, "INSERT INTO __pnw_config VALUES('show advanced options',0,1,0,0,0),"
                    "('Ad Hoc Distributed Queries',0,1,0,0,1)");
        execSql(db, "INSERT INTO __pnw_settings VALUES('version'," + quoteText(kDefaultVersion) +
                        "),"
                        "('providers','Microsoft.Jet.OLEDB.4.0;Microsoft.ACE.OLEDB.12.0')");
        execSql(db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        std::error_code ec;
        fs::remove(m, ec);
        throw;
    }
    sqlite3_close(db);
}

bool Instance::checkLogin(const std::string &login, const std::string &password) {
    // The login name is matched case-insensitively (NOCASE), and the password must equal the
    // stored text exactly.
    Stmt st(masterStatements_, master(), "SELECT password FROM __pnw_logins WHERE name = ?1 COLLATE NOCASE");
    st.bind(1, login);
    if (!st.step()) return false;
    return st.text(0) == password;
}

std::optional<DatabaseInfo> Instance::database(const std::string &name) {
    // All rows are read and the name is matched with collateCompare. The first match wins.
    Stmt st(masterStatements_, master(), "SELECT dbid, name, filename, logfile, state FROM __pnw_databases");
    while (st.step()) {
        if (collateCompare(st.text(1), name) == 0) {
            DatabaseInfo d;
            d.dbid = sqlite3_column_int(st.st, 0);
            d.name = st.text(1);
            d.filename = st.text(2);
            d.logfile = st.text(3);
            d.state = sqlite3_column_int(st.st, 4);
            return d;
        }
    }
    return std::nullopt;
}

std::optional<DatabaseInfo> Instance::databaseById(int dbid) {
    // Not cached: the SQL text carries the id. Only dbid, name and filename are filled in.
    Stmt st(master(), "SELECT dbid, name, filename FROM __pnw_databases WHERE dbid = " + std::to_string(dbid));
    if (!st.step()) return std::nullopt;
    DatabaseInfo d;
    d.dbid = sqlite3_column_int(st.st, 0);
    d.name = st.text(1);
    d.filename = st.text(2);
    return d;
}

std::string Instance::setting(const std::string &key, const std::string &fallback) {
    Stmt st(masterStatements_, master(), "SELECT value FROM __pnw_settings WHERE key = ?1");
    st.bind(1, key);
    return st.step() ? st.text(0) : fallback;
}

void Instance::setSetting(const std::string &key, const std::string &value) {
    // The key is the primary key, so an existing setting is overwritten.
    execSql(master(), "INSERT OR REPLACE INTO __pnw_settings VALUES(" + quoteText(key) + "," + quoteText(value) + ")");
}

std::string Instance::versionText() { return setting("version", kDefaultVersion); }

Instance::SessionStart Instance::sessionStart(const std::string &login, const std::string &password,
                                              const std::string &database, bool integratedSecurity) {
    // One snapshot instead of one per read: each read transaction of a WAL
    // file takes and lets go of its locks.
    sqlite3 *db = master();
    // Steps a cached BEGIN or COMMIT and throws unless it finishes with SQLITE_DONE.
    auto control = [&](const std::string &sql) {
        Stmt st(masterStatements_, db, sql);
        if (int rc = sqlite3_step(st.st); rc != SQLITE_DONE) throw sqliteError(db, rc, sql);
    };
    // Each call of a step opens a session: while master is unchanged the
    // same question has the same answer.
    std::string key =
        std::string(integratedSecurity ? "1" : "0") + '\x01' + login + '\x01' + password + '\x01' + database;
    // Unchanged since the last start read it: its log's index shows no
    // commit since, which is read without taking a lock. The index is looked
    // at before master is read, so a commit between the two is never missed.
    const int64_t changes = sqlite3_total_changes64(db);
    std::string header = walIndexHeader(db);
    // Fast path: same key, a readable identical header, and no change made by this connection
    // since.
    if (keptStart_ && !header.empty() && keptStart_->key == key && keptStart_->walIndexHeader == header &&
        keptStart_->changes == changes)
        return keptStart_->start;
    // data_version moves only when another connection commits. This connection's own commits are
    // covered by the change count instead.
    int64_t dataVersion = -1;
    {
        Stmt st(masterStatements_, db, "PRAGMA data_version");
        if (st.step()) dataVersion = sqlite3_column_int64(st.st, 0);
    }
    if (keptStart_ && dataVersion >= 0 && keptStart_->key == key && keptStart_->dataVersion == dataVersion &&
        keptStart_->changes == changes) {
        // The fresh header is stored, so the next start can take the fast path.
        keptStart_->walIndexHeader = header;
        return keptStart_->start;
    }
    // A transaction is begun only when master has none open. Otherwise the reads join the open one
    // and nothing is committed here.
    const bool own = sqlite3_get_autocommit(db) != 0;
    if (own) control("BEGIN");
    SessionStart out;
    try {
        out.loginOk = integratedSecurity || checkLogin(login, password);
        if (out.loginOk) {
            // The database is looked up, and the version read, only after the login succeeds. An
            // empty database result means no such database.
            out.database = this->database(database);
            if (out.database) out.version = versionText();
        }
    } catch (...) {
        if (own) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (own) control("COMMIT");
    // Failed logins are kept too, so a repeat of the same attempt is also answered without reading
    // master.
    keptStart_ = KeptStart{std::move(key), dataVersion, changes, std::move(header), out};
    return out;
}

namespace {

// The database's name becomes its file name: only names that are safe as one
// file name inside the instance folder are accepted.
bool safeFileName(const std::string &name) {
    // Accepts 1 to 200 bytes, not starting with a dot or space. ASCII is limited to letters,
    // digits, space and _ - $ # @ . ; control characters and U+FFFD are refused. "Sales 2024"
    // passes and "a/b" does not.
    if (name.empty() || name.size() > 200 || name[0] == '.' || name[0] == ' ') return false;
    for (char32_t c : decodeUtf8(name)) {
        if (c == 0xFFFD || c < 0x20 || c == 0x7F) return false;
        if (c < 0x80 &&
            !(std::isalnum(int(c)) || c == '_' || c == '-' || c == ' ' || c == '$' || c == '#' || c == '@' || c == '.'))
            return false;
    }
    return true;
}

}  // namespace

// Checks run in order: a duplicate name, then the file name, then an existing file. The file is
// then created in WAL mode with its catalogue, and only then is master's row added.
void Instance::createDatabase(const std::string &name) {
    if (database(name)) throw makeError(1801, name);
    if (!safeFileName(name)) throw SqlError(5105, "发生文件激活错误。物理文件名 '" + name + ".mdf' 可能不正确。");
    fs::path file = fs::path(folder_) / (name + ".mdf");
    if (fs::exists(file)) throw SqlError(5170, "无法创建文件 '" + file.string() + "'，因为它已经存在。");
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        SqlError e = makeError(5123, file.string(), systemErrorText(db));
        sqlite3_close(db);
        throw e;
    }
    try {
        execSql(db, "PRAGMA journal_mode=WAL");
        Catalog::ensure(db, "main");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    // The new dbid is one above the highest in master.
    execSql(master(), "INSERT INTO __pnw_databases(dbid, name, filename, crdate) VALUES((SELECT MAX(dbid) + 1 FROM "
                      "__pnw_databases)," +
                          quoteText(name) + "," + quoteText(file.string()) +
                          ", strftime('%Y-%m-%d %H:%M:%f','now','localtime'))");
}

void Instance::dropDatabase(const std::string &name, int requestingSpid) {
    auto d = database(name);
    // master and tempdb (dbid 1 and 2) cannot be dropped, and a database used by any registered
    // session is refused with 3702.
    if (!d || d->dbid <= 2) throw makeError(3701, name);
    for (const auto &[spid, p] : sessions_)
        if (p.dbid == d->dbid && spid != requestingSpid) throw makeError(3702, d->name);
    for (const auto &[spid, p] : sessions_)
        if (p.dbid == d->dbid) throw makeError(3702, d->name);
    execSql(master(), "DELETE FROM __pnw_databases WHERE dbid = " + std::to_string(d->dbid));
    // The connections on the file are closed before its file, WAL and shared-memory files are
    // removed. Removal errors are ignored.
    forgetFile(d->filename);
    std::error_code ec;
    fs::remove(d->filename, ec);
    fs::remove(d->filename + "-wal", ec);
    fs::remove(d->filename + "-shm", ec);
    if (!d->logfile.empty()) fs::remove(d->logfile, ec);
}

// Every trace of the file kept by this instance goes: the delayed-durability mark, cached
// catalogues, pooled connections and the held handle. drops_ counts each call.
void Instance::forgetFile(const std::string &path) {
    ++drops_;
    forgetDurability(path);
    Catalog::forgetFile(path);
    closePooled(path);
    auto held = held_.find(path);
    if (held != held_.end()) {
        sqlite3_close(held->second);
        held_.erase(held);
    }
}

void Instance::markSuspect(int dbid) {
    try {
        execSql(master(), "UPDATE __pnw_databases SET state = " + std::to_string(kSuspect) +
                              " WHERE dbid = " + std::to_string(dbid));
    } catch (const SqlError &) {
        // master itself cannot be written: the session's error still stands.
    }
}

void Instance::holdFile(const std::string &path) {
    // At most one handle is held per path. A failed open is silently not held.
    if (held_.count(path)) return;
    Catalog::forgetFile(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    // A first read attaches the handle to the WAL.
    sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    held_[path] = db;
}

void Instance::closeConnection(PooledConnection &connection) {
    // The catalogue and statements go before the handle, since a connection with unfinalized
    // statements will not close.
    connection.catalog.reset();
    for (auto &[sql, st] : connection.statements) sqlite3_finalize(st.handle);
    connection.statements.clear();
    sqlite3_close(connection.db);
    connection.db = nullptr;
}

Instance::PooledConnection Instance::takePooled(const std::string &path) {
    auto it = pool_.find(path);
    // Hands back an empty PooledConnection when none is idle. Otherwise it takes the most recently
    // returned one.
    if (it == pool_.end() || it->second.empty()) return PooledConnection{};
    PooledConnection connection = std::move(it->second.back());
    it->second.pop_back();
    return connection;
}

void Instance::returnPooled(const std::string &path, PooledConnection connection) {
    auto &list = pool_[path];
    // At most four idle connections are kept per file, and any more are closed.
    if (list.size() >= 4) {
        closeConnection(connection);
        return;
    }
    list.push_back(std::move(connection));
}

void Instance::closePooled(const std::string &path) {
    auto it = pool_.find(path);
    if (it == pool_.end()) return;
    for (PooledConnection &connection : it->second) closeConnection(connection);
    pool_.erase(it);
}

int Instance::registerSession(int dbid, const std::string &login) {
    // Spids count up from nextSpid_ and are not reused.
    int spid = nextSpid_++;
    sessions_[spid] = ProcessInfo{spid, dbid, login};
    return spid;
}

void Instance::unregisterSession(int spid) {
    sessions_.erase(spid);
    // The session's kill handler goes with it.
    killHandlers_.erase(spid);
}

void Instance::setSessionDatabase(int spid, int dbid) {
    auto it = sessions_.find(spid);
    // An unknown spid is ignored.
    if (it != sessions_.end()) it->second.dbid = dbid;
}

std::vector<ProcessInfo> Instance::processes() const {
    std::vector<ProcessInfo> out;
    // A copy, so callers may keep it after sessions change.
    for (const auto &[spid, p] : sessions_) out.push_back(p);
    return out;
}

}  // namespace server
