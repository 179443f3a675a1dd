// Server administration of an instance: KILL, configuration options, and
// backup and restore of databases in our backup format (a SQLite copy of the
// database holding `__pnw_backup` with the logical names of its files).
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "server/Catalog.h"
#include "server/Instance.h"
#include "server/SqlError.h"
#include "server/SqliteError.h"
#include "server/SqlFunctions.h"
#include "server/TextUtil.h"

namespace server {

namespace fs = std::filesystem;

namespace {

// Copies the backup to `to`. A failure names the side that failed: the
// backup that could not be read, or the data file (`target`) whose folder
// could not be written, with the system's cause.
void copyBackup(const std::string &from, const std::string &to, const std::string &target) {
    // Opens the backup for reading before anything is created at `to`, so a missing or unreadable
    // backup fails with 3203 naming the backup and leaves no file behind.
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) throw SqlError(3203, "读取 '" + from + "' 失败：操作系统错误 " + systemErrorText(errno) + "。");
    // Creates or truncates the destination with mode 0644. writeFailed closes whatever descriptors
    // are open, deletes the partial destination and builds 3634 naming `target` rather than `to`,
    // so the message shows the data file the user asked for instead of the temporary name.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const auto writeFailed = [&](int err) {
        ::close(in);
        if (out >= 0) ::close(out);
        std::error_code ec;
        fs::remove(to, ec);
        return makeError(3634, target, "写入", systemErrorText(err));
    };
    if (out < 0) throw writeFailed(errno);
    // Copies in 64 KiB chunks (1 << 16 = 65536 bytes).
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(in);
            ::close(out);
            std::error_code ec;
            fs::remove(to, ec);
            throw SqlError(3203, "读取 '" + from + "' 失败：操作系统错误 " + systemErrorText(err) + "。");
        }
        // A read of zero bytes means end of file.
        if (n == 0) break;
        // write may store fewer bytes than asked, so `done` advances until the whole chunk is
        // written; e.g. n = 65536 with a first write of 40000 goes on from offset 40000 for the
        // remaining 25536.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) throw writeFailed(errno);
            done += w;
        }
    }
    ::close(in);
    // close on the destination can report a deferred write error, so its result is checked and the
    // partial file removed, as for a failed write.
    if (::close(out) != 0) {
        const int err = errno;
        std::error_code ec;
        fs::remove(to, ec);
        throw makeError(3634, target, "写入", systemErrorText(err));
    }
}

// Owns one SQLite connection for backup and restore; it closes when the object leaves scope, also
// while an exception unwinds. Copying is deleted so the handle is closed once only.
struct Db {
    sqlite3 *db = nullptr;
    Db(const std::string &path, int flags) {
        // sqlite3_open_v2 can hand back a handle even when it fails; the error text is read from
        // it before it is closed, and the failure is reported as 3201 for the device path.
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            std::string msg = "出现操作系统错误 " + systemErrorText(db) + "。";
            sqlite3_close(db);
            db = nullptr;
            throw SqlError(3201, "无法打开备份设备 '" + path + "'。" + msg);
        }
        // Waits up to 3000 ms on a locked file before a statement gives up as busy.
        sqlite3_busy_timeout(db, 3000);
        // Indexes on text columns use the engine's collation: a copy rebuilds them.
        registerSqlFunctions(db, nullptr);
    }
    ~Db() { sqlite3_close(db); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;
};

// Reads one row of text columns; false when the query returns none.
bool readRow(sqlite3 *db, const std::string &sql, std::vector<std::string> &out) {
    // A statement that does not prepare, for example because its table is absent, counts as no
    // row, and `out` is then left as it was.
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    // Only the first row is read; any further rows are ignored.
    bool got = sqlite3_step(st) == SQLITE_ROW;
    out.clear();
    if (got)
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const unsigned char *t = sqlite3_column_text(st, i);
            // NULL columns become empty strings, so each column gives one entry.
            out.push_back(t ? reinterpret_cast<const char *>(t) : "");
        }
    sqlite3_finalize(st);
    return got;
}

