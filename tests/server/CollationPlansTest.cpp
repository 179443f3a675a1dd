// Every comparison of two texts gives what the collation gives, whatever
// plan SQLite picks for it (an automatic index, a real index, a plain scan).
// Generated tables of short texts that are equal only under the collation
// (trailing blanks, case, full width, the ideographic space) go through each
// statement shape on the server; the same answer is computed here by nested
// loops over collateCompare.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kit/TestServer.h"
#include "server/TextUtil.h"

namespace {

using Text = std::optional<std::string>;  // nullopt is NULL
using Rows = std::vector<std::string>;

// Characters that the collation takes as one, by class (the last class is
// the blanks).
const std::vector<std::vector<std::string>> kClasses = {
    {"a", "A", "ａ", "Ａ"}, {"b", "B", "ｂ", "Ｂ"}, {"中"}, {"1", "１"}, {"-", "－"}, {"件"}, {" ", "　"},
};
// Tails of trailing blanks, U+0020 and the ideographic space U+3000 mixed. The empty tail is
// listed twice, so a third of texts get none. Tails are appended after the classes are recorded,
// because the collation drops trailing blanks.
const std::vector<std::string> kTails = {"", "", " ", "   ", "　", " 　"};

// A generated text and its class signature: two texts whose signatures match are expected to
// compare equal.
struct Generated {
    std::string text;
    // One digit per character, '0' plus the index into kClasses, so "01" is an a-letter followed
    // by a b-letter.
    std::string classes;  // the class of each character (tails left out)
};

// A text of up to three characters, mostly from the first classes so that
// equal ones are common; a blank class never ends it (tails add those).
Generated generate(std::mt19937 &rng) {
    // Length 0 is allowed, so empty texts (possibly with only a tail) occur. pick drives both the
    // class and the member choice.
    std::uniform_int_distribution<int> length(0, 3), pick(0, 99), tail(0, int(kTails.size()) - 1);
    Generated g;
    const int n = length(rng);
    for (int i = 0; i < n; ++i) {
        const int p = pick(rng);
        // Cumulative cutoffs over 0..99: 35% class 0, 25% class 1, 15% 中, 7% digit, 6% dash, 6% 件
        // and 6% blank. For example, p = 80 falls below 82 and gives class 3.
        size_t cls = p < 35 ? 0 : p < 60 ? 1 : p < 75 ? 2 : p < 82 ? 3 : p < 88 ? 4 : p < 94 ? 5 : 6;
        // A blank drawn as the last character becomes class 0, so a signature never ends in a
        // blank. Otherwise a text ending in a blank would have a signature the collation ignores,
        // and the equality test at the end of the file would disagree.
        if (cls == 6 && i == n - 1) cls = 0;
        const auto &members = kClasses[cls];
        // A second draw modulo the member count picks the spelling (case or width) within the
        // class.
        g.text += members[size_t(pick(rng)) % members.size()];
        g.classes += char('0' + cls);
    }
    g.text += kTails[size_t(tail(rng))];
    return g;
}

// Builds an N'...' literal with no escaping; the generated texts contain no apostrophe.
std::string quoted(const Text &t) { return t ? "N'" + *t + "'" : "NULL"; }
std::string cell(const Text &t) { return t ? *t : "NULL"; }
std::string num(size_t i) { return std::to_string(i); }

// NULL equals nothing, not even NULL, as in SQL comparison; the join and IN models rely on this to
// drop NULL rows.
bool equal(const Text &a, const Text &b) { return a && b && server::collateCompare(*a, *b) == 0; }

// Rows of a result as "cell | cell"; sorted unless the order is the answer.
Rows rowsOf(const server::BatchResult &r, bool ordered) {
    Rows out;
    if (r.resultSets.empty()) return out;
    for (const auto &row : r.resultSets.back().rows) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) line += " | ";
            line += row[i].isNull()                           ? "NULL"
                    : row[i].kind == server::Value::Kind::Int ? std::to_string(row[i].i)
                                                              : row[i].s;
        }
        out.push_back(line);
    }
    // Sorting makes an unordered result comparable with the models, which sort too.
    if (!ordered) std::sort(out.begin(), out.end());
    return out;
}

