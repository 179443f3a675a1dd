/*
 * Gives each set of prepared statements a process-wide number and sorts a statement's parameters
 * by name into the kinds a session binds them as.
 */
#include "server/PreparedStatement.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>

namespace server {

uint64_t PreparedStatements::newId() {
    // Counts from zero and increments before returning, so the first number is 1 and a memo's zero
    // never matches a set.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

namespace {

// The number after a parameter's prefix (":l12" -> 12): the translator
// writes digits only; anything else is read as atoi reads it.
int parameterIndex(const char *digits) {
    int n = 0;
    const char *p = digits;
    // At most nine digits are summed, keeping n within int: ":l12" gives 12.
    for (; *p >= '0' && *p <= '9' && p - digits < 9; ++p) n = n * 10 + (*p - '0');
    // With no digit, or a tenth digit following, atoi reads the text instead.
    return p != digits && (*p < '0' || *p > '9') ? n : std::atoi(digits);
}

StatementParam classify(const char *name) {
    using Kind = StatementParam::Kind;
    if (!name) return {Kind::Unnamed, 0, {}};
    // ":l3" becomes index 2, counted from the batch's literal base.
    if (name[0] == ':' && name[1] == 'l') return {Kind::Literal, parameterIndex(name + 2) - 1, {}};
    if (name[0] == ':' && name[1] == 'm') return {Kind::Client, parameterIndex(name + 2), {}};
    // Tested before the plain '@' case, which would otherwise take these names.
    if (name[0] == '@' && name[1] == '_' && name[2] == '_') return {Kind::FetchStatus, 0, {}};
    if (name[0] == '@') return {Kind::Variable, 0, name};
    return {Kind::Other, 0, {}};
}

}  // namespace

std::vector<StatementParam> classifyParams(sqlite3_stmt *st) {
    const int n = sqlite3_bind_parameter_count(st);
    std::vector<StatementParam> params;
    params.reserve(size_t(n));
    // SQLite numbers parameters from 1, so entry i-1 describes parameter i.
    for (int i = 1; i <= n; ++i) params.push_back(classify(sqlite3_bind_parameter_name(st, i)));
    return params;
}

}  // namespace server
