/*
 * Parses the tab-separated digest printed for one database and compares an original's digest with
 * a mutant's to classify how the mutant was read. parseDigest folds the lines into a Digest whose
 * tables map collects, per table name, what the listing, the Jet read and the server read
 * reported. compare then walks both maps, turns each difference into a kind and a reason, and
 * ranks the flags it gathers into one Outcome. outcomeName gives the label of an Outcome.
 */
#include "Digest.h"

#include <strings.h>

#include <sstream>

namespace jetmutants {

namespace {

// Splits at every tab and keeps empty fields, so the result always has at least one element:
// "a\t\tb" gives {"a", "", "b"} and an empty line gives {""}, which lets callers read f[0]
// unchecked.
std::vector<std::string> split(const std::string &line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// Jet and the server know a column by its name without regard to case: a
// letter's case changed names the same column.
bool sameColumns(const std::string &a, const std::string &b) {
    // The length test comes first because strncasecmp compares only the first a.size() bytes:
    // "ABC" and "abc" match, "AB" and "ABX" do not.
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

const char *outcomeName(Outcome o) {
    switch (o) {
    case Outcome::Faithful: return "faithful read";
    case Outcome::CleanError: return "clean error";
    case Outcome::Detectable: return "detectable difference";
    case Outcome::ValuesOnly: return "values differ only";
    case Outcome::Crash: return "crash";
    case Outcome::Hang: return "hang";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

// A line's first field is its tag. "END" sets ended, and "R open" and "R refused" set the database
// flags. A "T <name>" tag carries the table name inside the tag, while the J and S tags carry it
// as the second field. Lines with too few fields or an unknown tag are skipped, and a repeated
// line for a table overwrites its earlier figures.
Digest parseDigest(const std::string &text) {
    Digest d;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line == "END") {
            d.ended = true;
            continue;
        }
        const auto f = split(line);
        if (f[0] == "R open") d.opened = true;
        if (f[0] == "R refused") {
            d.refused = true;
            d.refusal = f.size() > 1 ? f[1] : "";
        }
        // rfind at position 0 is a prefix test. Example: "T Orders\t0\t12\tx" lists Orders as a
        // user table with 12 stored rows and columns "x". std::stoll throws on a count that is not
        // a number.
        if (f[0].rfind("T ", 0) == 0 && f.size() >= 4) {
            TableDigest &t = d.tables[f[0].substr(2)];
            t.listed = true;
            t.system = f[1] == "1";
            t.stored = std::stoll(f[2]);
            t.columns = f[3];
        }
        if (f[0] == "J ok" && f.size() >= 4) {
            TableDigest &t = d.tables[f[1]];
            t.jetRead = true;
            t.jetRows = std::stoll(f[2]);
            t.jetHash = f[3];
        }
        if (f[0] == "J err" && f.size() >= 3) {
            TableDigest &t = d.tables[f[1]];
            t.jetFailed = true;
            t.jetError = f[2];
        }
        if (f[0] == "S ok" && f.size() >= 5) {
            TableDigest &t = d.tables[f[1]];
            t.serverRead = true;
            t.serverRows = std::stoll(f[2]);
            t.serverHash = f[3];
            t.serverColumns = f[4];
        }
        if (f[0] == "S err" && f.size() >= 3) {
            TableDigest &t = d.tables[f[1]];
            t.serverFailed = true;
            t.serverError = f[2];
        }
    }
    return d;
}

// o is the original's digest and m the mutant's. The set checks run only when the mutant opened,
// and only tables the original also has are compared one by one. The outcome ranks any reason
// first, then a pure value change, then an error. A mutant with one failed Jet read and one
// changed hash is therefore ValuesOnly, not CleanError. Crash and Hang are never produced here.
Verdict compare(const Digest &o, const Digest &m) {
    Verdict v;
    bool error = m.refused, values = false;
    // kind: what differs, counted over all mutants; then the table and figures.
    auto differ = [&v](const std::string &kind, const std::string &detail) {
        v.kinds.push_back(kind);
        v.reasons.push_back(kind + detail);
    };
    // The table set: the tables the reader lists (a table refused by name is
    // no wrong read, whatever it is listed as).
    if (m.opened) {
        for (const auto &[name, ot] : o.tables) {
            auto it = m.tables.find(name);
            if (!ot.listed) continue;
            if (it == m.tables.end() || !it->second.listed)
                differ("table missing", ": " + name);
            else if (it->second.system != ot.system)
                values = true;  // a user table may be flagged system to hide it: no format fault
        }
        for (const auto &[name, mt] : m.tables)
            if (mt.listed && !mt.jetFailed && (!o.tables.count(name) || !o.tables.at(name).listed))
                differ("table added", ": " + name);
    }
    for (const auto &[name, mt] : m.tables) {
        auto it = o.tables.find(name);
        if (it == o.tables.end()) continue;
        const TableDigest &ot = it->second;
        if (mt.jetFailed) {
            error = true;
            // unnamedError records a Jet error whose text does not contain the table's name.
            if (mt.jetError.find(name) == std::string::npos) v.unnamedError = true;
        } else if (mt.jetRead) {
            if (!sameColumns(mt.columns, ot.columns))
                differ("columns", " of " + name);
            else if (mt.columns != ot.columns)
                values = true;
            // The mutant's own stored count is checked first, and only when it matches is the read
            // count compared with the original's. Example: stored 10, read 9 gives "rows against
            // the stored count of Orders (9 read, 10 stored)".
            if (mt.jetRows != mt.stored)
                differ("rows against the stored count", " of " + name + " (" + std::to_string(mt.jetRows) + " read, " +
                                                            std::to_string(mt.stored) + " stored)");
            else if (mt.jetRows != ot.jetRows)
                differ("rows against the original", " of " + name + " (" + std::to_string(mt.jetRows) + " read, " +
                                                        std::to_string(ot.jetRows) + " there)");
            if (mt.jetHash != ot.jetHash) values = true;
        }
        if (mt.serverFailed) {
            error = true;
        } else if (mt.serverRead) {
            if (!sameColumns(mt.serverColumns, ot.serverColumns))
                differ("server columns", " of " + name);
            else if (mt.serverColumns != ot.serverColumns)
                values = true;
            // stored is filled only from a T line, so the stored-count check applies only to
            // tables the mutant lists.
            if (mt.listed && mt.serverRows != mt.stored)
                differ("server rows against the stored count", " of " + name);
            else if (mt.serverRows != ot.serverRows)
                differ("server rows against the original", " of " + name);
            if (mt.serverHash != ot.serverHash) values = true;
        }
    }
    v.outcome = !v.reasons.empty() ? Outcome::Detectable
                : values           ? Outcome::ValuesOnly
                : error            ? Outcome::CleanError
                                   : Outcome::Faithful;
    return v;
}

}  // namespace jetmutants