// Groups of ids whose texts are equal (NULL is a group of its own), each
// as "min | max | count".
Rows groups(const std::vector<Text> &xs) {
    // Groups by first match: each text is compared only with the first member of each existing
    // group. NULLs are collected apart because equal() never joins them, yet GROUP BY puts all
    // NULLs in one group.
    std::vector<std::vector<size_t>> found;
    std::vector<size_t> nulls;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (!xs[i]) {
            nulls.push_back(i + 1);
            continue;
        }
        // Ids are 1-based, hence ids[0] - 1 to index xs.
        auto g =
            std::find_if(found.begin(), found.end(), [&](const auto &ids) { return equal(xs[ids[0] - 1], xs[i]); });
        if (g == found.end())
            found.push_back({i + 1});
        else
            g->push_back(i + 1);
    }
    // The NULL group is appended last; the final sort makes its position irrelevant.
    if (!nulls.empty()) found.push_back(nulls);
    Rows out;
    // Ids are pushed in ascending order, so front() is the group's MIN(id) and back() its MAX(id).
    for (const auto &ids : found) out.push_back(num(ids.front()) + " | " + num(ids.back()) + " | " + num(ids.size()));
    std::sort(out.begin(), out.end());
    return out;
}

// DISTINCT and UNION count all NULLs as one value. A seen non-NULL matches x through equal(),
// while a seen NULL matches only a NULL x, so at most one NULL is counted.
size_t distinctCount(const std::vector<Text> &xs) {
    std::vector<Text> seen;
    for (const Text &x : xs)
        if (std::none_of(seen.begin(), seen.end(), [&](const Text &s) { return s ? equal(s, x) : !x; }))
            seen.push_back(x);
    return seen.size();
}

// The texts of tables f and g; the text at index i belongs to the row with id i + 1.
struct Tables {
    std::vector<Text> f, g;
};

// One generator feeds both tables, f first and then g, so a seed fixes both. One draw in twelve
// (nullPick == 0) leaves the row NULL without calling generate.
Tables makeTables(unsigned seed, size_t fRows, size_t gRows) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> nullPick(0, 11);
    Tables t;
    for (size_t i = 0; i < fRows + gRows; ++i) {
        Text x;
        if (nullPick(rng) != 0) x = generate(rng).text;
        (i < fRows ? t.f : t.g).push_back(x);
    }
    return t;
}

// The query plans of the statements a session runs, read with EXPLAIN
// QUERY PLAN after each batch.
class PlanRecorder {
public:
    // Registers a statement trace on the session's handle with this as context. The destructor
    // removes it before the object goes away, and copying is deleted so that only one object owns
    // the registration.
    explicit PlanRecorder(sqlite3 *db) : db_(db) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &PlanRecorder::traced, this);
    }
    ~PlanRecorder() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    PlanRecorder(const PlanRecorder &) = delete;
    PlanRecorder &operator=(const PlanRecorder &) = delete;

    // Every plan line of the statements run since the last call, and a line
    // for each Bloom filter their programs build.
    std::string take() {
        // Swapping empties the recorded list before any EXPLAIN statement is stepped.
        std::string plan;
        std::vector<std::string> sqls;
        sqls.swap(sqls_);
        for (const std::string &sql : sqls) {
            sqlite3_stmt *st = nullptr;
            // A statement that does not prepare as EXPLAIN QUERY PLAN is skipped without stopping
            // the others.
            if (sqlite3_prepare_v2(db_, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr) != SQLITE_OK) {
                sqlite3_finalize(st);
                continue;
            }
            while (sqlite3_step(st) == SQLITE_ROW)
                plan += std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))) + "\n";
            sqlite3_finalize(st);
            // A Bloom filter shows only in the program (FilterAdd, Filter).
            if (sqlite3_prepare_v2(db_, ("EXPLAIN " + sql).c_str(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    if (std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))) == "FilterAdd")
                        plan += "Bloom filter (FilterAdd)\n";
            sqlite3_finalize(st);
        }
        return plan;
    }

