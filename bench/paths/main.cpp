// The engine's per-call paths against the same work done through the
// sqlite3 C API in the same run: a single-row insert, a per-row update keyed
// by an index, a call that opens a pooled session, runs an insert and closes
// it, an insert firing a trigger, and a temporary table made, filled and
// dropped. Each call of the engine is one client call through the ADO
// stand-in with literal values, in its own transaction; the raw side binds
// the values to a prepared statement on one connection. Prints the time per
// call of both (the fastest of five rounds, the sides taking turns) and
// their ratio; the goal is a ratio within 1.5. "temploop" is one call of ten
// turns of a loop that makes a # table by SELECT INTO, uses and drops it.
//
//   bench_paths [calls] [path [side]]   (default 20000; for a profiler: path
//                                        insert, update, session, trigger, temp
//                                        or temploop alone, side engine or raw)
#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/InstanceLocator.h"
#include "server/Instance.h"
#include "server/Session.h"

namespace {

using Clock = std::chrono::steady_clock;

// The connection string for main's shared connection and for each call of the session path; main
// puts the instance folder in ado::kInstanceDirVariable before the first Open that uses it.
const QString kConnection =
    QStringLiteral("Provider=SQLOLEDB.1;Data Source=.;Initial Catalog=Bench;User ID=sa;Password=pw");

// Measures the wall time of one run of work in seconds on the steady clock, so a change of the
// system clock between rounds cannot skew a round.
double timed(const std::function<void()> &work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Converts built SQL text for ado::Connection::Execute; fromStdString reads the bytes as UTF-8, so
// the non-ASCII text in entryValues reaches the engine as characters.
QString q(const std::string &s) { return QString::fromStdString(s); }

// A money literal with two decimals, shared by both sides: the whole part repeats every 10000
// calls and the cents every 100, so i = 12345 gives "2345.45".
std::string amount(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d", i % 10000, i % 100);
    return text;
}

// The raw side: one connection, set up as the engine sets up its files
// (WAL, synchronous NORMAL, temporary tables in memory), on SQLite's own
// file system (the engine's default one combines log writes).
class Raw {
public:
    explicit Raw(const std::string &file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "unix");
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA temp_store=MEMORY;");
    }
    // Finalizes every statement that prepare handed out before closing, because sqlite3_close
    // refuses to close a connection that still has unfinalized statements.
    ~Raw() {
        for (auto *st : statements_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    // Runs one or more semicolon-separated statements; any failure prints the SQL and SQLite's
    // message and ends the process, so a broken path never prints a time.
    void exec(const std::string &sql) {
        char *error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sql.c_str(), error);
            std::exit(1);
        }
    }
    // Keeps each prepared statement in statements_ for the destructor; callers cache the handle in
    // a function-static variable, so each path prepares its statement once.
    sqlite3_stmt *prepare(const std::string &sql) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw: %s: %s\n", sql.c_str(), sqlite3_errmsg(db_));
            std::exit(1);
        }
        statements_.push_back(st);
        return st;
    }
    // Steps to the end and discards any rows, then resets so the next call can bind and run the
    // same statement; sqlite3_reset leaves the bindings in place until they are rebound.
    void step(sqlite3_stmt *st) {
        while (sqlite3_step(st) == SQLITE_ROW) {}
        sqlite3_reset(st);
    }

private:
    sqlite3 *db_ = nullptr;
    // Every statement prepared on db_, owned here until the destructor finalizes it.
    std::vector<sqlite3_stmt *> statements_;
};

// One measured path. Each side gets a set-up, run once before the rounds, and a call, run once per
// iteration with the call number i, which chooses the values so successive calls write different
// data.
struct Path {
    const char *name;
    std::function<void(ado::Connection &)> engineSetUp;
    std::function<void(ado::Connection &, int)> engineCall;  // opens its own session when given a closed one
    // When true, main closes its connection after set-up and passes it closed to every call, and
    // engineCall opens its own connection instead.
    bool ownSession;
    std::function<void(Raw &)> rawSetUp;
    std::function<void(Raw &, int)> rawCall;
};

