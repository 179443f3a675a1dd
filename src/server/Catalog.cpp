/*
 * Keeps one schema's catalogue in the two __pnw tables and serves typed lookups over it. ensure
 * creates the tables. Each writer changes rows, either through a prepared statement or through
 * execSql, and then calls changed(). load() reads objects, primary keys and columns into an
 * immutable Snapshot. Snapshots are shared across the process's connections in a map keyed by
 * canonical file and schema. A connection reuses one only while both SQLite's schema_version and
 * the file's catalogue generation equal the values it was read at, and changed() and forgetFile
 * raise that generation. refreshCollation rebuilds a file's indexes once and records the new text
 * order in user_version.
 */
#include "server/Catalog.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "server/SqlError.h"
#include "server/SqliteError.h"
#include "server/TextUtil.h"

namespace server {

namespace {

// Catalogue reads shared by the connections of the process: per database
// file and schema, the last snapshot read with the schema version and the
// catalogue generation it was read at. Every catalogue writer raises the
// file's generation, so a snapshot never outlives a change made through
// the catalogue, committed or not.
struct SharedReads {
    // Guards both maps. It is held only around lookups and updates, never while load() runs its
    // SQLite reads.
    std::mutex mutex;
    // Keyed by canonical file. operator[] starts a file never seen at 0.
    std::map<std::string, int64_t> generation;  // per file
    struct Entry {
        int64_t version = -1;
        int64_t generation = -1;
        // Type-erased so that Snapshot can stay private to Catalog; load() casts it back to
        // Snapshot.
        std::shared_ptr<const void> snapshot;
    };
    // Keyed as file + '\n' + schema, so the same schema name in two files gives two entries.
    std::map<std::string, Entry> entries;  // per file and schema
};

// A function-local static is initialised once, on first use, even when threads race to it.
SharedReads &sharedReads() {
    static SharedReads reads;
    return reads;
}

// The file a schema of the connection lives in; "" for temporary and
// in-memory schemas, which are never shared.
std::string canonicalFile(const std::string &path) {
    // Every session's catalogues ask: an absolute path's answer is kept
    // (resolving asks the file system for each part of the path).
    static std::mutex mutex;
    // Caps itself at 1024 entries; past that, answers are still computed but no longer stored.
    static std::map<std::string, std::string> known;
    // Relative paths are resolved on every call, because their canonical form depends on the
    // current directory.
    const bool absolute = !path.empty() && path[0] == '/';
    std::lock_guard<std::mutex> lock(mutex);
    if (absolute)
        if (auto it = known.find(path); it != known.end()) return it->second;
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so a
    // file not yet created still gets a stable name.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    // On failure the path is returned as given and is not cached.
    if (ec) return path;
    if (absolute && known.size() < 1024) known.emplace(path, canonical.string());
    return canonical.string();
}

// Both "temp" and an empty filename (an in-memory database) give "", and with it no shared reads.
std::string fileOf(sqlite3 *db, const std::string &schema) {
    if (schema == "temp") return std::string();
    const char *name = sqlite3_db_filename(db, schema.c_str());
    return name && *name ? canonicalFile(name) : std::string();
}

// A NULL column reads as "".
std::string textCol(sqlite3_stmt *st, int i) {
    const unsigned char *t = sqlite3_column_text(st, i);
    return t ? reinterpret_cast<const char *>(t) : "";
}

}  // namespace

// Embedded double quotes are doubled: a"b becomes "a""b".
std::string quoteIdent(const std::string &name) {
    std::string r = "\"";
    for (char c : name) {
        if (c == '"')
            r += "\"\"";
        else
            r.push_back(c);
    }
    return r + "\"";
}

// Embedded single quotes are doubled: it's becomes 'it''s'.
std::string quoteText(const std::string &text) {
    std::string r = "'";
    for (char c : text) {
        if (c == '\'')
            r += "''";
        else
            r.push_back(c);
    }
    return r + "'";
}

void execSql(sqlite3 *db, const std::string &sql) {
    char *err = nullptr;
    if (int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        std::string msg = err ? err : "SQLite error";
        sqlite3_free(err);
        // A message shaped PNW#<number>#<text> becomes a SqlError with that number and text:
        // "PNW#123#bad" gives SqlError(123, "bad").
        if (msg.rfind("PNW#", 0) == 0) {
            size_t p = msg.find('#', 4);
            throw SqlError(std::atoi(msg.substr(4, p - 4).c_str()), msg.substr(p + 1));
        }
        // Any other failure goes through sqliteError along with the statement's text.
        throw sqliteError(db, rc, sql);
    }
}

// Scans the columns in order with collateCompare, so names match the way the server compares text
// and the first match wins.
const ColumnInfo *TableInfo::column(const std::string &n) const {
    for (const auto &c : columns)
        if (collateCompare(c.name, n) == 0) return &c;
    return nullptr;
}

int TableInfo::identityIndex() const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].identity) return int(i);
    return -1;
}