private:
    // Keeps only statements whose SQL names f or u in double quotes, so the plans describe the
    // tested queries rather than other statements.
    static int traced(unsigned, void *self, void *stmt, void *) {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
        if (!sql) return 0;
        const std::string s(sql);
        if (s.find("\"f\"") != std::string::npos || s.find("\"u\"") != std::string::npos)
            static_cast<PlanRecorder *>(self)->sqls_.push_back(s);
        return 0;
    }
    sqlite3 *db_;
    std::vector<std::string> sqls_;
};

// A statement shape: its SQL, a model computing the expected rows from the f and g texts, and
// whether row order is part of the answer.
struct Shape {
    const char *name;
    std::string sql;  // $ stands for the second table
    std::function<Rows(const std::vector<Text> &f, const std::vector<Text> &g)> expected;
    // Only when true are the rows compared in their own order rather than sorted.
    bool ordered = false;
};

// Must match, entry for entry, the literals in the "in a list" statement.
const char *const kList[] = {"a", "ＢＢ", "中 ", "－1　", ""};

std::vector<Shape> shapes() {
    // Turns a predicate on one f text and one g text into a model of "fid | gid" rows, one per
    // pair it accepts, sorted.
    auto pairs = [](auto keep) {
        return [keep](const std::vector<Text> &f, const std::vector<Text> &g) {
            Rows out;
            for (size_t i = 0; i < f.size(); ++i)
                for (size_t j = 0; j < g.size(); ++j)
                    if (keep(f[i], g[j])) out.push_back(num(i + 1) + " | " + num(j + 1));
            std::sort(out.begin(), out.end());
            return out;
        };
    };
    // Turns a predicate on one f text and the whole of g into a model of the accepted f ids,
    // sorted.
    auto fIds = [](auto keep) {
        return [keep](const std::vector<Text> &f, const std::vector<Text> &g) {
            Rows out;
            for (size_t i = 0; i < f.size(); ++i)
                if (keep(f[i], g)) out.push_back(num(i + 1));
            std::sort(out.begin(), out.end());
            return out;
        };
    };
    // False for a NULL x and never matched by a NULL y, as with = in IN and EXISTS.
    auto anyEqual = [](const Text &x, const std::vector<Text> &g) {
        return std::any_of(g.begin(), g.end(), [&](const Text &y) { return equal(x, y); });
    };
    return {
        {"inner join", "SELECT f.id, $.id FROM f INNER JOIN $ ON f.x = $.x", pairs(equal)},
        {"join to varchar", "SELECT f.id, $.id FROM f INNER JOIN $ ON f.x = $.v", pairs(equal)},
        {"where between columns", "SELECT f.id, $.id FROM f, $ WHERE $.x = f.x", pairs(equal)},
        {"one outer row", "SELECT f.id, $.id FROM f INNER JOIN $ ON f.x = $.x WHERE f.id = 2",
         [](const std::vector<Text> &f, const std::vector<Text> &g) {
             // Row id 2 is f[1]; every round has at least six f rows, so it exists.
             Rows out;
             for (size_t j = 0; j < g.size(); ++j)
                 if (equal(f[1], g[j])) out.push_back("2 | " + num(j + 1));
             std::sort(out.begin(), out.end());
             return out;
         }},
        {"left join", "SELECT f.id, $.id FROM f LEFT JOIN $ ON f.x = $.x",
         [](const std::vector<Text> &f, const std::vector<Text> &g) {
             Rows out;
             for (size_t i = 0; i < f.size(); ++i) {
                 bool met = false;
                 for (size_t j = 0; j < g.size(); ++j)
                     if (equal(f[i], g[j])) {
                         out.push_back(num(i + 1) + " | " + num(j + 1));
                         met = true;
                     }
                 // LEFT JOIN keeps an unmatched f row, including one whose x is NULL, with NULL
                 // for the g id.
                 if (!met) out.push_back(num(i + 1) + " | NULL");
             }
             std::sort(out.begin(), out.end());
             return out;
         }},
        {"matches counted", "SELECT f.id, COUNT($.id) FROM f LEFT JOIN $ ON $.x = f.x GROUP BY f.id",
         [](const std::vector<Text> &f, const std::vector<Text> &g) {
             Rows out;
             for (size_t i = 0; i < f.size(); ++i)
                 out.push_back(num(i + 1) + " | " + num(size_t(std::count_if(g.begin(), g.end(), [&](const Text &y) {
                                   return equal(f[i], y);
                               }))));
             std::sort(out.begin(), out.end());
             return out;
         }},
        {"less than", "SELECT f.id, $.id FROM f INNER JOIN $ ON f.x < $.x",
         pairs([](const Text &a, const Text &b) { return a && b && server::collateCompare(*a, *b) < 0; })},
        {"in", "SELECT id FROM f WHERE x IN (SELECT x FROM $)", fIds(anyEqual)},
        {"in a list", "SELECT id FROM f WHERE x IN (N'a', N'ＢＢ', N'中 ', N'－1　', N'')",
         fIds([](const Text &x, const std::vector<Text> &) {
             return std::any_of(std::begin(kList), std::end(kList), [&](const char *v) { return equal(x, v); });
         })},
        {"not in", "SELECT id FROM f WHERE x NOT IN (SELECT x FROM $ WHERE x IS NOT NULL)",
         fIds([anyEqual](const Text &x, const std::vector<Text> &g) { return x && !anyEqual(x, g); })},
        {"exists", "SELECT id FROM f WHERE EXISTS (SELECT 1 FROM $ WHERE $.x = f.x)", fIds(anyEqual)},
        {"not exists", "SELECT id FROM f WHERE NOT EXISTS (SELECT 1 FROM $ WHERE $.x = f.x)",
         fIds([anyEqual](const Text &x, const std::vector<Text> &g) { return !anyEqual(x, g); })},
        {"update from",
         "UPDATE f SET hit = 0 UPDATE f SET hit = 1 FROM f INNER JOIN $ ON $.x = f.x SELECT id FROM f WHERE hit = 1",
         fIds(anyEqual)},
        {"group by", "SELECT MIN(id), MAX(id), COUNT(*) FROM f GROUP BY x",
         [](const std::vector<Text> &f, const std::vector<Text> &) { return groups(f); }},
        {"distinct", "SELECT COUNT(*) FROM (SELECT DISTINCT x FROM f) d",
         [](const std::vector<Text> &f, const std::vector<Text> &) { return Rows{num(distinctCount(f))}; }},
        {"union", "SELECT COUNT(*) FROM (SELECT x FROM f UNION SELECT x FROM $) u",
         [](const std::vector<Text> &f, const std::vector<Text> &g) {
             // UNION removes duplicates across both tables, so the count is the distinct count of
             // f and g together.
             std::vector<Text> both = f;
             both.insert(both.end(), g.begin(), g.end());
             return Rows{num(distinctCount(both))};
         }},
        {"order by", "SELECT id FROM f ORDER BY x, id",
         [](const std::vector<Text> &f, const std::vector<Text> &) {
             // Ids 1..n are sorted stably by text, so ties keep id order, matching ORDER BY x, id.
             // NULLs sort first.
             std::vector<size_t> ids(f.size());
             for (size_t i = 0; i < ids.size(); ++i) ids[i] = i + 1;
             std::stable_sort(ids.begin(), ids.end(), [&](size_t a, size_t b) {
                 const Text &x = f[a - 1], &y = f[b - 1];
                 if (!x || !y) return !x && y;
                 return server::collateCompare(*x, *y) < 0;
             });
             Rows out;
             for (size_t id : ids) out.push_back(num(id));
             return out;
         },
         true},
        {"min and max", "SELECT COUNT(*) FROM f WHERE x = (SELECT MIN(x) FROM f) OR x = (SELECT MAX(x) FROM f)",
         [](const std::vector<Text> &f, const std::vector<Text> &) {
             // NULLs are skipped. If all texts are NULL, lo and hi stay empty, equal() is never
             // true and the count is 0, as x = NULL never holds.
             std::optional<std::string> lo, hi;
             for (const Text &x : f) {
                 if (!x) continue;
                 if (!lo || server::collateCompare(*x, *lo) < 0) lo = x;
                 if (!hi || server::collateCompare(*x, *hi) > 0) hi = x;
             }
             return Rows{num(size_t(
                 std::count_if(f.begin(), f.end(), [&](const Text &x) { return equal(x, lo) || equal(x, hi); })))};
         }},
    };
}