// Logical names of a database's data and log files.
std::pair<std::string, std::string> logicalNames(sqlite3 *db, const std::string &dbName) {
    std::vector<std::string> row;
    // Defaults for when __pnw_files has no matching row: the database name for the data file and
    // name + "_log" for the log, e.g. "sales" and "sales_log".
    std::pair<std::string, std::string> names{dbName, dbName + "_log"};
    // Bit 64 of status tells log files (set) from data files (clear), and the lowest fileid of
    // each kind wins. Restore writes status 2 for data and 66 = 64 + 2 for the log, which this
    // test reads back as one of each.
    if (readRow(db, "SELECT name FROM main.__pnw_files WHERE (status & 64) = 0 ORDER BY fileid", row))
        names.first = row[0];
    if (readRow(db, "SELECT name FROM main.__pnw_files WHERE (status & 64) <> 0 ORDER BY fileid", row))
        names.second = row[0];
    return names;
}

}  // namespace

// Replaces any handler already registered for the spid.
void Instance::setKillHandler(int spid, std::function<void()> handler) { killHandlers_[spid] = std::move(handler); }

void Instance::kill(int spid, int requestingSpid) {
    // A session cannot kill itself: 6104.
    if (spid == requestingSpid) throw makeError(6104);
    auto it = sessions_.find(spid);
    // An spid not in the session list gives 6106 with the number in the message.
    if (it == sessions_.end()) throw makeError(6106, std::to_string(spid));
    auto h = killHandlers_.find(spid);
    // The handler is copied out before its map entry is erased, because erasing it destroys the
    // stored function. The session leaves the list before the handler runs.
    std::function<void()> handler = h != killHandlers_.end() ? h->second : nullptr;
    sessions_.erase(it);
    killHandlers_.erase(spid);
    if (handler) handler();
}

void Instance::configure(const std::string &option, int64_t value) {
    sqlite3 *m = master();
    std::vector<std::string> row;
    std::string name;
    bool advanced = false;
    sqlite3_stmt *st = nullptr;
    // Scans every option and compares each name with the request, trimmed of blanks at both ends,
    // under the engine's collation. The row's own spelling is kept in `name` for the update.
    sqlite3_prepare_v2(m, "SELECT name, advanced, minimum, maximum FROM __pnw_config", -1, &st, nullptr);
    int64_t lo = 0, hi = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string n = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        if (collateCompare(n, trimRightBlanks(trimLeftBlanks(option))) == 0) {
            name = n;
            advanced = sqlite3_column_int(st, 1) != 0;
            lo = sqlite3_column_int64(st, 2);
            hi = sqlite3_column_int64(st, 3);
        }
    }
    sqlite3_finalize(st);
    // No option matched: 15123 with the name as given.
    if (name.empty()) throw makeError(15123, option);
    // An advanced option is treated as unknown (15123) unless 'show advanced options' has
    // value_in_use 1.
    if (advanced) {
        readRow(m, "SELECT value_in_use FROM __pnw_config WHERE name = 'show advanced options'", row);
        if (row.empty() || row[0] != "1") throw makeError(15123, option);
    }
    // The range check is inclusive: for an option with minimum 0 and maximum 1, value 2 fails with
    // 15129.
    if (value < lo || value > hi)
        throw SqlError(15129, "'" + std::to_string(value) + "' 不是配置选项 '" + name + "' 的有效值。");
    // Only `value` changes here; value_in_use takes it at RECONFIGURE, so readers of the in-use
    // value see the old setting until then.
    execSql(m, "UPDATE __pnw_config SET value = " + std::to_string(value) + " WHERE name = " + quoteText(name));
}

// Copies every option's pending value into value_in_use at once.
void Instance::reconfigure() { execSql(master(), "UPDATE __pnw_config SET value_in_use = value"); }

// True only when the option row exists and its value in use is "1".
bool Instance::adHocQueriesEnabled() {
    std::vector<std::string> row;
    return readRow(master(), "SELECT value_in_use FROM __pnw_config WHERE name = 'Ad Hoc Distributed Queries'", row) &&
           row[0] == "1";
}