// The engine's entry table in its own dialect. kRawEntryTable is the SQLite layout with INTEGER
// PRIMARY KEY AUTOINCREMENT for identity and REAL for money, so both sides insert the same four
// columns and get a generated key.
const char *kEntryTable = "(FEntryID int identity primary key, FVoucherID int, FAccountID int, FAmount money, "
                          "FExplanation nvarchar(80))";
const char *kRawEntryTable = "(FEntryID INTEGER PRIMARY KEY AUTOINCREMENT, FVoucherID INT, FAccountID INT, "
                             "FAmount REAL, FExplanation TEXT)";

// The VALUES clause for entry i as literal text, in the column order of bindEntry: voucher i / 4,
// so four calls in a row share a voucher, then account i % 2000, amount(i) and an N'' text ending
// in i % 500. For i = 9 this gives voucher 2, account 9 and amount 9.09.
std::string entryValues(int i) {
    return "values (" + std::to_string(i / 4) + "," + std::to_string(i % 2000) + "," + amount(i) + ",N'摘要" +
           std::to_string(i % 500) + "')";
}

// Binds the same four values that entryValues writes as text. The amount goes through atof so that
// SQLite stores the REAL the text parses to, and SQLITE_TRANSIENT makes SQLite copy the text,
// because the local string dies on return.
void bindEntry(sqlite3_stmt *st, int i) {
    std::string text = "摘要" + std::to_string(i % 500);
    sqlite3_bind_int(st, 1, i / 4);
    sqlite3_bind_int(st, 2, i % 2000);
    sqlite3_bind_double(st, 3, std::atof(amount(i).c_str()));
    sqlite3_bind_text(st, 4, text.c_str(), -1, SQLITE_TRANSIENT);
}

// Inserts entry i into the table through the caller's statement, prepared on
// first use; in a transaction of its own unless the caller has one.
void rawInsertEntry(Raw &r, sqlite3_stmt *&st, const std::string &table, int i, bool ownTransaction) {
    // st refers to the caller's static handle, so the statement is prepared on the first call
    // only.
    if (!st) st = r.prepare("insert into " + table + "(FVoucherID,FAccountID,FAmount,FExplanation) values (?,?,?,?)");
    // The session path passes false, so its insert runs in autocommit on the long-lived
    // connection.
    if (ownTransaction) r.exec("BEGIN");
    bindEntry(st, i);
    r.step(st);
    if (ownTransaction) r.exec("COMMIT");
}

// Wraps one Execute, which may hold several newline-separated statements, in its own transaction,
// matching the BEGIN and COMMIT the raw side issues for each call.
void inTransaction(ado::Connection &cn, const std::string &sql) {
    cn.BeginTrans();
    cn.Execute(q(sql));
    cn.CommitTrans();
}