// Each text goes into both x (NVARCHAR) and v (VARCHAR), so a join on x and a join on v have the
// same model.
std::string load(const std::string &table, const std::vector<Text> &xs) {
    std::string sql;
    for (size_t i = 0; i < xs.size(); ++i)
        sql += "INSERT INTO " + table + " (id, x, v) VALUES (" + num(i + 1) + ", " + quoted(xs[i]) + ", " +
               quoted(xs[i]) + ")\n";
    return sql;
}

// Lists the table as id:[text] for failure messages.
std::string describe(const std::vector<Text> &xs) {
    std::string s;
    for (size_t i = 0; i < xs.size(); ++i) s += num(i + 1) + ":[" + cell(xs[i]) + "] ";
    return s;
}

// Rows in one list and not the other, a few of each.
std::string difference(const Rows &got, const Rows &want) {
    // Multisets so that duplicate rows count. At most 8 missing rows are listed, and at most 16
    // rows in all.
    std::multiset<std::string> g(got.begin(), got.end()), w(want.begin(), want.end());
    std::string s;
    int shown = 0;
    for (const auto &r : w)
        if (g.count(r) < w.count(r) && shown++ < 8) s += " missing {" + r + "}";
    for (const auto &r : g)
        if (w.count(r) < g.count(r) && shown++ < 16) s += " extra {" + r + "}";
    return s;
}