std::string TableInfo::sqlName() const { return quoteIdent(schema) + "." + quoteIdent(name); }

// Running it again is harmless because of IF NOT EXISTS; the schema name is quoted so attached
// names of any spelling work.
void Catalog::ensure(sqlite3 *db, const std::string &schema) {
    std::string s = quoteIdent(schema) + ".";
    execSql(db, "CREATE TABLE IF NOT EXISTS " + s +
                    "__pnw_objects(id INTEGER PRIMARY KEY, name TEXT NOT NULL, xtype TEXT NOT NULL, "
                    "parent_obj INTEGER NOT NULL DEFAULT 0, crdate TEXT, disabled INTEGER NOT NULL DEFAULT 0, "
                    "info TEXT)");
    // There is one row per column, keyed (id, colid); load() reads the rows in that key order.
    execSql(db, "CREATE TABLE IF NOT EXISTS " + s +
                    "__pnw_columns(id INTEGER NOT NULL, colid INTEGER NOT NULL, name TEXT NOT NULL, "
                    "xtype INTEGER NOT NULL, length INTEGER NOT NULL, prec INTEGER NOT NULL, "
                    "scale INTEGER NOT NULL, isnullable INTEGER NOT NULL, ident INTEGER NOT NULL, "
                    "seed INTEGER, incr INTEGER, cdefault INTEGER NOT NULL DEFAULT 0, defsql TEXT, "
                    "PRIMARY KEY(id, colid))");
}

