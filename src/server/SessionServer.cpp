// Server-level statements of a session: KILL, RESTORE, BACKUP,
// sp_configure / RECONFIGURE, and the harmless log maintenance statements.
#include <sqlite3.h>

#include <cstdlib>

#include "server/Convert.h"
#include "server/Interpreter.h"
#include "server/Session.h"
#include "server/SqlError.h"
#include "server/SqliteError.h"
#include "server/TextUtil.h"

namespace server {

// A second call does nothing. The rollback runs first, while the connection is still open, and
// only when SQLite reports an open transaction. The statements are finalized before
// sqlite3_close_v2, since any left unfinalized keep the connection alive past the close.
void Session::kill() {
    if (killed_) return;
    killed_ = true;
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        finalizeStatements();
        catalogs_.clear();
        batchCache_.clear();
        // The catalogues, cached batches and cursors are dropped together with the connection they
        // were built on.
        interpreter_->clearCursors();
        sqlite3_close_v2(db_);
        // With db_ null, checkAlive throws 233 for every later batch.
        db_ = nullptr;
    }
}

// Called before a batch runs. The dropped-database check only happens outside a transaction; until
// then dropsSeen_ stays behind, so the check is repeated on a later call.
void Session::checkAlive() {
    if (killed_ || !db_) throw SqlError(233, "与服务器的连接已断开：会话已被终止(KILL)。");
    if (dropsSeen_ != instance_->dropGeneration() && sqlite3_get_autocommit(db_)) {
        dropsSeen_ = instance_->dropGeneration();
        // A database was dropped or replaced: attached files are let go (and
        // attached again on their next use), so nothing writes into a
        // deleted file.
        if (!attached_.empty()) {
            // Statements and cached batches may name the attached schemas, so they are let go
            // before the DETACH.
            finalizeStatements();
            batchCache_.clear();
            for (const auto &[key, schema] : attached_) {
                // Any DETACH failure is ignored; the attachment is forgotten from attached_ and
                // catalogs_ either way.
                sqlite3_exec(db_, ("DETACH DATABASE " + quoteIdent(schema)).c_str(), nullptr, nullptr, nullptr);
                catalogs_.erase(schema);
            }
            attached_.clear();
            // A new generation makes caches keyed by the old one, such as cacheOf's, renew on
            // their next use.
            newGeneration();
        }
    }
}

// Int is used as is, Real is truncated, Text is read with atoll (so "52abc" gives 52 and
// non-numeric text gives 0), and any other kind gives 0; this session's spid is passed as the one
// asking.
void Session::killSpid(const Value &v) {
    int64_t spid = v.kind == Value::Kind::Int ? v.i : v.kind == Value::Kind::Real ? int64_t(v.d) : 0;
    if (v.kind == Value::Kind::Text) spid = std::atoll(v.s.c_str());
    instance_->kill(int(spid), spid_);
}

// Every case either returns or throws, and none of them adds a result set to `out`.
void Session::runServerStatement(const Statement &st, BatchResult &out) {
    (void)out;
    auto outsideTransaction = [&](const char *what) {
        // Error 574 carries the statement's name as its argument.
        if (inTransaction()) throw makeError(574, what);
    };
    switch (st.kind) {
    case StmtKind::Kill: {
        SqlType type;
        Value v = interpreter_->evalValue(st, st.expr, 0, type);
        killSpid(v);
        return;
    }
    case StmtKind::Restore: {
        outsideTransaction("RESTORE DATABASE");
        instance_->restoreDatabase(st.itemName, st.disk, st.moves, st.recovery, st.replace);
        return;
    }
    case StmtKind::Backup:
        // BACKUP LOG only checks that the database exists; nothing is written for it.
        outsideTransaction(st.option == "log" ? "BACKUP LOG" : "BACKUP DATABASE");
        if (!instance_->database(st.itemName)) throw makeError(911, st.itemName);
        if (st.option != "log") instance_->backupDatabase(st.itemName, st.disk);
        return;
    case StmtKind::Reconfigure:
        outsideTransaction("RECONFIGURE");
        instance_->reconfigure();
        return;
    case StmtKind::AlterDatabase: {
        outsideTransaction("ALTER DATABASE");
        auto info = instance_->database(st.itemName);
        // A database with no file name counts as missing, like one that does not exist.
        if (!info || info->filename.empty()) throw makeError(911, st.itemName);
        std::string schema = schemaOfDatabase(info->name);
        sqlite3_stmt *q =
            prepare("SELECT COUNT(*) FROM " + quoteIdent(schema) + ".__pnw_files WHERE name = ?1 COLLATE NOCASE");
        // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on st.option
        // staying alive.
        sqlite3_bind_text(q, 1, st.option.c_str(), -1, SQLITE_TRANSIENT);
        bool found = stepRow(db_, q) && sqlite3_column_int(q, 0) > 0;
        // Reset after reading, so the kept statement is not left mid-step in the cache.
        sqlite3_reset(q);
        if (!found) throw makeError(5041, st.option);
        return;
    }
    case StmtKind::SetDurability:
        outsideTransaction("ALTER DATABASE");
        setDelayedDurability(st.itemName, st.option);
        return;
    case StmtKind::Exec: {  // sp_configure 'option', value
        if (st.args.size() != 2) throw SqlError(15123, "sp_configure 需要选项名称和值。");
        SqlType t0, t1;
        Value name = interpreter_->evalValue(st, st.args[0].value, 0, t0);
        Value value = interpreter_->evalValue(st, st.args[1].value, 1, t1);
        // Either argument NULL gives 15123 with an empty name; the conversions below are not
        // reached.
        if (name.isNull() || value.isNull()) throw makeError(15123, "");
        Value n = convertValue(name, t0, SqlType::of(Base::NVarChar, 4000), ConvertMode::Cast);
        // The name becomes nvarchar(4000) and the value bigint, both with CAST rules, before the
        // instance applies them.
        Value x = convertValue(value, t1, SqlType::of(Base::BigInt), ConvertMode::Cast);
        instance_->configure(n.s, x.i);
        return;
    }
    // Any other statement kind is reported as error 102 with empty arguments.
    default: throw makeError(102, "");
    }
}

}  // namespace server