// Rounds of small tables as well as one larger pair: a Bloom filter in
// front of an automatic index lets a probe through whenever the other
// table holds a text of the same byte length, so only small tables show
// what it drops.
TEST(ServerCollationPlans, EveryComparisonOfTextsAgreesWithTheCollation) {
    // A random seed and the row counts of f and of g.
    struct Round {
        unsigned seed;
        size_t fRows, gRows;
    };
    // One larger round (48 and 40 rows), then 24 small ones of 6 f rows and 1 + seed % 3 g rows;
    // seed 5, for example, gives 3.
    std::vector<Round> rounds = {{73, 48, 40}};
    for (unsigned seed = 1; seed <= 24; ++seed) rounds.push_back({seed, 6, 1 + seed % 3});
    TestServer fx;
    auto s = fx.connect();
    // gi gets the same texts as g but has indexes on x and v, so one model covers both while the
    // planner can search a real index on gi only.
    const std::string columns = "(id INT NOT NULL PRIMARY KEY, x NVARCHAR(10) NULL, v VARCHAR(10) NULL, hit INT NULL)";
    ASSERT_TRUE(s->execute("CREATE TABLE f " + columns + " CREATE TABLE g " + columns + " CREATE TABLE gi " + columns +
                           " CREATE INDEX ix_gi_x ON gi (x) CREATE INDEX ix_gi_v ON gi (v)")
                    .ok());
    std::set<std::string> plansSeen;
    PlanRecorder plans(s->handle());
    int failedShapes = 0;
    for (const Round &round : rounds) {
        const Tables t = makeTables(round.seed, round.fRows, round.gRows);
        // Every round empties all three tables and fills gi with g's texts.
        std::string fill = "DELETE FROM f DELETE FROM g DELETE FROM gi\n";
        for (const auto &[table, xs] :
             {std::pair<std::string, const std::vector<Text> *>{"f", &t.f}, {"g", &t.g}, {"gi", &t.g}})
            fill += load(table, *xs);
        auto r = s->execute(fill);
        ASSERT_TRUE(r.ok()) << r.errors.at(0).text();
        // Discards the plans of the fill statements, so the next take() holds only the shape's
        // statements.
        plans.take();
        for (const Shape &shape : shapes())
            for (const char *second : {"g", "gi"}) {
                std::string sql = shape.sql;
                // Replaces every $, as in "exists", which names the second table twice.
                for (size_t at; (at = sql.find('$')) != std::string::npos;) sql.replace(at, 1, second);
                r = s->execute(sql);
                const std::string plan = plans.take();
                const std::string where =
                    std::string(shape.name) + " with " + second + ", round " + std::to_string(round.seed) + ": ";
                // An error is reported but not counted in failedShapes.
                if (!r.ok()) {
                    ADD_FAILURE() << where << r.errors.at(0).text();
                    continue;
                }
                const Rows got = rowsOf(r, shape.ordered), want = shape.expected(t.f, t.g);
                // Every mismatch is counted, but only the first 12 are reported with plan and
                // tables.
                if (got != want && ++failedShapes <= 12)
                    ADD_FAILURE() << where << difference(got, want) << "\nplan:\n"
                                  << plan << "f: " << describe(t.f) << "\ng: " << describe(t.g);
                if (plan.find("AUTOMATIC") != std::string::npos) plansSeen.insert("automatic index");
                if (plan.find("ix_gi") != std::string::npos) plansSeen.insert("real index");
                // "SCAN g\n" matches the line for table g but not gi, and counts as a plain scan
                // only when no automatic index was used.
                if (plan.find("SCAN g\n") != std::string::npos && plan.find("AUTOMATIC") == std::string::npos)
                    plansSeen.insert("plain scan");
                // "Filter" also matches the "Bloom filter (FilterAdd)" lines. The expected set
                // below lacks "Bloom filter", so any Bloom filter in any plan fails the test.
                if (plan.find("Filter") != std::string::npos) plansSeen.insert("Bloom filter");
            }
    }
    EXPECT_EQ(failedShapes, 0);
    // All three plan kinds must have occurred at least once, so that each kind was actually
    // tested.
    EXPECT_EQ(plansSeen, (std::set<std::string>{"automatic index", "plain scan", "real index"}));
}

