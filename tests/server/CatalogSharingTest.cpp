// Sessions share what they read of a database's catalogue: a change that
// only the catalogue records (a trigger switched off), a database made anew
// at the same place and a change made on another connection while a
// connection waited in the pool are seen by the next session.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "kit/TestServer.h"

namespace {

int64_t count(server::Session &s, const std::string &sql) {
    auto r = s.execute(sql);
    EXPECT_TRUE(r.ok());
    return r.resultSets.empty() || r.resultSets[0].rows.empty() ? -1 : r.resultSets[0].rows[0][0].i;
}

TEST(CatalogSharing, ATriggerSwitchedOffIsOffForTheNextSession) {
    TestServer fx;
    {
        auto a = fx.connect();
        ASSERT_TRUE(a->execute("create table cs_t(a int) create table cs_log(n int)").ok());
        ASSERT_TRUE(
            a->execute("create trigger cs_trg on cs_t for insert as insert into cs_log select a from inserted").ok());
    }
    {
        auto b = fx.connect();
        ASSERT_TRUE(b->execute("insert into cs_t values (1)").ok());
        ASSERT_TRUE(b->execute("alter table cs_t disable trigger cs_trg").ok());
    }
    auto c = fx.connect();
    auto r = c->execute("insert into cs_t values (2)");
    ASSERT_TRUE(r.ok()) << r.errors.front().text();
    EXPECT_EQ(count(*c, "select count(*) from cs_log"), 1);
}

TEST(CatalogSharing, APooledConnectionsNextSessionSeesChangesMadeMeanwhile) {
    TestServer fx;
    auto a = fx.connect();
    sqlite3 *pooled = a->handle();
    ASSERT_TRUE(a->execute("create table cp_t(a int) insert into cp_t values (1)").ok());
    EXPECT_EQ(count(*a, "select count(*) from cp_t"), 1);
    auto b = fx.connect();
    a.reset();
    ASSERT_TRUE(b->execute("alter table cp_t add b int").ok());
    ASSERT_TRUE(b->execute("update cp_t set b = 7").ok());
    auto c = fx.connect();
    ASSERT_EQ(c->handle(), pooled);
    EXPECT_EQ(count(*c, "select b from cp_t"), 7);
    EXPECT_EQ(count(*c, "select count(*) from cp_t"), 1);
    // A table made inside a transaction that the session's end undid is gone.
    c->beginTransaction();
    ASSERT_TRUE(c->execute("create table cp_gone(a int)").ok());
    EXPECT_EQ(count(*c, "select count(*) from cp_gone"), 0);
    c.reset();
    auto d = fx.connect();
    ASSERT_EQ(d->handle(), pooled);
    auto r = d->execute("select count(*) from cp_gone");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.front().number(), 208);
}

TEST(CatalogSharing, ADatabaseMadeAnewIsReadAnew) {
    TestServer fx;
    {
        auto m = fx.connect("master");
        ASSERT_TRUE(m->execute("create database again").ok());
    }
    {
        auto a = fx.connect("again");
        ASSERT_TRUE(a->execute("create table t(a int, b int)").ok());
        ASSERT_TRUE(a->execute("insert into t values (1, 2)").ok());
    }
    {
        auto m = fx.connect("master");
        ASSERT_TRUE(m->execute("drop database again").ok());
        ASSERT_TRUE(m->execute("create database again").ok());
    }
    auto b = fx.connect("again");
    ASSERT_TRUE(b->execute("create table t(x nvarchar(5))").ok());
    ASSERT_TRUE(b->execute("insert into t values (N'x')").ok());
    EXPECT_EQ(count(*b, "select count(*) from t where x = N'X'"), 1);
}

}  // namespace
