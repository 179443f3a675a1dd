// A batch with ? markers is kept by the session that ran it and serves its
// later runs; what it binds differs from run to run. Each run of the kept
// batch must give what a fresh parse of the same text with the same values
// gives: the same rows, errors and changes, whatever the kinds of the values
// (whole, real, text, NULL) and in whatever order they come.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/TestServer.h"
#include "server/Value.h"
#include "server/ValueText.h"

namespace {

using server::Value;

// What a run gives, as text: result sets, rows changed, error numbers.
std::string outcome(const server::BatchResult &r) {
    std::string text;
    for (const auto &rs : r.resultSets) {
        text += "set:";
        for (const auto &row : rs.rows) {
            text += " [";
            for (const auto &v : row) text += valueText(v) + "; ";
            text += "]";
        }
        text += "\n";
    }
    text += "changed " + std::to_string(r.rowsAffected) + "\n";
    for (const auto &e : r.errors) text += "error " + std::to_string(e.number()) + "\n";
    return text;
}

const char *const kTable = "create table t_Pay(FEmpID int primary key, FPeriod int, FAmount decimal(18, 2), "
                           "FName nvarchar(20), FDate datetime, FRate float, FPutNo int)\n"
                           "insert into t_Pay values (1, 3, 10.5, N'a', '2005-01-01', 1.5, 0)\n"
                           "insert into t_Pay values (2, 3, 20, N'b', '2005-02-01', 2.5, 0)\n"
                           "insert into t_Pay values (3, 4, 30, N'c', null, null, 0)";

const char *const kRows = "select FEmpID, FPeriod, FAmount, FName, FDate, FRate, FPutNo from t_Pay order by FEmpID";

// A session on "fresh" in which no translation made before serves: a
// session takes over what the last one kept, unless the schema moved since.
std::unique_ptr<server::Session> parsedAfresh(TestServer &fx) {
    auto session = fx.connect("fresh");
    EXPECT_TRUE(session->execute("create table t_Moved(a int)\ndrop table t_Moved").ok());
    return session;
}

struct Case {
    const char *batch;
    std::vector<std::vector<Value>> runs;  // the values of each run, in order
};

Value i(int64_t v) { return Value::fromInt(v); }
Value d(double v) { return Value::fromReal(v); }
Value s(const char *v) { return Value::fromText(v); }
Value n() { return Value::null(); }

TEST(ParamBatchReuse, AKeptBatchGivesWhatAFreshParseGivesForEveryValue) {
    const std::vector<Case> cases = {
        // A value set per column, as a per-value payroll update writes it.
        {"update t_Pay set FAmount = ?, FPutNo = 1 where FPeriod = ? and FEmpID in (1, 2, 3)",
         {{i(12), i(3)},
          {d(7.25), i(3)},
          {s("8.5"), i(4)},
          {n(), i(3)},
          {s("x"), i(3)},
          {i(99), n()},
          {d(1e30), i(3)}}},
        {"update t_Pay set FName = ? where FEmpID = ?",
         {{s("zz"), i(1)}, {i(42), i(2)}, {d(0.5), s("3")}, {n(), i(1)}, {s("much too long for its column"), i(2)}}},
        {"update t_Pay set FDate = ?, FRate = ? where FEmpID = ?",
         {{s("2006-03-04"), d(0.25), i(1)}, {n(), i(7), i(2)}, {s("not a date"), n(), i(3)}, {i(3), s("1.75"), i(3)}}},
        // Markers read back, in expressions and conditions.
        {"select ? as v, ? + 1 as w, case when ? is null then 'none' else 'some' end as x",
         {{i(1), i(2), i(3)},
          {s("t"), d(1.5), n()},
          {n(), s("4"), s("")},
          {d(2.5), n(), i(0)},
          {s("a"), s("b"), i(1)}}},
        // What + means (adding or joining text) is read off its operands' types.
        {"select ? + ? as v", {{i(1), i(2)}, {s("1"), s("2")}, {d(1.5), i(1)}, {n(), s("a")}, {s("a"), s("b")}}},
        {"select FEmpID from t_Pay where FName = ? or FAmount > ? order by FEmpID",
         {{s("a"), i(25)}, {n(), d(11.5)}, {i(42), n()}, {s("B"), s("15")}}},
        {"insert into t_Pay(FEmpID, FPeriod, FAmount, FName) values (?, ?, ?, ?)",
         {{i(10), i(1), d(1.5), s("n1")},
          {s("11"), n(), s("2"), i(5)},
          {i(12), i(2), n(), n()},
          {i(10), i(1), i(1), s("dup")}}},
        {"delete from t_Pay where FEmpID = ? or FName = ?", {{i(12), n()}, {n(), s("n1")}, {s("11"), s("none")}}},
        // Variables and control flow with markers: kept by its tokens.
        {"declare @p int\nset @p = ?\nif @p is null select 'no period' else update t_Pay set FPutNo = FPutNo + 1 where "
         "FPeriod = @p and FName <> ?",
         {{i(3), s("a")}, {n(), s("a")}, {s("4"), n()}, {d(3.0), s("b")}}},
    };

    TestServer fx({"kept", "fresh"});
    ASSERT_EQ(fx.execute("kept", kTable), QString());
    ASSERT_EQ(fx.execute("fresh", kTable), QString());
    auto kept = fx.connect("kept");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.batch);
        for (size_t run = 0; run < c.runs.size(); ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            const std::string fresh = outcome(parsedAfresh(fx)->execute(c.batch, c.runs[run]));
            EXPECT_EQ(outcome(kept->execute(c.batch, c.runs[run])), fresh);
            EXPECT_EQ(outcome(kept->execute(kRows)), outcome(parsedAfresh(fx)->execute(kRows)));
        }
    }
}

}  // namespace
