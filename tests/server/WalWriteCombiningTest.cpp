// The log's frame headers go down with their pages: a commit through the
// server costs one write to the log per frame, not two, and what was
// committed reads back the same from another connection, and from the data
// file once the log has been copied into it and the instance closed.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "kit/TestServer.h"
#include "server/WalWriteCombining.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::map<long long, std::string>;

constexpr long long kLogHeaderBytes = 32;
constexpr long long kFrameHeaderBytes = 24;

int firstError(const server::BatchResult &r) { return r.errors.empty() ? 0 : r.errors.front().number(); }

long long pragmaValue(sqlite3 *db, const char *sql) {
    sqlite3_stmt *st = nullptr;
    long long value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

// Rows of different lengths, so pages fill unevenly and split.
std::string textOf(long long id) {
    return std::string(size_t(20 + id * 37 % 300), char('a' + id % 26)) + std::to_string(id);
}

std::string insertOf(long long id) { return "insert into t values (" + std::to_string(id) + ", '" + textOf(id) + "')"; }

Rows rowsThroughServer(server::Session &s) {
    Rows rows;
    auto r = s.execute("select id, v from t");
    EXPECT_EQ(firstError(r), 0);
    if (r.resultSets.empty()) return rows;
    for (const auto &row : r.resultSets.front().rows) rows[row.at(0).i] = row.at(1).s;
    return rows;
}

// The rows of t and the integrity check of a data file opened alone, on
// SQLite's own file system.
std::pair<Rows, std::string> rowsOfFileAlone(const std::string &path) {
    Rows rows;
    const std::string check = CheckFileAlone(path, [&rows](sqlite3 *db) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT id, v FROM t", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                rows[sqlite3_column_int64(st, 0)] = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
    });
    return {rows, check};
}

TEST(WalWriteCombiningTest, ACommitWritesEachFrameOnce) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_EQ(firstError(s->execute("create table t(id int primary key, v varchar(400))")), 0);
    // An empty log: its size afterwards tells the frames written.
    ASSERT_EQ(sqlite3_exec(s->handle(), "PRAGMA main.wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string log = fx.instance->database("test")->filename + "-wal";
    ASSERT_EQ(fs::file_size(log), 0u);
    const long long pageBytes = pragmaValue(s->handle(), "PRAGMA main.page_size");

    constexpr int kCommits = 200;
    const server::WalWriteCounts before = server::walWriteCounts();
    for (int id = 0; id < kCommits; ++id) ASSERT_EQ(firstError(s->execute(insertOf(id))), 0);
    const server::WalWriteCounts after = server::walWriteCounts();

    const long long logBytes = (long long)fs::file_size(log);
    ASSERT_EQ((logBytes - kLogHeaderBytes) % (kFrameHeaderBytes + pageBytes), 0);
    const long long frames = (logBytes - kLogHeaderBytes) / (kFrameHeaderBytes + pageBytes);
    EXPECT_GE(frames, kCommits);
    // Each frame a write of its own, plus the log's header once the log
    // starts again.
    EXPECT_EQ((long long)(after.combined - before.combined), frames);
    EXPECT_LE((long long)(after.writes - before.writes), frames + 1);
}

TEST(WalWriteCombiningTest, WhatWasCommittedReadsBackElsewhereAndAfterReopening) {
    TestServer fx;
    Rows expected;
    const std::string file = fx.instance->database("test")->filename;
    {
        auto s = fx.connect();
        ASSERT_EQ(firstError(s->execute("create table t(id int primary key, v varchar(400))")), 0);
        // Single rows in transactions of their own, many rows in one client
        // transaction, then a change of every third row in one statement.
        for (long long id = 0; id < 300; ++id) {
            ASSERT_EQ(firstError(s->execute(insertOf(id))), 0);
            expected[id] = textOf(id);
        }
        std::string batch;
        for (long long id = 300; id < 1300; ++id) {
            batch += insertOf(id) + "\n";
            expected[id] = textOf(id);
        }
        s->beginTransaction();
        ASSERT_EQ(firstError(s->execute(batch)), 0);
        s->commit();
        ASSERT_EQ(firstError(s->execute("update t set v = v + 'u' where id - id / 3 * 3 = 0")), 0);
        for (auto &[id, text] : expected)
            if (id % 3 == 0) text += "u";
        ASSERT_GT(fs::file_size(file + "-wal"), 0u);

        auto other = fx.connect();
        EXPECT_EQ(rowsThroughServer(*other), expected);
    }

    // The last connection to close copies the log into the data file.
    fx.instance.reset();
    server::Instance::release(fx.folder());
    EXPECT_FALSE(fs::exists(file + "-wal"));
    auto [rows, check] = rowsOfFileAlone(file);
    EXPECT_EQ(check, "ok");
    EXPECT_EQ(rows, expected);

    fx.instance = server::Instance::open(fx.folder());
    auto again = fx.connect();
    EXPECT_EQ(rowsThroughServer(*again), expected);
}

}  // namespace