void Catalog::refreshCollation(sqlite3 *db, const std::string &schema) {
    // 1: Chinese characters in pinyin order (HanOrder.h); 2: full-width
    // forms as their ASCII characters, the ideographic space as a blank; 3:
    // the other width forms and kana type folded too. An index keeps the
    // order it was built in, so a file from before is reindexed once.
    constexpr int kTextOrder = 3;
    // user_version holds the text order that the file's indexes were built in.
    std::string pragma = "PRAGMA " + quoteIdent(schema) + ".user_version";
    sqlite3_stmt *st = nullptr;
    int version = kTextOrder;
    if (sqlite3_prepare_v2(db, pragma.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (version >= kTextOrder) return;
    // First tries to rebuild every index under the TSQL collation in one statement.
    if (sqlite3_exec(db, "REINDEX \"TSQL\"", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Width folding makes some texts one that were two: a unique index
        // holding both cannot be rebuilt. The file is refused with the index
        // that failed rather than searched in an order it was not built in.
        if ((sqlite3_extended_errcode(db) & 0xFF) != SQLITE_CONSTRAINT) execSql(db, "REINDEX \"TSQL\"");
        const std::string s = quoteIdent(schema) + ".";
        // Lists the schema's indexes in table and name order, so the index that gets reported does
        // not vary from run to run.
        std::vector<std::pair<std::string, std::string>> indexes;
        if (sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(
                db,
                ("SELECT name, tbl_name FROM " + s + "sqlite_master WHERE type = 'index' ORDER BY tbl_name, name")
                    .c_str(),
                -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                indexes.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                     reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
            sqlite3_finalize(st);
        }
        // Rebuilds the indexes one at a time so that the first one failing can be named.
        for (const auto &[index, table] : indexes)
            if (sqlite3_exec(db, ("REINDEX " + s + quoteIdent(index)).c_str(), nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
                // CREATE INDEX names it table$name; a key's is its constraint's.
                const std::string own = table + "$";
                // Strips the table's prefix: index Orders$ix_date on table Orders is reported as
                // ix_date.
                std::string name = index.rfind(own, 0) == 0 ? index.substr(own.size()) : index;
                sqlite3_stmt *st = nullptr;
                // An autoindex belongs to a key, so its name is read from the PK object whose
                // parent is the table. If that read finds nothing, the raw index name stays.
                if (index.rfind("sqlite_autoindex_", 0) == 0 &&
                    sqlite3_prepare_v2(db,
                                       ("SELECT k.name FROM " + s + "__pnw_objects k INNER JOIN " + s +
                                        "__pnw_objects t ON t.id = k.parent_obj WHERE k.xtype = 'PK' AND t.name = ?1")
                                           .c_str(),
                                       -1, &st, nullptr) == SQLITE_OK) {
                    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
                    if (sqlite3_step(st) == SQLITE_ROW)
                        name = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
                }
                sqlite3_finalize(st);
                // user_version is left unchanged, so the next open of the file tries the rebuild
                // again.
                throw makeError(1505, table, name);
            }
        // Each index of this schema was rebuilt on its own; the collation-wide REINDEX then runs
        // again and throws if it still fails.
        execSql(db, "REINDEX \"TSQL\"");
    }
    // Recorded only after the rebuild succeeds, so a file is reindexed once.
    execSql(db, pragma + " = " + std::to_string(kTextOrder));
}

// The file is resolved once, at construction, because schema and connection are fixed for the
// catalogue's life.
Catalog::Catalog(sqlite3 *db, std::string schema) : db_(db), schema_(std::move(schema)), file_(fileOf(db_, schema_)) {}

void Catalog::forgetFile(const std::string &path) {
    SharedReads &reads = sharedReads();
    std::lock_guard<std::mutex> lock(reads.mutex);
    // Every snapshot of the file then fails the generation check at its next load(). A file never
    // seen goes from 0 to 1.
    ++reads.generation[canonicalFile(path)];
}

void Catalog::invalidate() { changed(); }

void Catalog::changed() {
    // Clearing this first means this connection reloads even when its schema is never shared.
    loaded_ = false;
    if (file_.empty()) return;
    SharedReads &reads = sharedReads();
    std::lock_guard<std::mutex> lock(reads.mutex);
    ++reads.generation[file_];
}

bool Catalog::refreshIfChanged() {
    // Prepared on the first call and kept until the destructor finalizes it.
    if (!versionStmt_) {
        std::string sql = "PRAGMA " + quoteIdent(schema_) + ".schema_version";
        // If the prepare fails, the call counts as a change and the prepare is tried again next
        // time.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &versionStmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(versionStmt_);
            versionStmt_ = nullptr;
            loaded_ = false;
            return true;
        }
    }
    int64_t v = -1;
    // With no row, v stays -1.
    if (sqlite3_step(versionStmt_) == SQLITE_ROW) v = sqlite3_column_int64(versionStmt_, 0);
    sqlite3_reset(versionStmt_);
    // The first call compares against -2, so it reports a change unless assumeSeen set the version
    // already.
    if (v == seenVersion_) return false;
    seenVersion_ = v;
    loaded_ = false;
    return true;
}

Catalog::~Catalog() {
    sqlite3_finalize(versionStmt_);
    for (auto &[sql, st] : statements_) sqlite3_finalize(st);
}

// Statements are cached by their exact SQL text. A cached one is reset and unbound here, so each
// caller starts from a clean statement.
sqlite3_stmt *Catalog::statement(const std::string &sql, int &rc) {
    rc = SQLITE_OK;
    auto it = statements_.find(sql);
    if (it != statements_.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt *st = nullptr;
    // The PERSISTENT flag tells SQLite the statement will be kept and reused many times.
    rc = sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    // A failed prepare is not cached; the caller receives the code in rc.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    statements_.emplace(sql, st);
    return st;
}

void Catalog::write(const std::string &sql, const std::function<void(sqlite3_stmt *)> &bind) {
    int rc = SQLITE_OK;
    sqlite3_stmt *st = statement(sql, rc);
    if (!st) throw sqliteError(db_, rc, sql);
    bind(st);
    rc = sqlite3_step(st);
    // A step that yields a row is accepted along with DONE.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // The error is built before the reset so that it carries the step's message.
        SqlError e = sqliteError(db_, rc, sql);
        sqlite3_reset(st);
        throw e;
    }
    sqlite3_reset(st);
}

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text. The explicit length passes the whole string,
// embedded NULs included.
void bindText(sqlite3_stmt *st, int i, const std::string &text) {
    sqlite3_bind_text(st, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void Catalog::load() {
    if (loaded_) return;
    int64_t v = -1;
    int rc = SQLITE_OK;
    // If this statement cannot be prepared, v stays -1.
    if (sqlite3_stmt *st = statement("PRAGMA " + quoteIdent(schema_) + ".schema_version", rc)) {
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
    }
    const std::string &file = file_;
    const std::string entryKey = file + '\n' + schema_;
    int64_t generation = 0;
    if (!file.empty()) {
        SharedReads &reads = sharedReads();
        std::lock_guard<std::mutex> lock(reads.mutex);
        generation = reads.generation[file];
        auto found = reads.entries.find(entryKey);
        // The shared read is reused only when it matches this schema version and the file's
        // current generation.
        if (found != reads.entries.end() && found->second.version == v && found->second.generation == generation) {
            snapshot_ = std::static_pointer_cast<const Snapshot>(found->second.snapshot);
            loaded_ = true;
            schemaVersion_ = v;
            return;
        }
    }
    auto snapshot = std::make_shared<Snapshot>();
    auto &tables_ = snapshot->tables;
    auto &objects_ = snapshot->objects;
    std::string s = quoteIdent(schema_) + ".";
    sqlite3_stmt *st = nullptr;
    // A read that fails (busy, damaged, out of memory) is that failure, never
    // an empty catalogue that would make every table unknown (208).
    auto failed = [&](int code, const std::string &text) {
        SqlError e = sqliteError(db_, code, text);
        if (st) sqlite3_reset(st);
        throw e;
    };
    std::string sql = "SELECT id, name, xtype, parent_obj, disabled FROM " + s + "__pnw_objects";
    if (st = statement(sql, rc); !st) {
        // A file made elsewhere, read as it stands, has no catalogue.
        if (std::string(sqlite3_errmsg(db_)).rfind("no such table", 0) != 0) failed(rc, sql);
        snapshot_ = snapshot;
        loaded_ = true;
        schemaVersion_ = v;
        return;
    }
    // Maps table ids to their TableInfo so that key and column rows can attach to it.
    std::map<int, std::shared_ptr<TableInfo>> byId;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ObjectInfo o;
        o.id = sqlite3_column_int(st, 0);
        o.name = textCol(st, 1);
        o.xtype = textCol(st, 2);
        o.parent = sqlite3_column_int(st, 3);
        o.disabled = sqlite3_column_int(st, 4) != 0;
        // Keyed by collation key, so two names equal under the collation leave only the last one
        // read.
        objects_[collationKey(o.name)] = o;
        // Only objects of xtype "U" become tables.
        if (o.xtype == "U") {
            auto t = std::make_shared<TableInfo>();
            t->id = o.id;
            t->name = o.name;
            t->schema = schema_;
            tables_[collationKey(o.name)] = t;
            byId[o.id] = t;
        }
    }
    if (rc != SQLITE_DONE) failed(rc, sql);
    sqlite3_reset(st);
    // Primary keys: objects of type PK carry their columns in info.
    sql = "SELECT parent_obj, name, info FROM " + s + "__pnw_objects WHERE xtype = 'PK'";
    if (st = statement(sql, rc); !st) failed(rc, sql);
    {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto it = byId.find(sqlite3_column_int(st, 0));
            // Rows whose parent is not a known table are skipped.
            if (it == byId.end()) continue;
            it->second->primaryKeyName = textCol(st, 1);
            std::string cols = textCol(st, 2);
            size_t b = 0;
            // Splits info on commas and skips empty pieces. "a,b" yields a then b, "a,,b" yields a
            // and b, and "" yields nothing.
            while (b <= cols.size()) {
                size_t e = cols.find(',', b);
                if (e == std::string::npos) e = cols.size();
                if (e > b) it->second->primaryKeyColumns.push_back(cols.substr(b, e - b));
                b = e + 1;
            }
        }
        if (rc != SQLITE_DONE) failed(rc, sql);
    }
    sqlite3_reset(st);
    sql = "SELECT id, colid, name, xtype, length, prec, scale, isnullable, ident, seed, incr, cdefault, defsql FROM " +
          s + "__pnw_columns ORDER BY id, colid";
    if (st = statement(sql, rc); !st) failed(rc, sql);
    {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            auto it = byId.find(sqlite3_column_int(st, 0));
            if (it == byId.end()) continue;
            ColumnInfo c;
            c.colid = sqlite3_column_int(st, 1);
            c.name = textCol(st, 2);
            int xtype = sqlite3_column_int(st, 3);
            int bytes = sqlite3_column_int(st, 4);
            // The stored length is in bytes: xtype 231 passes half of it, 167 passes it as is, and
            // other types pass 0. For example, 231 with length 100 passes 50.
            c.type = typeFromXtype(xtype, xtype == 231 ? bytes / 2 : (xtype == 167 ? bytes : 0),
                                   sqlite3_column_int(st, 5), sqlite3_column_int(st, 6));
            c.nullable = sqlite3_column_int(st, 7) != 0;
            c.identity = sqlite3_column_int(st, 8) != 0;
            c.seed = sqlite3_column_int64(st, 9);
            c.increment = sqlite3_column_int64(st, 10);
            c.cdefault = sqlite3_column_int(st, 11);
            // A NULL defsql leaves defaultSql empty, which is also what addColumn writes back as
            // NULL.
            if (sqlite3_column_type(st, 12) != SQLITE_NULL) c.defaultSql = textCol(st, 12);
            it->second->columns.push_back(c);
        }
        if (rc != SQLITE_DONE) failed(rc, sql);
    }
    sqlite3_reset(st);
    // A table whose identity column exists is marked as using the rowid for it.
    for (auto &[id, t] : byId) {
        int idx = t->identityIndex();
        t->rowidIdentity = idx >= 0;
    }
    // The pointers go into this snapshot's own objects map, whose nodes never move, so they stay
    // valid for the snapshot's life.
    for (const auto &[key, o] : objects_) {
        snapshot->byId.emplace(o.id, &o);
        snapshot->byParent[o.parent].push_back(&o);
    }
    snapshot_ = snapshot;
    loaded_ = true;
    schemaVersion_ = v;
    // The lock is released while reading, so a writer may have raised the generation in the
    // meantime.
    if (!file.empty()) {
        SharedReads &reads = sharedReads();
        std::lock_guard<std::mutex> lock(reads.mutex);
        // Kept only when no writer ran while it was read.
        if (reads.generation[file] == generation) reads.entries[entryKey] = {v, generation, snapshot};
    }
}

// The returned pointer shares ownership of the TableInfo, so it outlives a later reload.
std::shared_ptr<const TableInfo> Catalog::table(const std::string &name) {
    load();
    auto it = snapshot_->tables.find(collationKey(name));
    return it == snapshot_->tables.end() ? nullptr : it->second;
}

std::optional<ObjectInfo> Catalog::object(const std::string &name) {
    load();
    auto it = snapshot_->objects.find(collationKey(name));
    if (it == snapshot_->objects.end()) return std::nullopt;
    return it->second;
}

std::optional<ObjectInfo> Catalog::objectById(int id) {
    load();
    auto it = snapshot_->byId.find(id);
    if (it == snapshot_->byId.end()) return std::nullopt;
    return *it->second;
}

// Copies are returned in the order of the objects map, that is, by collation key.
std::vector<ObjectInfo> Catalog::objectsOf(int parent) {
    load();
    std::vector<ObjectInfo> out;
    auto it = snapshot_->byParent.find(parent);
    if (it != snapshot_->byParent.end())
        for (const ObjectInfo *o : it->second) out.push_back(*o);
    return out;
}

int Catalog::addObject(const std::string &name, const std::string &xtype, int parent) {
    std::string s = quoteIdent(schema_) + ".";
    // Ids of temporary objects live in their own range so that they never meet the database's.
    int64_t base = schema_ == "temp" ? 1500000000 : 1000000;
    int64_t next = base;
    int rc = SQLITE_OK;
    // next is MAX(id)+1 but never below base. If the query cannot be prepared, next stays at base.
    if (sqlite3_stmt *st = statement("SELECT COALESCE(MAX(id), 0) FROM " + s + "__pnw_objects", rc)) {
        if (stepRow(db_, st)) next = std::max<int64_t>(base, sqlite3_column_int64(st, 0) + 1);
        sqlite3_reset(st);
    }
    // Spread ids like a server does (not consecutive), but keep them stable.
    next += 16;
    // crdate is local time with fractional seconds.
    write("INSERT INTO " + s +
              "__pnw_objects(id, name, xtype, parent_obj, crdate) VALUES(?1, ?2, ?3, ?4, "
              "strftime('%Y-%m-%d %H:%M:%f','now','localtime'))",
          [&](sqlite3_stmt *st) {
              sqlite3_bind_int64(st, 1, next);
              bindText(st, 2, name);
              bindText(st, 3, xtype);
              sqlite3_bind_int64(st, 4, parent);
          });
    changed();
    // Narrowed to int.
    return int(next);
}

void Catalog::removeObject(int id) {
    std::string s = quoteIdent(schema_) + ".";
    auto bindId = [id](sqlite3_stmt *st) { sqlite3_bind_int64(st, 1, id); };
    // Columns are deleted first, then the object together with the objects whose parent it is.
    write("DELETE FROM " + s + "__pnw_columns WHERE id = ?1", bindId);
    write("DELETE FROM " + s + "__pnw_objects WHERE id = ?1 OR parent_obj = ?1", bindId);
    changed();
}

void Catalog::addColumn(int tableId, const ColumnInfo &c) {
    std::string s = quoteIdent(schema_) + ".";
    write("INSERT INTO " + s +
              "__pnw_columns(id, colid, name, xtype, length, prec, scale, isnullable, ident, seed, incr, cdefault, "
              "defsql) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
          [&](sqlite3_stmt *st) {
              sqlite3_bind_int64(st, 1, tableId);
              sqlite3_bind_int64(st, 2, c.colid);
              bindText(st, 3, c.name);
              sqlite3_bind_int64(st, 4, c.type.xtype());
              sqlite3_bind_int64(st, 5, c.type.byteLength());
              sqlite3_bind_int64(st, 6, c.type.precision);
              sqlite3_bind_int64(st, 7, c.type.scale);
              sqlite3_bind_int64(st, 8, c.nullable ? 1 : 0);
              sqlite3_bind_int64(st, 9, c.identity ? 1 : 0);
              sqlite3_bind_int64(st, 10, c.seed);
              sqlite3_bind_int64(st, 11, c.increment);
              sqlite3_bind_int64(st, 12, c.cdefault);
              if (c.defaultSql.empty())
                  sqlite3_bind_null(st, 13);
              else
                  bindText(st, 13, c.defaultSql);
          });
    changed();
}

void Catalog::updateColumn(int tableId, const ColumnInfo &c) {
    std::string s = quoteIdent(schema_) + ".";
    // Built as text, with the default passed through quoteText. Name, identity, seed and increment
    // are left unchanged.
    execSql(db_, "UPDATE " + s + "__pnw_columns SET xtype = " + std::to_string(c.type.xtype()) +
                     ", length = " + std::to_string(c.type.byteLength()) +
                     ", prec = " + std::to_string(c.type.precision) + ", scale = " + std::to_string(c.type.scale) +
                     ", isnullable = " + (c.nullable ? "1" : "0") + ", cdefault = " + std::to_string(c.cdefault) +
                     ", defsql = " + (c.defaultSql.empty() ? std::string("NULL") : quoteText(c.defaultSql)) +
                     " WHERE id = " + std::to_string(tableId) + " AND colid = " + std::to_string(c.colid));
    changed();
}

void Catalog::removeColumn(int tableId, const std::string &name) {
    std::string s = quoteIdent(schema_) + ".";
    // The column is matched by SQLite's = on the stored name.
    execSql(db_, "DELETE FROM " + s + "__pnw_columns WHERE id = " + std::to_string(tableId) +
                     " AND name = " + quoteText(name));
    changed();
}

void Catalog::setDisabled(int id, bool disabled) {
    std::string s = quoteIdent(schema_) + ".";
    // As with the other writers, changed() follows so that cached reads of the file are dropped.
    execSql(db_, "UPDATE " + s + "__pnw_objects SET disabled = " + (disabled ? "1" : "0") +
                     " WHERE id = " + std::to_string(id));
    changed();
}

void Catalog::setInfo(int id, const std::string &info) {
    std::string s = quoteIdent(schema_) + ".";
    // info is written as a quoted literal; load() splits it on commas for PK objects.
    execSql(db_, "UPDATE " + s + "__pnw_objects SET info = " + quoteText(info) + " WHERE id = " + std::to_string(id));
    changed();
}

}  // namespace server
