// Sessions: login and database failures create nothing, a closed session
// leaves no temporary tables or open transaction to the next one, spids are
// distinct and listed.
#include <gtest/gtest.h>

#include <QDir>

#include <sqlite3.h>

#include <cstdlib>
#include <string>

#include "kit/TestServer.h"
#include "server/SqlError.h"

namespace {

TEST(ServerSession, FailuresCreateNothing) {
    TestServer fx;
    QStringList before = QDir(QString::fromStdString(fx.folder())).entryList(QDir::Files);
    try {
        server::Session s(fx.instance, "sa", "pw", "NoSuchDb");
        ADD_FAILURE();
    } catch (const server::SqlError &e) {
        EXPECT_EQ(e.number(), 4060);
        EXPECT_NE(e.text().find("NoSuchDb"), std::string::npos);
    }
    try {
        server::Session s(fx.instance, "sa", "wrong", "test");
        ADD_FAILURE();
    } catch (const server::SqlError &e) {
        EXPECT_EQ(e.number(), 18456);
    }
    EXPECT_EQ(QDir(QString::fromStdString(fx.folder())).entryList(QDir::Files), before);
}

// Every call of a step opens a session: what a start reads of master is
// read again once master has changed, by another connection or by the
// instance itself.
TEST(ServerSession, EachStartSeesMasterAsItStands) {
    TestServer fx;
    const auto refusedWith = [&](const char *password, const char *database) {
        try {
            server::Session s(fx.instance, "sa", password, database);
        } catch (const server::SqlError &e) {
            return e.number();
        }
        return 0;
    };
    const auto id = fx.connect("master")->execute("select dbid from sysdatabases where name = 'test'");
    ASSERT_TRUE(id.ok());
    ASSERT_EQ(refusedWith("pw", "test"), 0);
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open((fx.folder() + "/master").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    ASSERT_EQ(
        sqlite3_exec(other, "UPDATE __pnw_logins SET password = 'new' WHERE name = 'sa'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_EQ(refusedWith("pw", "test"), 18456);
    EXPECT_EQ(refusedWith("new", "test"), 0);
    ASSERT_EQ(
        sqlite3_exec(other, "UPDATE __pnw_logins SET password = 'pw' WHERE name = 'sa'", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(refusedWith("pw", "test"), 0);
    fx.instance->markSuspect(int(id.resultSets[0].rows[0][0].i));
    EXPECT_EQ(refusedWith("pw", "test"), 926);
}

// A change known by its text runs outside a client transaction in one of its
// own: committed when it succeeds, undone alone when it fails, never left open.
TEST(ServerSession, AKnownChangeCommitsOrUndoesItselfAlone) {
    TestServer fx;
    auto a = fx.connect();
    auto b = fx.connect();
    ASSERT_TRUE(a->execute("create table t_Known(FID int primary key, FName varchar(10))").ok());
    const auto count = [&] { return b->execute("select count(*) from t_Known").resultSets.at(0).rows.at(0).at(0).i; };
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(a->execute("insert into t_Known values (" + std::to_string(id) + ", 'x')").ok());
        EXPECT_FALSE(a->inTransaction());
        EXPECT_EQ(count(), id);
    }
    auto r = a->execute("insert into t_Known values (2, 'y')");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.front().number(), 2627);
    EXPECT_FALSE(a->inTransaction());
    r = a->execute("update t_Known set FName = 'toolong-text' where FID = 3");
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(a->inTransaction());
    EXPECT_EQ(b->execute("select FName from t_Known where FID = 3").resultSets.at(0).rows.at(0).at(0).s, "x");
    ASSERT_TRUE(a->execute("update t_Known set FName = 'z' where FID = 3").ok());
    EXPECT_EQ(b->execute("select FName from t_Known where FID = 3").resultSets.at(0).rows.at(0).at(0).s, "z");
    EXPECT_EQ(count(), 3);
}

// A query known by its text runs outside a client transaction in a read of
// its own: it sees the rows and the columns others committed before it, and
// leaves nothing open, whether it succeeds or fails.
TEST(ServerSession, AKnownQueryReadsAloneAndLeavesNothingOpen) {
    TestServer fx;
    auto a = fx.connect();
    auto b = fx.connect();
    ASSERT_TRUE(a->execute("create table t_Read(k int primary key, n int, s varchar(5)) "
                           "insert into t_Read values (1, 10, 'x')")
                    .ok());
    const auto first = [](const server::BatchResult &r) { return r.resultSets.at(0).rows.at(0); };
    for (int round = 0; round < 3; ++round) {
        auto r = a->execute("select n from t_Read where k = 1");
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(first(r).at(0).i, 10 + round);
        EXPECT_FALSE(a->inTransaction());
        // Nothing of a's read is held: b's change commits at once.
        ASSERT_TRUE(b->execute("update t_Read set n = n + 1 where k = 1").ok());
    }
    for (int round = 0; round < 2; ++round) {
        auto r = a->execute("select * from t_Read");
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(first(r).size(), 3u + size_t(round));
        if (round == 0) {
            ASSERT_TRUE(b->execute("alter table t_Read add m int").ok());
        }
    }
    for (int round = 0; round < 2; ++round) {
        auto r = a->execute("select cast(s as int) from t_Read");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.errors.front().number(), 245);
        EXPECT_FALSE(a->inTransaction());
    }
    // The session list is rewritten by the query that reads it.
    for (int round = 0; round < 2; ++round) {
        auto r = a->execute("select count(*) from master..sysprocesses");
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(first(r).at(0).i, 2);
        EXPECT_FALSE(a->inTransaction());
    }
    ASSERT_TRUE(a->execute("update t_Read set n = 0 where k = 1").ok());
    EXPECT_EQ(first(b->execute("select n from t_Read where k = 1")).at(0).i, 0);
}

// Decimal literals are bound as the nearest double, as strtod reads them,
// however many digits they have and wherever the point falls.
TEST(ServerSession, DecimalLiteralsAreBoundAsTheNearestDouble) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create table t_Dec(k int primary key, f float)").ok());
    const char *decimals[] = {"0.1",
                              "1.005",
                              "123456789012.345",
                              "999999999999999.",
                              ".5",
                              "0.3",
                              "2.675",
                              "0.000000000000001",
                              "1234567890123456.7",
                              "7.10",
                              "0.12345678901234567890",
                              "100000000000000000000000.5",
                              "3.14159265358979"};
    int k = 0;
    for (const char *d : decimals) {
        ++k;
        const std::string insert = "insert into t_Dec values (" + std::to_string(k) + ", " + d + ")";
        ASSERT_TRUE(s->execute(insert).ok()) << d;
        auto r = s->execute("select f from t_Dec where k = " + std::to_string(k));
        ASSERT_TRUE(r.ok()) << d;
        EXPECT_EQ(r.resultSets.at(0).rows.at(0).at(0).d, std::strtod(d, nullptr)) << d;
    }
}

// A statement's parameters are sorted out once and kept with it on the
// pooled connection: later sessions bind their own literals, variables and
// client parameters to the same statements.
TEST(ServerSession, KeptStatementsBindEachSessionsOwnValues) {
    TestServer fx;
    ASSERT_TRUE(fx.connect()->execute("create table t_Bind(k int, n int, s nvarchar(10), f float)").ok());
    for (int round = 1; round <= 3; ++round) {
        auto s = fx.connect();
        const std::string r = std::to_string(round);
        ASSERT_TRUE(s->execute("declare @n int set @n = " + r + "0 insert into t_Bind values (" + r + ", @n, N'v" + r +
                               "', " + r + ".25)")
                        .ok());
        ASSERT_TRUE(s->execute("update t_Bind set s = ? where k = ?",
                               {server::Value::fromText("p" + r), server::Value::fromInt(round)})
                        .ok());
        auto got = s->execute("select n, s, f from t_Bind where k = " + r);
        ASSERT_TRUE(got.ok());
        const auto &row = got.resultSets.at(0).rows.at(0);
        EXPECT_EQ(row.at(0).i, round * 10);
        EXPECT_EQ(row.at(1).s, "p" + r);
        EXPECT_EQ(row.at(2).d, round + 0.25);
    }
}

// A schema change makes SQLite prepare a kept statement again, with new
// texts of its parameter names: binding a variable by name must still find it.
TEST(ServerSession, KeptStatementsBindVariablesAfterASchemaChange) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create table t_Var(k int not null)").ok());
    for (int round = 1; round <= 6; ++round) {
        const std::string r = std::to_string(round);
        ASSERT_TRUE(s->execute("declare @value_of_round int set @value_of_round = " + r +
                               " insert into t_Var values (@value_of_round)")
                        .ok())
            << round;
        ASSERT_TRUE(s->execute("create table t_Other" + r + "(a int, b nvarchar(40), c float)").ok());
    }
    auto got = s->execute("select sum(k) from t_Var");
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.resultSets.at(0).rows.at(0).at(0).i, 21);
}

