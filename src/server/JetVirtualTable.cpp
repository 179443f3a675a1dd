/*
 * Exposes Jet tables to SQLite as a read-only virtual table module. Callers first `add` a row
 * source under a token in a process-wide, mutex-guarded registry, and then create a virtual table
 * whose first argument is that token. `connect` looks the source up and declares one column per
 * Jet field. Each `filter` opens the Jet table afresh, `next` steps through it, and `column` turns
 * each Jet value into an SQLite value. Failures reach the session as SQLite errors whose text has
 * the form "PNW#number#text".
 */
#include "server/JetVirtualTable.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "jet/JetError.h"
#include "jet/JetExactTypes.h"
#include "jet/JetFormat.h"
#include "jet/JetReader.h"
#include "jet/JetTableCursor.h"
#include "server/Catalog.h"
#include "server/Convert.h"
#include "server/SqlError.h"
#include "server/SqliteError.h"

namespace server {

namespace {

// Function-local statics are built on first use, so the registry works whatever the static
// initialization order across files.
std::mutex &registryMutex() {
    static std::mutex m;
    return m;
}

// Key: the token passed as the table's first argument. A source removed here stays alive as long
// as a connected table still holds its shared_ptr.
std::map<std::string, std::shared_ptr<JetRowSource>> &registry() {
    static std::map<std::string, std::shared_ptr<JetRowSource>> r;
    return r;
}

// `base` comes first so that the sqlite3_vtab pointer SQLite hands back can be cast to JetVtab. A
// null `source` marks a closed table.
struct JetVtab {
    sqlite3_vtab base{};
    std::shared_ptr<JetRowSource> source;
};

// `eof` stays true until `filter` reads the first row, and `row` holds the current row's values.
struct JetCursor {
    sqlite3_vtab_cursor base{};
    std::unique_ptr<jet::JetTableCursor> cursor;
    std::vector<jet::Value> row;
    sqlite3_int64 rowid = 0;
    bool eof = true;
};

// Error texts travel to the session as "PNW#<number>#<text>".
char *engineError(int number, const std::string &text) { return sqlite3_mprintf("PNW#%d#%s", number, text.c_str()); }

std::string fetchError(const JetRowSource &s) {
    return "无法从链接服务器 \"(null)\" 的 OLE DB 访问接口 \"" + s.provider + "\" 提取行。";
}

// 7330 for a row that cannot be fetched: with the provider's message when
// the system failed the read, so that it is not taken for damage.
char *fetchFailure(const JetRowSource &s, const std::exception &e) {
    // Only a JetError with kErrRead adds the operating system's read failure to the message; any
    // other exception gets the bare fetch message.
    const auto *jetError = dynamic_cast<const jet::JetError *>(&e);
    if (!jetError || jetError->number() != jet::kErrRead) return engineError(7330, fetchError(s));
    return engineError(7330, fetchError(s) +
                                 providerMessage(s.provider, sourceReadFailure(s.reader->path(), jetError->osError())));
}

// SQLite passes the module, database and table names as argv[0..2], so argv[3] is the token, and
// fewer than four arguments means none was given.
int connect(sqlite3 *db, void *, int argc, const char *const *argv, sqlite3_vtab **out, char **err) {
    if (argc < 4) {
        *err = sqlite3_mprintf("pnw_jet needs a source");
        return SQLITE_ERROR;
    }
    std::shared_ptr<JetRowSource> source;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        auto it = registry().find(argv[3]);
        if (it != registry().end()) source = it->second;
    }
    // A table whose statement has ended (a rollback brought its definition
    // back) reads nothing and can still be dropped.
    std::string decl = "CREATE TABLE x(";
    // A virtual table needs at least one column, so a closed source declares a single placeholder
    // column.
    if (!source || !source->table) {
        source.reset();
        decl += "\"__closed\"";
    } else {
        for (size_t i = 0; i < source->table->fields.size(); ++i)
            decl += (i ? ", " : "") + quoteIdent(source->table->fields[i].name);
    }
    decl += ")";
    int rc = sqlite3_declare_vtab(db, decl.c_str());
    if (rc != SQLITE_OK) return rc;
    auto *v = new JetVtab;
    v->source = std::move(source);
    *out = &v->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab *vtab) {
    delete reinterpret_cast<JetVtab *>(vtab);
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab *vtab, sqlite3_index_info *info) {
    const auto *v = reinterpret_cast<JetVtab *>(vtab);
    // Constraints are ignored, so every plan is a full scan. For example, 500 rows give
    // estimatedRows 500 and cost 5000, and a closed table or an empty one counts as 1 row.
    double rows = v->source ? double(std::max<int64_t>(1, v->source->table->rowCount)) : 1.0;
    info->estimatedRows = sqlite3_int64(rows);
    info->estimatedCost = rows * 10;
    return SQLITE_OK;
}

int openCursor(sqlite3_vtab *, sqlite3_vtab_cursor **out) {
    auto *c = new JetCursor;
    *out = &c->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor *cur) {
    delete reinterpret_cast<JetCursor *>(cur);
    return SQLITE_OK;
}

// `rowid` counts rows read in this scan. The old error message is freed before being replaced;
// freeing null is a no-op.
int advance(JetCursor *c) {
    auto *v = reinterpret_cast<JetVtab *>(c->base.pVtab);
    try {
        c->eof = !c->cursor->next(c->row);
        ++c->rowid;
        return SQLITE_OK;
    } catch (const std::exception &e) {
        c->eof = true;
        sqlite3_free(v->base.zErrMsg);
        v->base.zErrMsg = fetchFailure(*v->source, e);
        return SQLITE_ERROR;
    }
}

// The table is reopened on every filter so that a repeated scan, such as the inner loop of a join,
// starts again from the first row. Resetting `rowid` to 0 makes that first row's rowid 1.
int filter(sqlite3_vtab_cursor *cur, int, const char *, int, sqlite3_value **) {
    auto *c = reinterpret_cast<JetCursor *>(cur);
    auto *v = reinterpret_cast<JetVtab *>(cur->pVtab);
    if (!v->source) {
        c->eof = true;
        sqlite3_free(v->base.zErrMsg);
        v->base.zErrMsg = engineError(7330, "数据源已关闭。");
        return SQLITE_ERROR;
    }
    try {
        c->cursor = v->source->reader->openTable(v->source->table->name);
    } catch (const std::exception &e) {
        c->eof = true;
        sqlite3_free(v->base.zErrMsg);
        v->base.zErrMsg = fetchFailure(*v->source, e);
        return SQLITE_ERROR;
    }
    c->rowid = 0;
    return advance(c);
}

int next(sqlite3_vtab_cursor *cur) { return advance(reinterpret_cast<JetCursor *>(cur)); }

int eof(sqlite3_vtab_cursor *cur) { return reinterpret_cast<JetCursor *>(cur)->eof ? 1 : 0; }

// Jet counts days from 1899-12-30 with the time running forwards even
// before that day (-1.25 is 1899-12-29 06:00); the engine counts plain
// days from 1900-01-01.
double engineDays(double jetDays) {
    // Trace for -1.25: whole is -1 and time is 0.25, giving -2.75, which is 1899-12-29 06:00
    // counted from 1900-01-01. Likewise 2.5 gives 0.5.
    double whole = std::trunc(jetDays);
    double time = std::fabs(jetDays - whole);
    return whole + time - 2.0;
}

int column(sqlite3_vtab_cursor *cur, sqlite3_context *ctx, int i) {
    auto *c = reinterpret_cast<JetCursor *>(cur);
    // Columns past the row's values read as NULL, for example the placeholder column of a closed
    // table.
    if (i < 0 || size_t(i) >= c->row.size()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const jet::Value &v = c->row[size_t(i)];
    switch (v.kind) {
    case jet::ValueKind::Null: sqlite3_result_null(ctx); break;
    case jet::ValueKind::Boolean:
    case jet::ValueKind::Integer: sqlite3_result_int64(ctx, v.integer); break;
    // Currency is held as an integer count of ten-thousandths, so 12345 gives 1.2345.
    case jet::ValueKind::Currency: sqlite3_result_double(ctx, double(v.integer) / 10000.0); break;
    case jet::ValueKind::Single:
    case jet::ValueKind::Double: sqlite3_result_double(ctx, v.real); break;
    case jet::ValueKind::DateTime: {
        try {
            std::string text = dateTimeFromDays(engineDays(v.real));
            sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
        } catch (const SqlError &e) {
            // sqlite3_result_error copies the message, so it is freed right away.
            char *msg = engineError(e.number(), e.text());
            sqlite3_result_error(ctx, msg, -1);
            sqlite3_free(msg);
        }
        break;
    }
    case jet::ValueKind::Text: sqlite3_result_text(ctx, v.bytes.data(), int(v.bytes.size()), SQLITE_TRANSIENT); break;
    case jet::ValueKind::Binary: {
        // Decimal and GUID arrive as the server's decimal and uniqueidentifier.
        const auto *vtab = reinterpret_cast<const JetVtab *>(cur->pVtab);
        const auto &fields = vtab->source->table->fields;
        // A column with no matching field gets type 0, so its bytes pass through as a blob.
        const int type = size_t(i) < fields.size() ? fields[size_t(i)].jetType : 0;
        const std::string text = type == jet::format::kNumeric ? jet::decimalText(v.bytes, fields[size_t(i)].scale)
                                 : type == jet::format::kGuid  ? jet::guidText(v.bytes)
                                                               : std::string();
        // Empty text means the bytes were neither a decimal nor a GUID. A decimal is handed over
        // as a double parsed from its text, and a GUID as its text.
        if (text.empty())
            sqlite3_result_blob(ctx, v.bytes.data(), int(v.bytes.size()), SQLITE_TRANSIENT);
        else if (type == jet::format::kNumeric)
            sqlite3_result_double(ctx, std::strtod(text.c_str(), nullptr));
        else
            sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor *cur, sqlite3_int64 *out) {
    *out = reinterpret_cast<JetCursor *>(cur)->rowid;
    return SQLITE_OK;
}

const sqlite3_module &module() {
    // Built once. xCreate equals xConnect and xDestroy equals xDisconnect, so creating or dropping
    // a table only builds or frees the JetVtab. With no xUpdate, SQLite treats the table as
    // read-only.
    static const sqlite3_module m = [] {
        sqlite3_module x{};
        x.iVersion = 0;
        x.xCreate = connect;
        x.xConnect = connect;
        x.xBestIndex = bestIndex;
        x.xDisconnect = disconnect;
        x.xDestroy = disconnect;
        x.xOpen = openCursor;
        x.xClose = closeCursor;
        x.xFilter = filter;
        x.xNext = next;
        x.xEof = eof;
        x.xColumn = column;
        x.xRowid = rowid;
        return x;
    }();
    return m;
}

}  // namespace

std::string providerMessage(const std::string &provider, const std::string &message) {
    return "链接服务器 \"(null)\" 的 OLE DB 访问接口 \"" + provider + "\" 返回了消息 \"" + message + "\"。";
}

std::string sourceReadFailure(const std::string &file, int osError) {
    return "读取文件 '" + file + "' 时出现磁盘或网络错误。操作系统错误 " + systemErrorText(osError) + "。";
}

void JetVirtualTable::registerModule(sqlite3 *db) {
    // Must run on each connection before any table using kModule is created there.
    sqlite3_create_module_v2(db, kModule, &module(), nullptr, nullptr);
}

void JetVirtualTable::add(const std::string &token, std::shared_ptr<JetRowSource> source) {
    std::lock_guard<std::mutex> lock(registryMutex());
    // A later add under the same token replaces the earlier source, but only for tables connected
    // afterwards.
    registry()[token] = std::move(source);
}

void JetVirtualTable::remove(const std::string &token) {
    std::lock_guard<std::mutex> lock(registryMutex());
    // Tables connected after this point find no source and behave as closed.
    registry().erase(token);
}

}  // namespace server