// A unique index refuses a text equal to one it holds, and only that.
TEST(ServerCollationPlans, AUniqueIndexRefusesEqualTexts) {
    // Seed 7 with 60 texts and no g rows; NULL draws are skipped below, as the column is NOT NULL.
    const Tables t = makeTables(7, 60, 0);
    TestServer fx;
    auto s = fx.connect();
    ASSERT_TRUE(s->execute("CREATE TABLE u (x NVARCHAR(10) NOT NULL) CREATE UNIQUE INDEX ix_u ON u (x)").ok());
    std::vector<Text> kept;
    for (const Text &x : t.f) {
        if (!x) continue;
        // Judged against the texts accepted so far, by the collation's equality.
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const Text &k) { return equal(k, x); });
        auto r = s->execute("INSERT INTO u (x) VALUES (" + quoted(x) + ")");
        EXPECT_EQ(!r.ok(), duplicate) << "[" << *x << "] " << (r.ok() ? std::string() : r.errors.at(0).text());
        if (!r.ok()) {
            // A refusal must carry error number 2601.
            EXPECT_EQ(r.errors.at(0).number(), 2601) << r.errors.at(0).text();
        }
        // Only accepted texts count for later duplicates.
        if (!duplicate) kept.push_back(x);
    }
}

// LIKE's syntax is the ASCII %, _, [, ], ^ and - only: a pattern of the
// alphabet below (their full-width forms, no ASCII ones) matches a text
// exactly when both are the same classes, character by character; only a
// non-Unicode LIKE (varchar on both sides) leaves the text's trailing blanks
// (U+0020, not U+3000) over.
struct LikeText {
    std::string text;
    // One class index per character, trailing blanks included.
    std::vector<int> classes;  // every character's, blanks too
    size_t kept = 0;           // characters before the trailing U+0020s
};

// Ten classes: letters, 中, the dash, the full-width forms of %, _, [, ], ^, and the two blanks.
// Lengths run 0..4, so empty texts occur.
LikeText generateLikeText(std::mt19937 &rng) {
    static const std::vector<std::vector<std::string>> classes = {
        {"a", "A", "ａ", "Ａ"}, {"b", "ｂ"}, {"中"}, {"-", "－"}, {"％"}, {"＿"}, {"［"}, {"］"}, {"＾"}, {" ", "　"},
    };
    std::uniform_int_distribution<int> length(0, 4), pick(0, 99);
    LikeText t;
    for (int i = length(rng); i > 0; --i) {
        const int cls = pick(rng) % int(classes.size());
        const std::string &c = classes[size_t(cls)][size_t(pick(rng)) % classes[size_t(cls)].size()];
        t.text += c;
        t.classes.push_back(cls);
        // Only U+0020 is left out of kept; U+3000 moves it forward.
        if (c != " ") t.kept = t.classes.size();
    }
    return t;
}