TEST(ServerSession, AClosedSessionLeavesNothingBehind) {
    TestServer fx;
    int firstSpid = 0;
    {
        auto a = fx.connect();
        firstSpid = a->spid();
        ASSERT_TRUE(a->execute("create table #work(a int) insert into #work values (1) create table kept(a int)").ok());
        a->beginTransaction();
        ASSERT_TRUE(a->execute("insert into kept values (1)").ok());
    }
    auto b = fx.connect();
    EXPECT_NE(b->spid(), firstSpid);
    auto r = b->execute("select * from #work");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.front().number(), 208);
    r = b->execute("select count(*), object_id('tempdb..#work') from kept");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.resultSets[0].rows[0][0].i, 0);
    EXPECT_TRUE(r.resultSets[0].rows[0][1].isNull());
    ASSERT_TRUE(b->execute("create table #work(b varchar(3))").ok());
}

TEST(ServerSession, SessionsAreListedWithTheirDatabase) {
    TestServer fx;
    auto a = fx.connect();
    auto m = fx.connect("master");
    auto r = m->execute("select spid from sysprocesses where db_name(dbid) = 'test'");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.resultSets[0].rows.size(), 1u);
    EXPECT_EQ(r.resultSets[0].rows[0][0].i, a->spid());
    r = m->execute("drop database test");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.front().number(), 3702);
    a.reset();
    EXPECT_TRUE(m->execute("drop database test").ok());
}

}  // namespace

