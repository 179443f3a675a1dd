// A commit's frames go down to the log as one write, however many there are;
// every commit is in the file when it returns: another connection and
// another process read it at once, a process killed right after it leaves
// it in the file, and a log write that fails fails the commit it belongs to.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/TestServer.h"
#include "server/WalWriteCombining.h"
#include "support/SmallDisk.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::map<long long, std::string>;

int firstError(const server::BatchResult &r) { return r.errors.empty() ? 0 : r.errors.front().number(); }

// Rows of different lengths, so pages fill unevenly and split.
std::string textOf(long long id) {
    return std::string(size_t(20 + id * 37 % 300), char('a' + id % 26)) + std::to_string(id);
}

std::string insertOf(long long id) { return "insert into t values (" + std::to_string(id) + ", '" + textOf(id) + "')"; }

std::string insertsOf(long long from, long long to) {
    std::string batch;
    for (long long id = from; id < to; ++id) batch += insertOf(id) + "\n";
    return batch;
}

void createTable(server::Session &s) {
    ASSERT_EQ(firstError(s.execute("create table t(id int primary key, v varchar(400))")), 0);
}

// The commits the tests make, each one client call or one client
// transaction, and what each does to the rows of t: single rows, many rows
// at once (many pages), and a change of rows spread over every page.
struct Commit {
    std::string batch;
    bool transaction = false;
    std::function<void(Rows &)> change;
};

Commit insertCommit(long long from, long long to) {
    return {insertsOf(from, to), to - from > 1, [from, to](Rows &rows) {
                for (long long id = from; id < to; ++id) rows[id] = textOf(id);
            }};
}

Commit appendCommit(int residue) {
    return {"update t set v = v + 'u' where id - id / 7 * 7 = " + std::to_string(residue), false,
            [residue](Rows &rows) {
                for (auto &[id, text] : rows)
                    if (id % 7 == residue) text += "u";
            }};
}

std::vector<Commit> commitsOf(int rounds) {
    std::vector<Commit> commits;
    long long next = 0;
    for (int r = 0; r < rounds; ++r) {
        commits.push_back(insertCommit(next, next + 1));
        commits.push_back(insertCommit(next + 1, next + 61));
        commits.push_back(appendCommit(r % 7));
        next += 61;
    }
    return commits;
}

void run(server::Session &s, const Commit &c) {
    if (!c.transaction) {
        auto r = s.execute(c.batch);
        ASSERT_EQ(firstError(r), 0) << r.errors.front().text();
        return;
    }
    s.beginTransaction();
    ASSERT_EQ(firstError(s.execute(c.batch)), 0);
    s.commit();
}

Rows rowsThroughServer(server::Session &s) {
    Rows rows;
    auto r = s.execute("select id, v from t");
    EXPECT_EQ(firstError(r), 0);
    if (r.resultSets.empty()) return rows;
    for (const auto &row : r.resultSets.front().rows) rows[row.at(0).i] = row.at(1).s;
    return rows;
}

Rows rowsOf(sqlite3 *db) {
    Rows rows;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, v FROM t", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            rows[sqlite3_column_int64(st, 0)] = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    return rows;
}

// The rows of t and the integrity check of a data file opened alone, on
// SQLite's own file system.
std::pair<Rows, std::string> rowsOfFileAlone(const std::string &path) {
    Rows rows;
    const std::string check = CheckFileAlone(path, [&rows](sqlite3 *db) { rows = rowsOf(db); });
    return {rows, check};
}

// A digest of rows small enough for a pipe: how many, and a hash of all.
struct Digest {
    long long count = 0;
    unsigned long long hash = 0;
    bool operator==(const Digest &) const = default;
};

Digest digestOf(const Rows &rows) {
    Digest d;
    for (const auto &[id, text] : rows) {
        d.hash = d.hash * 1000003u + std::hash<std::string>{}(std::to_string(id) + ":" + text);
        ++d.count;
    }
    return d;
}

