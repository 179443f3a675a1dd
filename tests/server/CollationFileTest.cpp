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

// Creates database old with the batch, then leaves its file as a build of
// an older text order would: asOlder run on it under another order (its
// indexes rebuilt in that order), setting that build's version. The session
// it returns has not opened old since.
std::unique_ptr<server::Session> makeOlderFile(TestServer &fx, const std::string &batch, const std::string &asOlder) {
    auto s = fx.connect();
    EXPECT_TRUE(s->execute("create database old").ok());
    EXPECT_TRUE(fx.connect("old")->execute(batch).ok());
    auto r = s->execute("select filename from master..sysdatabases where name = 'old'");
    EXPECT_TRUE(r.ok());
    if (!r.ok()) return s;
    const std::string file = r.resultSets.at(0).rows.at(0)[0].s;
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, reversedBytes);
    EXPECT_EQ(sqlite3_exec(db, asOlder.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    return s;
}

int64_t count(server::Session &s, const std::string &sql) {
    auto r = s.execute(sql);
    EXPECT_TRUE(r.ok()) << sql;
    return r.ok() ? r.resultSets.at(0).rows.at(0)[0].i : -1;
}

TEST(ServerCollationFile, AnIndexOfAnOlderOrderIsRebuilt) {
    TestServer fx;
    // What an older build leaves: the index in its own order, no version.
    auto s = makeOlderFile(fx,
                           "create table h(n nvarchar(10)) create index ix_h on h(n) "
                           "insert into h values (N'亍') insert into h values (N'处') "
                           "insert into h values (N'啊') insert into h values (N'座')",
                           "REINDEX \"TSQL\"; PRAGMA user_version = 0");
    auto r = s->execute("select n from old..h where n >= N'亍' order by n");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(column(r), (std::vector<std::string>{"亍", "处", "座"}));
    EXPECT_EQ(count(*s, "select count(*) from old..h where n = N'处'"), 1);
}

// A file of the order before width folding (version 1): its index has
// "ｋｇ" apart from "kg"; once reopened, a lookup through the index finds
// every spelling, and the order puts them together.
TEST(ServerCollationFile, AnIndexBuiltBeforeWidthFoldingIsRebuilt) {
    TestServer fx;
    auto s = makeOlderFile(fx,
                           "create table u(n nvarchar(10), k int) create index ix_u on u(n) "
                           "insert into u values (N'ｋｇ', 1) insert into u values (N'件', 2) "
                           "insert into u values (N'kg', 3) insert into u values (N'KG　', 4) "
                           "insert into u values (N'ａ', 5)",
                           "REINDEX \"TSQL\"; PRAGMA user_version = 1");
    EXPECT_EQ(count(*s, "select count(*) from old..u where n = N'kg'"), 3);
    auto r = s->execute("select k from old..u where n >= N'a' order by n, k");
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
    auto s = makeOlderFile(fx,
                           "create table k(n nvarchar(10)) create index ix_k on k(n) "
                           "insert into k values (N'カナ') insert into k values (N'ｶﾅ') "
                           "insert into k values (N'かな') insert into k values (N'￥')",
                           "REINDEX \"TSQL\"; PRAGMA user_version = 2");
    EXPECT_EQ(count(*s, "select count(*) from old..k where n = N'かな'"), 3);
    EXPECT_EQ(count(*s, "select count(*) from old..k where n = N'¥'"), 1);
}

// A unique index of the older order may hold two texts that width folding
// makes one: the file is refused with the index named, not searched in an
// order its index was not built in.
TEST(ServerCollationFile, AUniqueIndexThatWidthFoldingBreaksIsNamed) {
    TestServer fx;
    auto s = makeOlderFile(fx, "create table m(n nvarchar(10) not null) create unique index ix_m on m(n)",
                           "INSERT INTO m(n) VALUES ('kg'), ('ｋｇ'); PRAGMA user_version = 1");
    auto r = s->execute("select count(*) from old..m");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.at(0).number(), 1505) << r.errors.at(0).text();
    EXPECT_NE(r.errors.at(0).text().find("'dbo.m'"), std::string::npos) << r.errors.at(0).text();
    EXPECT_NE(r.errors.at(0).text().find("'ix_m'"), std::string::npos) << r.errors.at(0).text();
}

}  // namespace