void Instance::backupDatabase(const std::string &name, const std::string &path) {
    auto d = database(name);
    // Databases that are not listed, or that have no file of their own (master's entry and
    // tempdb), fail with 911.
    if (!d || d->filename.empty()) throw makeError(911, name);
    std::error_code ec;
    fs::path target(path);
    // The folder part of the path must exist (3201). A bare file name has an empty parent and
    // passes.
    if (!target.parent_path().empty() && !fs::is_directory(target.parent_path(), ec)) throw makeError(3201, path);
    // VACUUM INTO needs a target that does not already hold data, so an older file at the path is
    // removed first.
    fs::remove(target, ec);
    // Opened through Db, which registers the engine's SQL functions, because the copy rebuilds
    // indexes that use the engine's collation.
    Db src(d->filename, SQLITE_OPEN_READWRITE);
    // VACUUM INTO writes a compacted, consistent copy of the whole database to the path.
    execSql(src.db, "VACUUM INTO " + quoteText(path));
    auto names = logicalNames(src.db, d->name);
    Db out(path, SQLITE_OPEN_READWRITE);
    // This marker row is what restore looks for; a file without it is rejected there with 3241.
    execSql(out.db, "CREATE TABLE __pnw_backup(dbname TEXT, logical_data TEXT, logical_log TEXT)");
    execSql(out.db, "INSERT INTO __pnw_backup VALUES(" + quoteText(d->name) + "," + quoteText(names.first) + "," +
                        quoteText(names.second) + ")");
}