// A child process; no SQLite handle of the parent may be open when it
// starts. It runs body and ends without running anything else of the parent.
pid_t startChild(const std::function<void()> &body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    return pid;
}

bool writeAll(int fd, const void *data, size_t bytes) { return write(fd, data, bytes) == ssize_t(bytes); }
bool readAll(int fd, void *data, size_t bytes) { return read(fd, data, bytes) == ssize_t(bytes); }

// The database of fx with the empty table t, and the instance closed: no
// SQLite handle is open, so a child process may start. The data file's path.
std::string closedWithTable(TestServer &fx) {
    const std::string file = fx.instance->database("test")->filename;
    {
        auto s = fx.connect();
        createTable(*s);
    }
    fx.instance.reset();
    server::Instance::release(fx.folder());
    return file;
}

TEST(WalWriteCombiningTest, EachCommitIsOneWriteHoweverManyFramesItHas) {
    TestServer fx;
    auto s = fx.connect();
    createTable(*s);
    // No checkpoint in between: the log does not begin again.
    sqlite3_wal_autocheckpoint(s->handle(), 0);
    std::uint64_t mostFrames = 0;
    for (const Commit &c : commitsOf(10)) {
        const server::WalWriteCounts before = server::walWriteCounts();
        run(*s, c);
        const server::WalWriteCounts after = server::walWriteCounts();
        const std::uint64_t frames = after.frames - before.frames;
        mostFrames = std::max(mostFrames, frames);
        EXPECT_GE(frames, 1u) << c.batch.substr(0, 60);
        EXPECT_EQ(after.writes - before.writes, 1u) << frames << " frames: " << c.batch.substr(0, 60);
    }
    EXPECT_GE(mostFrames, 10u);

    // A commit larger than the file system writes at once: as few writes as
    // it allows (some 30 frames each).
    const server::WalWriteCounts before = server::walWriteCounts();
    run(*s, insertCommit(5000, 7000));
    const server::WalWriteCounts after = server::walWriteCounts();
    const std::uint64_t frames = after.frames - before.frames;
    EXPECT_GE(frames, 100u);
    EXPECT_LE(after.writes - before.writes, frames / 30 + 1) << frames << " frames";
    Rows rows;
    for (const Commit &c : commitsOf(10)) c.change(rows);
    insertCommit(5000, 7000).change(rows);
    EXPECT_EQ(rowsThroughServer(*s), rows);
}

TEST(WalWriteCombiningTest, AnotherConnectionAndAnotherProcessReadEachCommitAtOnce) {
    TestServer fx;
    const std::string file = closedWithTable(fx);

    // The other process answers each request with the digest of what it reads.
    int ask[2], answer[2];
    ASSERT_EQ(pipe(ask), 0);
    ASSERT_EQ(pipe(answer), 0);
    const pid_t reader = startChild([&] {
        close(ask[1]);
        close(answer[0]);
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix");
        char request = 0;
        while (readAll(ask[0], &request, 1)) {
            const Digest d = digestOf(rowsOf(db));
            if (!writeAll(answer[1], &d, sizeof d)) break;
        }
        sqlite3_close(db);
    });
    ASSERT_GT(reader, 0);
    close(ask[0]);
    close(answer[1]);

    fx.instance = server::Instance::open(fx.folder());
    auto s = fx.connect();
    auto other = fx.connect();
    Rows rows;
    for (const Commit &c : commitsOf(8)) {
        run(*s, c);
        c.change(rows);
        EXPECT_EQ(rowsThroughServer(*other), rows) << c.batch.substr(0, 60);
        Digest seen;
        ASSERT_TRUE(writeAll(ask[1], "?", 1));
        ASSERT_TRUE(readAll(answer[0], &seen, sizeof seen));
        EXPECT_EQ(seen, digestOf(rows)) << c.batch.substr(0, 60);
    }
    close(ask[1]);
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(answer[0]);
}