// Builds the paths in the order main runs and prints them. Each set-up creates tables under the
// path's own names, so no path sees another's rows, although all of them share the one Bench
// database and the one raw file.
std::vector<Path> paths() {
    std::vector<Path> out;
    out.push_back({"insert",
                   [](ado::Connection &cn) { cn.Execute(q(std::string("create table t_PathInsert") + kEntryTable)); },
                   [](ado::Connection &cn, int i) {
                       inTransaction(cn, "insert into t_PathInsert(FVoucherID,FAccountID,FAmount,FExplanation) " +
                                             entryValues(i));
                   },
                   false, [](Raw &r) { r.exec(std::string("create table t_PathInsert") + kRawEntryTable); },
                   [](Raw &r, int i) {
                       // Function-static, so the handle survives between calls and is prepared
                       // once, on the single Raw that main creates.
                       static sqlite3_stmt *st = nullptr;
                       rawInsertEntry(r, st, "t_PathInsert", i, true);
                   }});
    out.push_back(
        {"update",
         [](ado::Connection &cn) {
             // Two statements in one batch separated by a newline. The unique index on
             // (FAccountID, FYear) is what each timed update finds its row through.
             cn.Execute(QStringLiteral("create table t_PathBalance(FAccountID int not null, FYear int, "
                                       "FDebit money, FCredit money, FCount int)\n"
                                       "create unique index ix_PathBalance on t_PathBalance(FAccountID, FYear)"));
             // Seeds one row per account 0..1999 for 2018 inside one transaction, so the set-up
             // costs one commit rather than 2000.
             cn.BeginTrans();
             for (int a = 0; a < 2000; ++a)
                 cn.Execute(q("insert into t_PathBalance values (" + std::to_string(a) + ",2018,0,0,0)"));
             cn.CommitTrans();
         },
         [](ado::Connection &cn, int i) {
             // Account i * 7 % 2000 visits all 2000 rows before repeating, since 7 shares no
             // factor with 2000; call 300 updates account 100. Every update therefore hits an
             // existing row.
             inTransaction(cn, "update t_PathBalance set FDebit = FDebit + " + amount(i) +
                                   ", FCount = FCount + 1 where FAccountID = " + std::to_string(i * 7 % 2000) +
                                   " and FYear = 2018");
         },
         false,
         [](Raw &r) {
             // The same 2000 rows, made in one exec by a recursive CTE that counts 0 through 1999.
             r.exec("create table t_PathBalance(FAccountID INT NOT NULL, FYear INT, FDebit REAL, FCredit REAL, "
                    "FCount INT);\n"
                    "create unique index ix_PathBalance on t_PathBalance(FAccountID, FYear);\n"
                    "with recursive n(a) as (select 0 union all select a + 1 from n where a < 1999) "
                    "insert into t_PathBalance select a, 2018, 0, 0, 0 from n;");
         },
         [](Raw &r, int i) {
             static sqlite3_stmt *st = nullptr;
             if (!st)
                 st = r.prepare("update t_PathBalance set FDebit = FDebit + ?1, FCount = FCount + 1 "
                                "where FAccountID = ?2 and FYear = 2018");
             // The transaction is text through exec on every call, the raw side of the engine's
             // per-call BeginTrans and CommitTrans.
             r.exec("BEGIN");
             sqlite3_bind_double(st, 1, std::atof(amount(i).c_str()));
             sqlite3_bind_int(st, 2, i * 7 % 2000);
             r.step(st);
             r.exec("COMMIT");
         }});
    out.push_back(
        {"session", [](ado::Connection &cn) { cn.Execute(q(std::string("create table t_PathSession") + kEntryTable)); },
         [](ado::Connection &, int i) {
             // The measured work is a fresh connection per call that is opened, given one insert
             // and closed; the connection passed in is ignored.
             ado::Connection cn;
             cn.Open(kConnection);
             cn.Execute(q("insert into t_PathSession(FVoucherID,FAccountID,FAmount,FExplanation) " + entryValues(i)));
             cn.Close();
         },
         true, [](Raw &r) { r.exec(std::string("create table t_PathSession") + kRawEntryTable); },
         [](Raw &r, int i) {
             static sqlite3_stmt *st = nullptr;
             // No transaction of its own: an autocommit insert on the one open connection.
             rawInsertEntry(r, st, "t_PathSession", i, false);
         }});
    out.push_back({"trigger",
                   [](ado::Connection &cn) {
                       cn.Execute(q(std::string("create table t_PathTrigger") + kEntryTable));
                       cn.Execute(QStringLiteral("create table t_PathAudit(FEntryID int, FAmount money)"));
                       // A statement trigger that copies the key and amount of each inserted row
                       // from inserted into t_PathAudit, so every timed insert writes two rows.
                       cn.Execute(QStringLiteral("create trigger tr_PathTrigger on t_PathTrigger for insert\nas\n"
                                                 "insert into t_PathAudit(FEntryID, FAmount) select FEntryID, FAmount "
                                                 "from inserted"));
                   },
                   [](ado::Connection &cn, int i) {
                       inTransaction(cn, "insert into t_PathTrigger(FVoucherID,FAccountID,FAmount,FExplanation) " +
                                             entryValues(i));
                   },
                   false,
                   [](Raw &r) {
                       // The SQLite trigger does the same for each row through new.*. With
                       // single-row inserts, each side writes one audit row per call.
                       r.exec(std::string("create table t_PathTrigger") + kRawEntryTable + ";\n" +
                              "create table t_PathAudit(FEntryID INT, FAmount REAL);\n"
                              "create trigger tr_PathTrigger after insert on t_PathTrigger begin "
                              "insert into t_PathAudit(FEntryID, FAmount) values (new.FEntryID, new.FAmount); end;");
                   },
                   [](Raw &r, int i) {
                       static sqlite3_stmt *st = nullptr;
                       rawInsertEntry(r, st, "t_PathTrigger", i, true);
                   }});
    // No set-up is needed. Each call creates, fills, updates and drops its # table inside one
    // transaction, so nothing is left behind and the next call can reuse the name.
    out.push_back({"temp", [](ado::Connection &) {},
                   [](ado::Connection &cn, int i) {
                       inTransaction(cn, "create table #TPathEntry(FEntryID int, FAccountID int, FAmount money)\n"
                                         "insert into #TPathEntry values (" +
                                             std::to_string(i) + "," + std::to_string(i % 2000) + "," + amount(i) +
                                             ")\n"
                                             "update #TPathEntry set FAmount = FAmount * 2 where FEntryID = " +
                                             std::to_string(i) + "\ndrop table #TPathEntry");
                   },
                   false, [](Raw &) {},
                   [](Raw &r, int i) {
                       r.exec("BEGIN;\ncreate temp table TPathEntry(FEntryID INT, FAccountID INT, FAmount REAL);\n"
                              "insert into TPathEntry values (" +
                              std::to_string(i) + "," + std::to_string(i % 2000) + "," + amount(i) +
                              ");\n"
                              "update TPathEntry set FAmount = FAmount * 2 where FEntryID = " +
                              std::to_string(i) + ";\ndrop table TPathEntry;\nCOMMIT;");
                   }});
    out.push_back(
        {"temploop",
         [](ado::Connection &cn) {
             cn.Execute(QStringLiteral("create table t_PathSource(FID int not null primary key, FAccountID int, "
                                       "FAmount money)\n"
                                       "create table t_PathOut(FID int, FAmount money)"));
             cn.BeginTrans();
             // 2000 source rows keyed 0..1999, written in one transaction, so every key the loop
             // computes exists.
             for (int a = 0; a < 2000; ++a)
                 cn.Execute(q("insert into t_PathSource values (" + std::to_string(a) + "," + std::to_string(a % 97) +
                              "," + amount(a) + ")"));
             cn.CommitTrans();
         },
         [](ado::Connection &cn, int i) {
             // Ten turns of a loop that makes, uses and drops a # table.
             inTransaction(cn, "declare @i int, @end int\nset @i = " + std::to_string(i * 10) +
                                   "\nset @end = " + std::to_string(i * 10 + 10) +
                                   "\nwhile @i < @end\nbegin\n"
                                   "  select FID, FAccountID, FAmount into #TPathDebit from t_PathSource "
                                   "where FID = @i - @i / 2000 * 2000\n"
                                   "  update #TPathDebit set FAmount = FAmount * 2\n"
                                   "  insert into t_PathOut(FID, FAmount) select FID, FAmount from #TPathDebit\n"
                                   "  drop table #TPathDebit\n"
                                   "  set @i = @i + 1\nend");
         },
         false,
         [](Raw &r) {
             // The raw source is filled by the same counting CTE in a single exec.
             r.exec("create table t_PathSource(FID INT NOT NULL PRIMARY KEY, FAccountID INT, FAmount REAL);\n"
                    "create table t_PathOut(FID INT, FAmount REAL);\n"
                    "with recursive n(a) as (select 0 union all select a + 1 from n where a < 1999) "
                    "insert into t_PathSource select a, a % 97, a * 1.5 from n;");
         },
         [](Raw &r, int i) {
             // One transaction around all ten turns, as the engine runs its whole loop in one.
             r.exec("BEGIN");
             // k runs from i*10 to i*10+9, and k % 2000 picks an existing source row, as the
             // engine's @i - @i / 2000 * 2000 does; call 250 reads FIDs 500 through 509.
             for (int k = i * 10; k < i * 10 + 10; ++k)
                 r.exec("create temp table TPathDebit as select FID, FAccountID, FAmount from t_PathSource "
                        "where FID = " +
                        std::to_string(k % 2000) +
                        ";\nupdate TPathDebit set FAmount = FAmount * 2;\n"
                        "insert into t_PathOut(FID, FAmount) select FID, FAmount from TPathDebit;\n"
                        "drop table TPathDebit;");
             r.exec("COMMIT");
         }});
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    // atoi gives 0 for text that is not a number; perRound then falls back to one call per round.
    int calls = argc > 1 ? std::atoi(argv[1]) : 20000;
    std::string only = argc > 2 ? argv[2] : "";
    std::string side = argc > 3 ? argv[3] : "";
    // The instance and raw.db both live in this folder, which QTemporaryDir removes when dir
    // leaves scope at the end of main.
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/MSSQLSERVER");
    try {
        server::Instance::create(folder.toStdString(), "sa", "pw");
        {
            // The admin session is destroyed at the closing brace, before any benchmark connection
            // opens the instance.
            server::Session admin(server::Instance::open(folder.toStdString()), "sa", "pw", "master");
            admin.execute("CREATE DATABASE Bench");
        }
        // Must come before the first ado::Connection::Open, which happens inside the path loop.
        qputenv(ado::kInstanceDirVariable, folder.toLocal8Bit());
        Raw raw((dir.path() + QStringLiteral("/raw.db")).toStdString());
        std::printf("%-8s %12s %12s %7s   (%d calls)\n", "path", "engine us", "raw us", "ratio", calls);
        for (const auto &p : paths()) {
            if (!only.empty() && only != p.name) continue;
            // Both sides take turns in rounds, and the fastest round of each
            // counts: a shared machine slows some rounds down.
            constexpr int kRounds = 5;
            // With 20000 calls, each round makes 4000 calls per side. The call numbers keep rising
            // across rounds (0..3999, 4000..7999, ...), so inserts never repeat a value set and
            // updates keep moving through the accounts.
            const int perRound = std::max(1, calls / kRounds);
            // Starts at 1e30 so that the first round's time always replaces it; a side that is
            // skipped keeps this value.
            double engine = 1e30, rawTime = 1e30;
            // A new connection for each path. For ownSession paths it is closed after set-up and
            // handed closed to every call.
            ado::Connection cn;
            if (side != "raw") {
                cn.Open(kConnection);
                p.engineSetUp(cn);
                if (p.ownSession) cn.Close();
            }
            // Raw tables persist across paths on the shared connection; the distinct table names
            // keep them apart.
            if (side != "engine") p.rawSetUp(raw);
            // In each round the engine runs first, then raw, over the same call numbers, so both
            // sides get the same values and both run in every round.
            for (int round = 0, i = 0; round < kRounds; ++round, i += perRound) {
                if (side != "raw")
                    engine = std::min(engine, timed([&] {
                                          for (int k = i; k < i + perRound; ++k) p.engineCall(cn, k);
                                      }));
                if (side != "engine")
                    rawTime = std::min(rawTime, timed([&] {
                                           for (int k = i; k < i + perRound; ++k) p.rawCall(raw, k);
                                       }));
            }
            // Prints the best round in microseconds per call: a best round of 0.2 s over 4000
            // calls prints 50.00. The ratio divides the two best round totals.
            std::printf("%-8s %12.2f %12.2f %7.2f\n", p.name, engine * 1e6 / perRound, rawTime * 1e6 / perRound,
                        engine / rawTime);
            // Flushed after each path so a long run shows every line as soon as it finishes, even
            // when stdout is a pipe.
            std::fflush(stdout);
        }
    } catch (const ado::AdoError &e) {
        // Engine errors report their number and description; any other std::exception is reported
        // by the next handler. Both end with exit status 1.
        std::fprintf(stderr, "error %d: %s\n", e.number(), e.description().toStdString().c_str());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