namespace {

TEST(ServerSession, DependentColumnReportsBothMessages) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create table t_paitem(a int, tempsign int default(1))").ok());
    auto r = s->execute("alter table t_paitem drop column tempsign");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].number(), 5074);
    EXPECT_EQ(r.errors[1].number(), 4922);
    r = s->execute("alter table t_paitem drop constraint DF_none");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].number(), 3728);
    EXPECT_EQ(r.errors[1].number(), 3727);
    // Dropping the named default first lets the column go.
    r = s->execute("select b.name from syscolumns a, sysobjects b where a.id = object_id('t_paitem') "
                   "and b.id = a.cdefault and a.name = 'tempsign' and b.name like 'DF%'");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.resultSets[0].rows.size(), 1u);
    std::string df = r.resultSets[0].rows[0][0].s;
    EXPECT_TRUE(s->execute("alter table t_paitem drop constraint  " + df).ok());
    EXPECT_TRUE(s->execute("alter  table t_paitem drop column tempsign ").ok());
}

}  // namespace

namespace {

bool ranCleanUp(server::Session &s) {
    for (sqlite3_stmt *st = sqlite3_next_stmt(s.handle(), nullptr); st; st = sqlite3_next_stmt(s.handle(), st))
        if (std::string(sqlite3_sql(st)).find("temp.sqlite_master") != std::string::npos) return true;
    return false;
}

}  // namespace

// A session that made nothing temporary hands its connection on as it got
// it, without looking for anything to undo; one that did is cleaned up.
TEST(ServerSession, OnlyASessionWithTemporaryObjectsIsCleanedUp) {
    TestServer fx;
    sqlite3 *pooled = nullptr;
    {
        auto a = fx.connect();
        pooled = a->handle();
        ASSERT_TRUE(a->execute("create table kept(a int) insert into kept values (1) select * from kept").ok());
    }
    {
        auto b = fx.connect();
        ASSERT_EQ(b->handle(), pooled);
        EXPECT_FALSE(ranCleanUp(*b));
        ASSERT_TRUE(b->execute("create table #work(a int) insert into #work values (1)").ok());
    }
    auto c = fx.connect();
    ASSERT_EQ(c->handle(), pooled);
    EXPECT_TRUE(ranCleanUp(*c));
    auto r = c->execute("select * from #work");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.errors.front().number(), 208);
}