// Unicode: the class sequences must be identical, trailing blanks of either kind included.
// Non-Unicode: the pattern's classes must match a prefix of the text's that is at least kept long.
// For example, text "a  " (classes 0,9,9, kept 1) matches patterns of classes 0; 0,9; and 0,9,9.
bool likeExpected(const LikeText &t, const LikeText &p, bool unicode) {
    if (unicode) return t.classes == p.classes;
    return p.classes.size() >= t.kept && p.classes.size() <= t.classes.size() &&
           std::equal(p.classes.begin(), p.classes.end(), t.classes.begin());
}

TEST(ServerCollationPlans, ALikeOfFullWidthSyntaxMatchesCharacterByCharacter) {
    std::mt19937 rng(5);
    std::vector<LikeText> f, g;
    for (int i = 0; i < 70; ++i) f.push_back(generateLikeText(rng));
    for (int i = 0; i < 70; ++i) g.push_back(generateLikeText(rng));
    TestServer fx;
    auto s = fx.connect();
    std::string fill = "CREATE TABLE f (id INT NOT NULL, x NVARCHAR(10) NULL, v VARCHAR(10) NULL)\n"
                       "CREATE TABLE g (id INT NOT NULL, x NVARCHAR(10) NULL, v VARCHAR(10) NULL)\n";
    // Both x and v receive the same N'...' literal.
    for (const auto &[table, xs] : {std::pair<std::string, const std::vector<LikeText> *>{"f", &f}, {"g", &g}})
        for (size_t i = 0; i < xs->size(); ++i)
            fill += "INSERT INTO " + table + " VALUES (" + num(i + 1) + ", N'" + (*xs)[i].text + "', N'" +
                    (*xs)[i].text + "')\n";
    auto r = s->execute(fill);
    ASSERT_TRUE(r.ok()) << r.errors.at(0).text();
    // The same data is joined once on nvarchar and once on varchar, with the model switched to
    // match.
    for (const bool unicode : {true, false}) {
        r = s->execute(unicode ? "SELECT f.id, g.id FROM f INNER JOIN g ON f.x LIKE g.x"
                               : "SELECT f.id, g.id FROM f INNER JOIN g ON f.v LIKE g.v");
        ASSERT_TRUE(r.ok()) << r.errors.at(0).text();
        Rows want;
        for (size_t i = 0; i < f.size(); ++i)
            for (size_t j = 0; j < g.size(); ++j)
                if (likeExpected(f[i], g[j], unicode)) want.push_back(num(i + 1) + " | " + num(j + 1));
        std::sort(want.begin(), want.end());
        const Rows got = rowsOf(r, false);
        // The pairs on one side only, as texts.
        std::string shown;
        // Lists the rows of in that are absent from notIn; binary_search works because both lists
        // are sorted. Each "fid | gid" row is parsed back to show the two texts, up to about 600
        // characters.
        auto show = [&](const Rows &in, const Rows &notIn, const char *what) {
            for (const std::string &row : in)
                if (!std::binary_search(notIn.begin(), notIn.end(), row) && shown.size() < 600) {
                    const size_t bar = row.find(" | ");
                    shown += std::string("\n  ") + what + ": [" + f[std::stoul(row.substr(0, bar)) - 1].text +
                             "] LIKE [" + g[std::stoul(row.substr(bar + 3)) - 1].text + "]";
                }
        };
        show(got, want, "extra");
        show(want, got, "missing");
        EXPECT_TRUE(got == want) << (unicode ? "nvarchar" : "varchar") << shown;
    }
}

// The collation's own answer: the texts of the alphabet are equal exactly
// when they are the same classes once trailing blanks are dropped.
TEST(ServerCollationPlans, TheAlphabetsClassesAreWhatTheCollationCallsEqual) {
    // Seed 11 gives 300 texts and so 90000 ordered pairs. Only the first 10 disagreements are
    // reported; any of them fails the test.
    std::mt19937 rng(11);
    std::vector<Generated> texts;
    for (int i = 0; i < 300; ++i) texts.push_back(generate(rng));
    int wrong = 0;
    for (const Generated &a : texts)
        for (const Generated &b : texts)
            if ((server::collateCompare(a.text, b.text) == 0) != (a.classes == b.classes) && ++wrong <= 10)
                ADD_FAILURE() << "[" << a.text << "] vs [" << b.text << "]";
}

}  // namespace
