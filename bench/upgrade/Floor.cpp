/*
 * Measures the floor an upgrade is compared against. readSource times a cursor walk that counts
 * every row of the source's non-system tables. writeTarget then copies the finished target's user
 * tables into a scratch file built from the target's own CREATE statements, timing only the
 * prepared inserts and commits. The write runs twice: once in a single transaction, then with as
 * many evenly spread commits as T_Voucher has rows. Results and the first error collect in one
 * Floor, and once error is set the later measurements are skipped. CountRows separately reports
 * the row count of each user table of a file that may still be being written.
 */
#include "Floor.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "jet/JetError.h"
#include "jet/JetReader.h"
#include "server/SqlFunctions.h"

namespace {

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The first column of every row of a query.
std::vector<std::string> firstColumn(sqlite3 *db, const char *sql) {
    std::vector<std::string> texts;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        texts.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return texts;
}

// Tables that hold data: not SQLite's own, not the engine's catalogue.
std::vector<std::string> userTables(sqlite3 *db) {
    // The ESCAPE clause makes the underscores literal, since _ is a LIKE wildcard; without it, any
    // name of the same length with other characters in those places would be dropped as well.
    return firstColumn(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "AND name NOT LIKE '\\_\\_pnw%' ESCAPE '\\'");
}

// Double-quotes a table name so that names that are keywords or contain spaces work as
// identifiers.
std::string quoted(const std::string &name) { return '"' + name + '"'; }

// On failure, stores the first 80 characters of the SQL and SQLite's message in error and frees
// the message. The bool result lets callers chain steps with &&, so the first failure stops the
// rest and its error is the one kept.
bool exec(sqlite3 *db, const std::string &sql, std::string &error) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = sql.substr(0, 80) + ": " + (message ? message : "");
    sqlite3_free(message);
    return false;
}

// Only counts rows, so the time covers decoding the whole source. readSeconds is set only when
// every table was read; otherwise the exception text goes to error.
void readSource(const std::string &source, Floor &floor) {
    try {
        const auto start = std::chrono::steady_clock::now();
        jet::JetReader reader(source);
        std::vector<jet::Value> row;
        for (const jet::JetTableInfo &table : reader.tables()) {
            if (table.system) continue;
            auto cursor = reader.openTable(table.name);
            while (cursor->next(row)) ++floor.sourceRows;
        }
        floor.readSeconds = since(start);
    } catch (const std::exception &e) {
        floor.error = std::string("source: ") + e.what();
    }
}

// One table's rows, copied out of the target before the timed write.
class TableRows {
public:
    TableRows() = default;
    TableRows(const TableRows &) = delete;
    TableRows &operator=(const TableRows &) = delete;
    ~TableRows() { clear(); }

    // Stores each value as a sqlite3_value duplicate in one flat row-major vector, so the values
    // outlive the finalized statement. clear() first frees the previous table's values, which lets
    // one TableRows serve each table in turn.
    bool load(sqlite3 *from, const std::string &table, std::string &error) {
        clear();
        sqlite3_stmt *read = nullptr;
        if (sqlite3_prepare_v2(from, ("SELECT * FROM " + quoted(table)).c_str(), -1, &read, nullptr) != SQLITE_OK) {
            error = table + ": " + sqlite3_errmsg(from);
            return false;
        }
        columns = sqlite3_column_count(read);
        while (sqlite3_step(read) == SQLITE_ROW)
            for (int i = 0; i < columns; ++i) values.push_back(sqlite3_value_dup(sqlite3_column_value(read, i)));
        sqlite3_finalize(read);
        return true;
    }
    // A result with no columns reports no rows; otherwise the count is values / columns, so 30
    // values in 5 columns make 6 rows.
    int64_t rows() const { return columns ? int64_t(values.size()) / columns : 0; }
    // Row r, column c sits at index r * columns + c.
    sqlite3_value *at(int64_t row, int column) const { return values[size_t(row * columns + column)]; }
    int columns = 0;

private:
    void clear() {
        for (sqlite3_value *v : values) sqlite3_value_free(v);
        values.clear();
    }
    std::vector<sqlite3_value *> values;
};

