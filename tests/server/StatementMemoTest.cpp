// A translated statement remembers which of its connection's prepared
// statements it ran on. Those go when the connection keeps too many (all are
// finalized) or when the session is killed, and a pooled connection carries
// both the statements and the translations to its next session: in each case
// a batch run again must find a live statement for its own SQL, never a
// finalized one or another statement's.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/TestServer.h"

namespace {

// Statements the connection holds prepared.
int preparedCount(server::Session &s) {
    int n = 0;
    for (sqlite3_stmt *st = sqlite3_next_stmt(s.handle(), nullptr); st; st = sqlite3_next_stmt(s.handle(), st)) ++n;
    return n;
}

// Queries of as many texts as a connection keeps and more (the table's alias
// shapes each text): its kept statements are finalized on the way, while the
// session's other batches stay translated.
void runManyTexts(server::Session &s) {
    const auto queries = [&s](int from, int to) {
        std::string batch;
        for (int i = from; i < to; ++i) {
            const std::string t = "t" + std::to_string(i);
            batch += "select " + t + ".k from memo_rows " + t + " where " + t + ".k = 1\n";
        }
        auto r = s.execute(batch);
        ASSERT_TRUE(r.ok()) << r.errors.front().what();
        ASSERT_EQ(r.resultSets.size(), size_t(to - from));
    };
    const int before = preparedCount(s);
    queries(0, 100);
    ASSERT_GE(preparedCount(s), before + 100) << "each query is a statement of its own";
    queries(100, 450);
    ASSERT_LT(preparedCount(s), before + 450) << "the kept statements were finalized";
}

// The batches run again: a plain change and query (plan steps), and one with
// variables, a condition and an assigning select (expression statements).
void runBatches(server::Session &s, int round) {
    ASSERT_TRUE(s.execute("update memo_rows set v = " + std::to_string(10 * round) + " where k = 1").ok());
    auto u = s.execute("update memo_rows set v = v + 1 where k = 1\nselect v, w from memo_rows where k = 1");
    ASSERT_TRUE(u.ok()) << u.errors.front().what();
    ASSERT_EQ(u.resultSets.size(), 1u);
    ASSERT_EQ(u.resultSets[0].rows.size(), 1u);
    EXPECT_EQ(u.resultSets[0].rows[0][0].i, 10 * round + 1);
    EXPECT_EQ(u.resultSets[0].rows[0][1].s, "one");
    auto v = s.execute("declare @v int, @t nvarchar(10)\n"
                       "select @v = v, @t = w from memo_rows where k = 1\n"
                       "if @v > 10 set @v = @v * 2\n"
                       "select @v, @t");
    ASSERT_TRUE(v.ok()) << v.errors.front().what();
    ASSERT_EQ(v.resultSets.size(), 1u);
    EXPECT_EQ(v.resultSets[0].rows[0][0].i, round > 0 ? 2 * (10 * round + 1) : 1);
    EXPECT_EQ(v.resultSets[0].rows[0][1].s, "one");
}

struct Case {
    const char *name;
    // What happens between the first run and the second on the same
    // database; returns the session the second run uses.
    std::function<std::unique_ptr<server::Session>(TestServer &, std::unique_ptr<server::Session>)> between;
};

TEST(StatementMemo, BatchesRunAgainOnLiveStatements) {
    const std::vector<Case> cases = {
        {"statements finalized in the same session",
         [](TestServer &, std::unique_ptr<server::Session> s) {
             runManyTexts(*s);
             return s;
         }},
        {"the connection handed on to the next session",
         [](TestServer &fx, std::unique_ptr<server::Session> s) {
             s.reset();
             return fx.connect();
         }},
        {"statements finalized by a session between two others",
         [](TestServer &fx, std::unique_ptr<server::Session> s) {
             s.reset();
             auto middle = fx.connect();
             runManyTexts(*middle);
             middle.reset();
             return fx.connect();
         }},
        {"a killed session's connection gone, another one opened",
         [](TestServer &fx, std::unique_ptr<server::Session> s) {
             auto other = fx.connect();
             auto k = other->execute("kill " + std::to_string(s->spid()));
             EXPECT_TRUE(k.ok()) << k.errors.front().what();
             s.reset();
             return other;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestServer fx;
        auto s = fx.connect();
        ASSERT_TRUE(s->execute("create table memo_rows(k int primary key, v int, w nvarchar(10))\n"
                               "insert into memo_rows values (1, 10, N'one')")
                        .ok());
        runBatches(*s, 0);
        runBatches(*s, 1);
        s = c.between(fx, std::move(s));
        runBatches(*s, 2);
        runBatches(*s, 3);
    }
}

}  // namespace
