// The tests a loop reads each pass (@@FETCH_STATUS against a number, a
// variable IS [NOT] NULL) and the plain assignments of variables (NULL, one
// variable to another) are read by the interpreter itself; every other form
// still goes through a statement. Both must give the same answers, NULLs,
// blanks and conversion errors included.
#include <gtest/gtest.h>

#include <string>

#include "kit/TestServer.h"
#include "server/SqlError.h"

namespace {

std::string firstCell(const server::BatchResult &r) {
    if (r.resultSets.empty() || r.resultSets.back().rows.empty()) return "<none>";
    const server::Value &v = r.resultSets.back().rows.at(0).at(0);
    switch (v.kind) {
    case server::Value::Kind::Null: return "NULL";
    case server::Value::Kind::Int: return std::to_string(v.i);
    case server::Value::Kind::Real: return std::to_string(v.d);
    default: return v.s;
    }
}

TEST(ServerLoopCondition, CursorLoopSeesEveryRowAndStopsAfterTheLast) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create table lc(n int) insert into lc values (1) insert into lc values (2) "
                           "insert into lc values (4)")
                    .ok());
    // The table holds 1, 2 and 4. One fetch comes before the loop and one at the end of each pass,
    // so the three rows add up to 7. The fourth fetch fails and leaves @@FETCH_STATUS at -1, which
    // ends the loop, so the final select reads "7/-1".
    auto r = s->execute("declare @n int, @sum int set @sum = 0\n"
                        "declare k cursor for select n from lc order by n\n"
                        "open k fetch next from k into @n\n"
                        "while @@FETCH_STATUS = 0\nbegin\n set @sum = @sum + @n\n fetch next from k into @n\nend\n"
                        "close k deallocate k\n"
                        "select cast(@sum as nvarchar(10)) + N'/' + cast(@@fetch_status as nvarchar(10))");
    ASSERT_TRUE(r.ok()) << r.errors.at(0).text();
    EXPECT_EQ(firstCell(r), "7/-1");
}

TEST(ServerLoopCondition, ConditionsAsTheServerReadsThem) {
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("create table one(n int) insert into one values (1) create table none(n int)").ok());
    // @@FETCH_STATUS is 0 after the first fetch, -1 after the second.
    const std::string prelude = "declare @i int, @z int, @s nvarchar(5), @m money, @d datetime, @n int\n"
                                "set @i = 5 set @s = N'' set @m = 0 set @d = '2024-01-31'\n"
                                "declare k cursor for select n from one open k\n";
    struct Case {
        const char *fetches;
        const char *condition;
        const char *holds;
    } cases[] = {
        {"fetch next from k into @n", "@@FETCH_STATUS = 0", "1"},
        {"fetch next from k into @n", "@@fetch_status <> 0", "0"},
        {"fetch next from k into @n", "@@FETCH_STATUS > 0", "0"},
        {"fetch next from k into @n", "@@FETCH_STATUS >= 0", "1"},
        {"fetch next from k into @n fetch next from k into @n", "@@FETCH_STATUS = 0", "0"},
        {"fetch next from k into @n fetch next from k into @n", "@@FETCH_STATUS < 0", "1"},
        {"fetch next from k into @n fetch next from k into @n", "@@FETCH_STATUS <= -1", "1"},
        {"fetch next from k into @n fetch next from k into @n", "@@FETCH_STATUS = -1", "1"},
        {"", "@@FETCH_STATUS = 0", "0"},  // no fetch yet in this session
        {"", "@z IS NULL", "1"},
        {"", "@z IS NOT NULL", "0"},
        {"", "@i IS NULL", "0"},
        {"", "@I is not null", "1"},
        {"", "@s IS NOT NULL", "1"},  // a blank text is a value
        {"", "@m IS NULL", "0"},
        {"", "@d IS NOT NULL", "1"},
        {"", "@i IS NOT NULL AND @z IS NULL", "1"},
        {"", "@i = 5", "1"},
    };
    // Each case is a batch of its own. The prelude declares the variables and opens cursor k on
    // the one-row table, the fetches move it, and the if selects 1 or 0. The cursor is closed and
    // deallocated so the next batch can declare k again.
    for (const Case &c : cases) {
        auto r =
            s->execute(prelude + c.fetches + "\nif " + c.condition + " select 1 else select 0\nclose k deallocate k");
        // The message of the first error is printed only when the batch fails; a successful batch
        // never reads errors.at(0).
        ASSERT_TRUE(r.ok()) << c.condition << ": " << r.errors.at(0).text();
        EXPECT_EQ(firstCell(r), c.holds) << c.fetches << " / " << c.condition;
    }
}

TEST(ServerLoopCondition, AssignmentsKeepValuesTypesAndErrors) {
    TestServer fx;
    auto s = fx.connect();
    struct Case {
        const char *batch;
        const char *result;  // the first cell, or "error <number>"
    } cases[] = {
        {"declare @a int, @b int set @a = 7 set @b = @a select @b", "7"},
        {"declare @a int, @b int set @a = 7 set @a = NULL set @b = @a select @b", "NULL"},
        {"declare @a int, @b bigint set @a = -2147483648 set @b = @a select @b", "-2147483648"},
        {"declare @a int, @b nvarchar(3) set @a = 1234 set @b = @a select @b", "*"},
        {"declare @a int, @b money set @a = 3 set @b = @a select cast(@b as nvarchar(20))", "3.00"},
        {"declare @a bigint, @b tinyint set @a = 300 set @b = @a select @b", "error 8115"},
        {"declare @a bit, @b int set @a = 1 set @b = @a select @b", "1"},
        {"declare @a nvarchar(4), @b nvarchar(2) set @a = N'中文字' set @b = @a select @b", "中文"},
        {"declare @a money, @b int set @a = 2.5 set @b = @a select @b", "3"},
        {"declare @a int, @b int set @b = @a select @b", "NULL"},
    };
    // These cases include copying a variable that was never assigned, which gives NULL. An int too
    // wide for nvarchar(3) gives "*" rather than an error. Money 2.5 becomes 3 in an int, and a
    // four-character text is cut to two characters in nvarchar(2). Bigint 300 into tinyint must
    // fail with error 8115.
    for (const Case &c : cases) {
        auto r = s->execute(c.batch);
        // A failed batch is reduced to its first error's number, so the cases compare numbers and
        // never message text.
        std::string got = r.ok() ? firstCell(r) : "error " + std::to_string(r.errors.at(0).number());
        EXPECT_EQ(got, c.result) << c.batch;
    }
}

}  // namespace
