// A database file whose text indexes were built under an older text order
// is reindexed when a session first opens or attaches it, so lookups
// through those indexes find their rows.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>

#include "kit/TestServer.h"

namespace {

// Any order other than the engine's: plain bytes, reversed.
int reversedBytes(void *, int na, const void *a, int nb, const void *b) {
    int c = std::memcmp(a, b, size_t(std::min(na, nb)));
    if (c == 0) c = na - nb;
    return -c;
}

std::vector<std::string> column(const server::BatchResult &r) {
    std::vector<std::string> out;
    if (r.resultSets.empty()) return out;
    for (const auto &row : r.resultSets[0].rows) out.push_back(row[0].s);
    return out;
}

TEST(ServerCollationFile, AnIndexOfAnOlderOrderIsRebuilt) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create database old").ok());
    {
        auto o = fx.connect("old");
        ASSERT_TRUE(o->execute("create table h(n nvarchar(10)) create index ix_h on h(n) "
                               "insert into h values (N'亍') insert into h values (N'处') "
                               "insert into h values (N'啊') insert into h values (N'座')")
                        .ok());
    }
    auto r = s->execute("select filename from master..sysdatabases where name = 'old'");
    ASSERT_TRUE(r.ok());
    std::string file = r.resultSets.at(0).rows.at(0)[0].s;
    // What an older build leaves: the index in its own order, no version.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, reversedBytes);
    ASSERT_EQ(sqlite3_exec(db, "REINDEX \"TSQL\"; PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    r = s->execute("select n from old..h where n >= N'亍' order by n");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(column(r), (std::vector<std::string>{"亍", "处", "座"}));
    r = s->execute("select count(*) from old..h where n = N'处'");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.resultSets.at(0).rows.at(0)[0].i, 1);
}

// A file of the order before width folding (version 1): its index has
// "ｋｇ" apart from "kg"; once reopened, a lookup through the index finds
// every spelling, and the order puts them together.
TEST(ServerCollationFile, AnIndexBuiltBeforeWidthFoldingIsRebuilt) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create database old").ok());
    {
        auto o = fx.connect("old");
        ASSERT_TRUE(o->execute("create table u(n nvarchar(10), k int) create index ix_u on u(n) "
                               "insert into u values (N'ｋｇ', 1) insert into u values (N'件', 2) "
                               "insert into u values (N'kg', 3) insert into u values (N'KG　', 4) "
                               "insert into u values (N'ａ', 5)")
                        .ok());
    }
    auto r = s->execute("select filename from master..sysdatabases where name = 'old'");
    ASSERT_TRUE(r.ok());
    std::string file = r.resultSets.at(0).rows.at(0)[0].s;
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, reversedBytes);
    ASSERT_EQ(sqlite3_exec(db, "REINDEX \"TSQL\"; PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    r = s->execute("select count(*) from old..u where n = N'kg'");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.resultSets.at(0).rows.at(0)[0].i, 3);
    r = s->execute("select k from old..u where n >= N'a' order by n, k");
    ASSERT_TRUE(r.ok());
    std::vector<int64_t> keys;
    for (const auto &row : r.resultSets.at(0).rows) keys.push_back(row[0].i);
    EXPECT_EQ(keys, (std::vector<int64_t>{5, 1, 3, 4, 2}));
}

// A file of the order before kana and the other width forms were folded
// (version 2): once reopened, a lookup through its index finds every
// spelling.
TEST(ServerCollationFile, AnIndexBuiltBeforeKanaFoldingIsRebuilt) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create database old").ok());
    {
        auto o = fx.connect("old");
        ASSERT_TRUE(o->execute("create table k(n nvarchar(10)) create index ix_k on k(n) "
                               "insert into k values (N'カナ') insert into k values (N'ｶﾅ') "
                               "insert into k values (N'かな') insert into k values (N'￥')")
                        .ok());
    }
    auto r = s->execute("select filename from master..sysdatabases where name = 'old'");
    ASSERT_TRUE(r.ok());
    std::string file = r.resultSets.at(0).rows.at(0)[0].s;
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, reversedBytes);
    ASSERT_EQ(sqlite3_exec(db, "REINDEX \"TSQL\"; PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    r = s->execute("select count(*) from old..k where n = N'かな'");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.resultSets.at(0).rows.at(0)[0].i, 3);
    r = s->execute("select count(*) from old..k where n = N'¥'");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.resultSets.at(0).rows.at(0)[0].i, 1);
}

// A unique index of the older order may hold two texts that width folding
// makes one: the file is refused with the index named, not searched in an
// order its index was not built in.
TEST(ServerCollationFile, AUniqueIndexThatWidthFoldingBreaksIsNamed) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create database old").ok());
    {
        auto o = fx.connect("old");
        ASSERT_TRUE(o->execute("create table m(n nvarchar(10) not null) create unique index ix_m on m(n)").ok());
    }
    auto r = s->execute("select filename from master..sysdatabases where name = 'old'");
    ASSERT_TRUE(r.ok());
    std::string file = r.resultSets.at(0).rows.at(0)[0].s;
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, reversedBytes);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO m(n) VALUES ('kg'), ('ｋｇ'); PRAGMA user_version = 1", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    r = s->execute("select count(*) from old..m");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.at(0).number(), 1505) << r.errors.at(0).text();
    EXPECT_NE(r.errors.at(0).text().find("'dbo.m'"), std::string::npos) << r.errors.at(0).text();
    EXPECT_NE(r.errors.at(0).text().find("'ix_m'"), std::string::npos) << r.errors.at(0).text();
}

}  // namespace