// A process is killed right after its last commit, or in the middle of the
// transaction after it once that has written pages to the log: the file
// holds every commit and nothing of that transaction. With a cache of a few
// pages SQLite writes pages of a transaction to the log before it commits
// and writes some of them again, rewriting the checksums of the log at
// commit.
TEST(WalWriteCombiningTest, AProcessKilledBetweenCommitsLeavesEveryCommitInTheFile) {
    for (const bool insideNext : {false, true}) {
        SCOPED_TRACE(insideNext ? "killed inside the next transaction" : "killed right after the commit");
        TestServer fx;
        const std::string file = closedWithTable(fx);
        std::vector<Commit> commits = commitsOf(4);
        commits.push_back({insertsOf(1000, 1400) + "update t set v = v + 'u'\n", true, [](Rows &rows) {
                               insertCommit(1000, 1400).change(rows);
                               for (auto &[id, text] : rows) text += "u";
                           }});
        Rows rows;
        for (const Commit &c : commits) c.change(rows);

        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t writer = startChild([&] {
            close(acks[0]);
            server::Session s(server::Instance::open(fx.folder()), "sa", "pw", "test");
            sqlite3_exec(s.handle(), "PRAGMA main.cache_size = 5", nullptr, nullptr, nullptr);
            for (const Commit &c : commits) {
                run(s, c);
                if (!writeAll(acks[1], "+", 1)) return;
            }
            if (insideNext) {
                s.beginTransaction();
                s.execute(insertsOf(2000, 2400));
            }
            raise(SIGKILL);
        });
        ASSERT_GT(writer, 0);
        close(acks[1]);
        size_t acked = 0;
        char ack = 0;
        while (readAll(acks[0], &ack, 1)) ++acked;
        close(acks[0]);
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_EQ(acked, commits.size());

        ASSERT_GT(fs::file_size(file + "-wal"), 0u);
        auto [seen, check] = rowsOfFileAlone(file);
        EXPECT_EQ(check, "ok");
        EXPECT_EQ(seen.size(), rows.size());
        EXPECT_TRUE(seen == rows);
    }
}

// A disk that fills while commits go on: each commit either returns an error
// or is in the file, once the connection has closed and from a connection
// that opens the file alone.
TEST(WalWriteCombiningTest, ACommitWhoseLogWriteFailsReportsTheFailure) {
    if (!SmallDisk::InPrivateMountNamespace()) {
        const QString outcome = SmallDisk::RunCurrentTestInPrivateMountNamespace();
        if (outcome.startsWith(QStringLiteral("skip: "))) GTEST_SKIP() << outcome.toStdString();
        EXPECT_EQ(outcome, QString());
        return;
    }
    server::installWalWriteCombining();
    QTemporaryDir temporary;
    const QString folder = temporary.path() + QStringLiteral("/small");
    ASSERT_TRUE(QDir().mkpath(folder));
    SmallDisk disk(folder, 512 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no disk can be mounted here";
    const std::string file = folder.toStdString() + "/full.db";

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_STREQ(sqlite3_vfs_find(nullptr)->zName, "wal_write_combining");
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                           "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Rows committed;
    int failed = SQLITE_OK;
    for (long long id = 0; id < 2000 && failed == SQLITE_OK; id += 4) {
        // Four rows a commit: a page or more each.
        std::string sql = "BEGIN;";
        for (long long k = id; k < id + 4; ++k)
            sql += "INSERT INTO t VALUES (" + std::to_string(k) + ", '" + textOf(k) + std::string(900, 'x') + "');";
        sql += "COMMIT;";
        failed = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (failed == SQLITE_OK)
            for (long long k = id; k < id + 4; ++k) committed[k] = textOf(k) + std::string(900, 'x');
        else
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(failed, SQLITE_FULL) << sqlite3_errmsg(db);
    EXPECT_GT(committed.size(), 40u);
    sqlite3_close(db);

    auto [seen, check] = rowsOfFileAlone(file);
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(seen.size(), committed.size());
    EXPECT_TRUE(seen == committed);
}

}  // namespace