// Returns the first column of the first row as an integer, or 0 when the query does not prepare or
// returns no row. sqlite3_finalize accepts the null statement that a failed prepare leaves.
int64_t scalar(sqlite3 *db, const std::string &sql) {
    sqlite3_stmt *st = nullptr;
    int64_t value = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

// Writes every row of the target into a new file of its layout, timing the
// inserts and commits only. commits: 1 for one transaction, else how many
// commits to spread evenly over the rows. Returns the seconds, or -1.
double timedWrite(sqlite3 *from, const std::vector<std::string> &layout, const std::vector<std::string> &tables,
                  int64_t totalRows, int64_t commits, const std::string &scratch, std::string &error) {
    std::error_code ec;
    // Removes any earlier scratch file together with its WAL and shared-memory files so the copy
    // starts from an empty database; with the error_code overload, a missing file does not throw.
    for (const char *side : {"", "-wal", "-shm"}) std::filesystem::remove(scratch + side, ec);
    sqlite3 *to = nullptr;
    double seconds = -1;
    if (sqlite3_open_v2(scratch.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "cannot open the scratch file";
    } else {
        server::registerSqlFunctions(to, nullptr);  // the text collation of the indexes
        bool ok = exec(to, "PRAGMA journal_mode=WAL", error) && exec(to, "PRAGMA synchronous=NORMAL", error);
        // The caller's layout lists tables before indexes, so every index exists before the first
        // row is written and the timed inserts maintain all of them.
        for (const std::string &sql : layout) ok = ok && exec(to, sql, error);
        // Adds up only the insert and commit spans; loading each table's rows between those spans
        // is left out.
        std::chrono::steady_clock::duration timed{};
        int64_t written = 0, committed = 0;
        TableRows rows;
        ok = ok && exec(to, "BEGIN", error);
        for (const std::string &table : tables) {
            // The load happens before this table's timer starts, so reading the target is never
            // counted.
            if (!ok || !rows.load(from, table, error)) {
                ok = false;
                break;
            }
            std::string values;
            // One placeholder per column, for example "?,?,?" for three columns.
            for (int i = 0; i < rows.columns; ++i) values += i ? ",?" : "?";
            const auto start = std::chrono::steady_clock::now();
            sqlite3_stmt *insert = nullptr;
            if (sqlite3_prepare_v2(to, ("INSERT INTO " + quoted(table) + " VALUES(" + values + ")").c_str(), -1,
                                   &insert, nullptr) != SQLITE_OK) {
                error = table + ": " + sqlite3_errmsg(to);
                ok = false;
            }
            for (int64_t r = 0; ok && r < rows.rows(); ++r) {
                for (int i = 0; i < rows.columns; ++i) sqlite3_bind_value(insert, i + 1, rows.at(r, i));
                if (sqlite3_step(insert) != SQLITE_DONE) {
                    error = table + ": " + sqlite3_errmsg(to);
                    ok = false;
                }
                sqlite3_reset(insert);
                ++written;
                // The commit that falls due at this row, when commits are spread.
                if (ok && commits > 1 && written * commits / totalRows > committed) {
                    ++committed;
                    ok = exec(to, "COMMIT", error) && exec(to, "BEGIN", error);
                }
            }
            sqlite3_finalize(insert);
            timed += std::chrono::steady_clock::now() - start;
        }
        // The closing commit is timed too; seconds stays -1 when any step failed.
        const auto start = std::chrono::steady_clock::now();
        ok = ok && exec(to, "COMMIT", error);
        timed += std::chrono::steady_clock::now() - start;
        if (ok) seconds = std::chrono::duration<double>(timed).count();
    }
    sqlite3_close(to);
    for (const char *side : {"", "-wal", "-shm"}) std::filesystem::remove(scratch + side, ec);
    return seconds;
}

void writeTarget(const std::string &target, const std::string &scratch, Floor &floor) {
    sqlite3 *from = nullptr;
    if (sqlite3_open_v2(target.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        floor.error = "cannot open the target";
    } else {
        // Registered so that the target's indexes in the text collation can be read and its layout
        // reused.
        server::registerSqlFunctions(from, nullptr);
        const std::vector<std::string> tables = userTables(from);
        const std::vector<std::string> layout =
            firstColumn(from, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND type IN ('table', 'index') "
                              "AND name NOT LIKE 'sqlite_%' ORDER BY type DESC");
        // targetRows is the sum over all user tables, the total that timedWrite spreads its
        // commits over.
        for (const std::string &table : tables)
            floor.targetRows += scalar(from, "SELECT COUNT(*) FROM " + quoted(table));
        floor.vouchers = scalar(from, "SELECT COUNT(*) FROM \"T_Voucher\"");
        // The single-transaction write runs first. The per-voucher write runs only if that left no
        // error, with at least one commit, so a target without vouchers repeats the
        // single-transaction write.
        floor.writeSeconds = timedWrite(from, layout, tables, floor.targetRows, 1, scratch, floor.error);
        if (floor.error.empty())
            floor.perVoucherWriteSeconds = timedWrite(from, layout, tables, floor.targetRows,
                                                      std::max<int64_t>(1, floor.vouchers), scratch, floor.error);
    }
    sqlite3_close(from);
}

}  // namespace

Floor MeasureFloor(const std::string &source, const std::string &target, const std::string &scratch) {
    Floor floor;
    readSource(source, floor);
    // The target is measured only when the source read left no error.
    if (floor.error.empty()) writeTarget(target, scratch, floor);
    return floor;
}

std::map<std::string, int64_t> CountRows(const std::string &file) {
    std::map<std::string, int64_t> rows;
    // A file that does not exist yet gives an empty map without an open being attempted.
    if (!std::filesystem::exists(file)) return rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Lets a count wait up to a second when the running upgrade holds a lock. A table whose
        // count fails to prepare or step is left out of the map.
        sqlite3_busy_timeout(db, 1000);
        server::registerSqlFunctions(db, nullptr);  // a count may walk an index in the text collation
        for (const std::string &table : userTables(db)) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + quoted(table)).c_str(), -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                rows[table] = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return rows;
}