void Instance::restoreDatabase(const std::string &name, const std::string &path,
                               const std::vector<std::pair<std::string, std::string>> &moves, bool recovery,
                               bool replace) {
    std::error_code ec;
    // The backup must be an existing regular file, or 3201 is raised.
    if (!fs::is_regular_file(path, ec)) throw makeError(3201, path);
    std::string logicalData, logicalLog;
    {
        // Opened read-only in its own block, so the backup's connection is closed before the copy
        // starts.
        Db bak(path, SQLITE_OPEN_READONLY);
        std::vector<std::string> row;
        // A SQLite file without the __pnw_backup row, or a file SQLite cannot read, fails with
        // 3241.
        if (!readRow(bak.db, "SELECT logical_data, logical_log FROM __pnw_backup", row))
            throw SqlError(3241, "设备 '" + path + "' 上的介质簇的格式不正确。SQL Server 无法处理此介质簇。");
        logicalData = row[0];
        logicalLog = row[1];
    }
    // The default targets sit in the instance folder: for "sales", "sales.mdf" and
    // "sales_log.ldf".
    std::string dataPath = (fs::path(folder_) / (name + ".mdf")).string();
    std::string logPath = (fs::path(folder_) / (name + "_log.ldf")).string();
    // Each MOVE names a logical file from the backup, compared under the engine's collation; any
    // other logical name fails with 3234. A later MOVE of the same name overrides an earlier one.
    for (const auto &[logical, target] : moves) {
        if (collateCompare(logical, logicalData) == 0)
            dataPath = target;
        else if (collateCompare(logical, logicalLog) == 0)
            logPath = target;
        else
            throw makeError(3234, logical, name);
    }
    // The folder of each target must exist, or 5133 is raised.
    for (const std::string &p : {dataPath, logPath}) {
        fs::path parent = fs::path(p).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) throw makeError(5133, p);
    }
    // Data and log may not be the same path: 3176.
    if (fs::path(dataPath) == fs::path(logPath)) throw SqlError(3176, "文件 '" + dataPath + "' 被多次指定。");
    auto existing = database(name);
    if (existing) {
        // Databases with dbid 1 or 2 cannot be restored over (3101), nor can any database a
        // registered session is using.
        if (existing->dbid <= 2) throw makeError(3101);
        for (const auto &[spid, p] : sessions_)
            if (p.dbid == existing->dbid) throw makeError(3101);
        // Without REPLACE an online database (state 0) is kept and 3159 raised; one left restoring
        // (1) or suspect (kSuspect) can be restored over.
        if (!replace && existing->state == 0) throw makeError(3159, existing->name);
    }
    // Another database's files are never overwritten.
    for (const std::string &p : {dataPath, logPath}) {
        // For each target, checks every registered database's data and log file. fs::equivalent
        // compares the files themselves, so another spelling of the same path still matches. Only
        // the database being replaced may own them; any other owner gives 1834.
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(master(), "SELECT name, filename, logfile FROM __pnw_databases", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string owner = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            auto col = [&](int i) {
                const unsigned char *t = sqlite3_column_text(st, i);
                return std::string(t ? reinterpret_cast<const char *>(t) : "");
            };
            bool same = (!col(1).empty() && fs::equivalent(col(1), p, ec)) ||
                        (!col(2).empty() && fs::equivalent(col(2), p, ec));
            if (same && !(existing && collateCompare(owner, existing->name) == 0)) {
                sqlite3_finalize(st);
                throw SqlError(1834, "无法覆盖文件 '" + p + "'。数据库 '" + owner + "' 正在使用该文件。");
            }
        }
        sqlite3_finalize(st);
        // For a new database, a file already at the target is overwritten only with REPLACE;
        // otherwise 5170.
        if (!existing && fs::exists(p, ec) && !replace)
            throw SqlError(5170, "无法创建文件 '" + p + "'，因为它已经存在。");
    }
    // Copy under a temporary name first: a failed copy leaves nothing half-written.
    std::string tmp = dataPath + ".restoring";
    // Clears a .restoring file left from an earlier attempt before copying.
    fs::remove(tmp, ec);
    // Errors from the copy name dataPath, the file the user asked for, rather than the temporary
    // name.
    copyBackup(path, tmp, dataPath);
    try {
        // Rewrites the copy's bookkeeping: drops the backup marker and replaces __pnw_files with
        // two rows, fileid 1 for data (status 2) and fileid 2 for the log (status 66, bit 64 set),
        // the layout logicalNames reads. Any failure removes the temporary copy.
        Db out(tmp, SQLITE_OPEN_READWRITE);
        execSql(out.db, "DROP TABLE IF EXISTS __pnw_backup");
        execSql(out.db, "CREATE TABLE IF NOT EXISTS __pnw_files(fileid INTEGER PRIMARY KEY, name TEXT, filename TEXT, "
                        "status INTEGER)");
        execSql(out.db, "DELETE FROM __pnw_files");
        execSql(out.db, "INSERT INTO __pnw_files VALUES(1," + quoteText(logicalData) + "," + quoteText(dataPath) +
                            ",2),(2," + quoteText(logicalLog) + "," + quoteText(logPath) + ",66)");
        // WAL mode is stored in the file itself, so the restored database opens in WAL mode.
        execSql(out.db, "PRAGMA journal_mode=WAL");
    } catch (...) {
        fs::remove(tmp, ec);
        throw;
    }
    // Only after the copy is complete does the replaced database lose its master row, its file,
    // its -wal and -shm files and its log marker. forgetFile is called before each file is
    // deleted.
    if (existing) {
        execSql(master(), "DELETE FROM __pnw_databases WHERE dbid = " + std::to_string(existing->dbid));
        forgetFile(existing->filename);
        fs::remove(existing->filename, ec);
        fs::remove(existing->filename + "-wal", ec);
        fs::remove(existing->filename + "-shm", ec);
        if (!existing->logfile.empty()) fs::remove(existing->logfile, ec);
    }
    // SQLite would read stale -wal and -shm files at the target as part of the new file, so they
    // are removed before the rename.
    forgetFile(dataPath);
    fs::remove(dataPath + "-wal", ec);
    fs::remove(dataPath + "-shm", ec);
    // The rename puts the copy at dataPath in one step; if it fails, the temporary copy is removed
    // and 3203 raised.
    fs::rename(tmp, dataPath, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw SqlError(3203, "无法写入 '" + dataPath + "'。");
    }
    // The log is a marker file: SQLite keeps its journal beside the data.
    {
        // The log path gets only an empty marker file, and a failure to create it is ignored.
        std::FILE *f = std::fopen(logPath.c_str(), "wb");
        if (f) std::fclose(f);
    }
    // The new dbid is one above the highest in __pnw_databases. State 0 (WITH RECOVERY) leaves the
    // database online; 1 (WITH NORECOVERY) leaves it restoring. crdate is local time with
    // fractional seconds.
    execSql(master(), "INSERT INTO __pnw_databases(dbid, name, filename, logfile, crdate, state) VALUES((SELECT "
                      "MAX(dbid) + 1 FROM __pnw_databases)," +
                          quoteText(name) + "," + quoteText(dataPath) + "," + quoteText(logPath) +
                          ", strftime('%Y-%m-%d %H:%M:%f','now','localtime')," + (recovery ? "0" : "1") + ")");
}

}  // namespace server
