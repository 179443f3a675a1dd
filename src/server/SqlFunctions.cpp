/*
 * Adds scalar functions, a typed sum aggregate and a "TSQL" collation to an SQLite connection, all
 * named with a pnw_ prefix so translated statements can call them. Each scalar callback reads its
 * sqlite3_value arguments, usually returns NULL as soon as any argument is NULL, and sets exactly
 * one result. Failures become SQLite errors through setError, which packs an SqlError's number and
 * text into the message; guarded turns thrown exceptions into such errors. Values travel between
 * SQLite and the conversion code as Value through readArg and setResult. Functions that need the
 * session receive the SessionHooks pointer as user data, and registerSqlFunctions must run on a
 * connection before any statement naming these functions is prepared.
 */
#include "server/SqlFunctions.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>

#include "server/Convert.h"
#include "server/SqlError.h"
#include "server/SqliteError.h"
#include "server/TextUtil.h"

namespace server {

namespace {

// Turns one SQLite argument into a Value of the matching kind. Text and blobs are copied with
// their byte length, so embedded NUL bytes are kept. A zero-length blob can come back as a null
// pointer; it becomes an empty string.
Value readArg(sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::fromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::fromReal(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Value::fromText(
            std::string(reinterpret_cast<const char *>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v))));
    case SQLITE_BLOB: {
        const void *p = sqlite3_value_blob(v);
        int n = sqlite3_value_bytes(v);
        return Value::fromBlob(p ? std::string(static_cast<const char *>(p), size_t(n)) : std::string());
    }
    default: return Value::null();
    }
}

// Writes a Value as the call's result. SQLITE_TRANSIENT makes SQLite copy the bytes, which is
// needed because v.s is destroyed once the callback returns.
void setResult(sqlite3_context *ctx, const Value &v) {
    switch (v.kind) {
    case Value::Kind::Null: sqlite3_result_null(ctx); break;
    case Value::Kind::Int: sqlite3_result_int64(ctx, v.i); break;
    case Value::Kind::Real: sqlite3_result_double(ctx, v.d); break;
    case Value::Kind::Text: sqlite3_result_text(ctx, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
    case Value::Kind::Blob: sqlite3_result_blob(ctx, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
    }
}

// SQLite errors carry only text, so the number and text go into one message separated by '#'. For
// example, number 5 with text "x" becomes "PNW#5#x".
void setError(sqlite3_context *ctx, const SqlError &e) {
    std::string msg = "PNW#" + std::to_string(e.number()) + "#" + e.text();
    sqlite3_result_error(ctx, msg.c_str(), int(msg.size()));
}

// Takes a NULL argument as an empty string. The byte count is read after sqlite3_value_text so
// that it measures the UTF-8 form.
std::string argText(sqlite3_value *v) {
    const unsigned char *t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char *>(t), size_t(sqlite3_value_bytes(v))) : std::string();
}

bool anyNull(int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

// Runs f and turns anything it throws into an SQL error result, because exceptions must not unwind
// through SQLite's C frames. SqlError is caught first so it keeps its own number; any other
// std::exception is mapped by internalError.
template <typename F>
void guarded(sqlite3_context *ctx, F &&f) {
    try {
        f();
    } catch (const SqlError &e) {
        setError(ctx, e);
    } catch (const std::exception &e) {
        setError(ctx, internalError(e));
    }
}

// SQLite passes the collation's operands as lengths and pointers that are not NUL-terminated, so
// both are wrapped as string_views of exactly na and nb bytes.
int collate(void *, int na, const void *a, int nb, const void *b) {
    return collateCompare(std::string_view(static_cast<const char *>(a), size_t(na)),
                          std::string_view(static_cast<const char *>(b), size_t(nb)));
}

// pnw_cv(value, fromType, toType, mode, style)
void fnConvert(sqlite3_context *ctx, int, sqlite3_value **argv) {
    guarded(ctx, [&] {
        const int kind = sqlite3_value_type(argv[0]);
        if (kind == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
        // Arguments 1 and 2 are packed type codes; unpackType turns them back into SqlType.
        SqlType from = unpackType(sqlite3_value_int64(argv[1]));
        SqlType to = unpackType(sqlite3_value_int64(argv[2]));
        // Most literals already fit their column: hand them on without copies.
        if (kind == SQLITE_TEXT) {
            std::string_view text(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                  size_t(sqlite3_value_bytes(argv[0])));
            if (textConvertsUnchanged(text, from, to)) {
                sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
                return;
            }
        }
        // Any text that reaches this point needs real conversion. For non-text values,
        // convertNumberQuick gets a chance first; only when it declines do the mode and style
        // arguments get read and the full convertValue run.
        Value v = readArg(argv[0]);
        if (kind != SQLITE_TEXT) {
            Value quick;
            if (convertNumberQuick(v, from, to, quick)) {
                setResult(ctx, quick);
                return;
            }
        }
        auto mode = static_cast<ConvertMode>(sqlite3_value_int(argv[3]));
        int style = sqlite3_value_int(argv[4]);
        setResult(ctx, convertValue(v, from, to, mode, style));
    });
}

// Integer input with two arguments comes back unchanged whatever the scale, even a negative one.
// Everything else is rounded as a double by roundScale.
void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && argc == 2) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    double v = sqlite3_value_double(argv[0]);
    int scale = sqlite3_value_int(argv[1]);
    sqlite3_result_double(ctx, roundScale(v, scale));
}

// ROUND(x, n) keeping the type: pnw_roundto(x, n, keepScale)
void fnRoundTo(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // A negative n rounds to tens, hundreds and so on. For example, 1234 with n = -2 gives p =
    // 100, round(12.34) = 12, and the result is 1200. Integers with n >= 0 have nothing to round
    // and keep their type.
    int n = sqlite3_value_int(argv[1]);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        int64_t v = sqlite3_value_int64(argv[0]);
        if (n >= 0) {
            sqlite3_result_int64(ctx, v);
            return;
        }
        double p = std::pow(10.0, -n);
        sqlite3_result_int64(ctx, int64_t(std::round(double(v) / p) * p));
        return;
    }
    double v = sqlite3_value_double(argv[0]);
    // Non-negative scales go through roundScale; negative ones use the same power-of-ten scheme as
    // the integer branch, but stay double.
    if (n >= 0) {
        sqlite3_result_double(ctx, roundScale(v, n));
    } else {
        double p = std::pow(10.0, -n);
        sqlite3_result_double(ctx, std::round(v / p) * p);
    }
}

void fnIntDiv(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    int64_t b = sqlite3_value_int64(argv[1]);
    // The zero check comes before the first argument is read and is done on the 64-bit divisor.
    if (b == 0) {
        setError(ctx, makeError(8134));
        return;
    }
    int64_t a = sqlite3_value_int64(argv[0]);
    // INT64_MIN / -1 is the one quotient that does not fit in 64 bits, and C++ division would not
    // report it, so it is turned into an error here.
    if (a == INT64_MIN && b == -1) {
        setError(ctx, makeError(8115, "expression", "bigint"));
        return;
    }
    sqlite3_result_int64(ctx, a / b);
}

// pnw_iop(a, b, op, bits): integer + - * with the overflow check of int (32) or bigint (64).
void fnIntOp(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]), r = 0;
    int op = sqlite3_value_int(argv[2]);
    // op 0 adds, op 1 subtracts and any other value multiplies. The builtins catch 64-bit
    // overflow. A bits argument of 32 adds a range check: for example, 2147483647 + 1 gives r =
    // 2147483648, which exceeds INT32_MAX and reports "int".
    bool overflow = op == 0   ? __builtin_add_overflow(a, b, &r)
                    : op == 1 ? __builtin_sub_overflow(a, b, &r)
                              : __builtin_mul_overflow(a, b, &r);
    bool narrow = sqlite3_value_int(argv[3]) == 32;
    if (overflow || (narrow && (r < INT32_MIN || r > INT32_MAX))) {
        setError(ctx, makeError(8115, "expression", narrow ? "int" : "bigint"));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

// pnw_div(a, b, scale): scale -1 for float.
void fnDiv(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Both operands are taken as doubles, so integer operands also divide without truncation. The
    // zero test therefore covers 0 and 0.0 alike.
    double b = sqlite3_value_double(argv[1]);
    if (b == 0) {
        setError(ctx, makeError(8134));
        return;
    }
    double r = sqlite3_value_double(argv[0]) / b;
    int scale = sqlite3_value_int(argv[2]);
    sqlite3_result_double(ctx, scale >= 0 ? roundScale(r, scale) : r);
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // A third argument 1 makes it a Unicode LIKE (one side nvarchar or ntext).
    const bool unicode = argc > 2 && sqlite3_value_int(argv[2]) != 0;
    guarded(ctx, [&] { sqlite3_result_int(ctx, likeMatch(argText(argv[0]), argText(argv[1]), unicode) ? 1 : 0); });
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Blanks at the end do not count: the length is what utf16Length returns for the text after
    // trimRightBlanks.
    sqlite3_result_int(ctx, utf16Length(trimRightBlanks(argText(argv[0]))));
}

// Decodes to UTF-32 so that positions and lengths count characters, not UTF-8 bytes; resultChars
// encodes back.
std::u32string argChars(sqlite3_value *v) { return decodeUtf8(argText(v)); }

void resultChars(sqlite3_context *ctx, const std::u32string &s) {
    std::string u = encodeUtf8(s);
    sqlite3_result_text(ctx, u.data(), int(u.size()), SQLITE_TRANSIENT);
}

void fnSubstring(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::u32string s = argChars(argv[0]);
    int64_t start = sqlite3_value_int64(argv[1]);
    int64_t len = sqlite3_value_int64(argv[2]);
    // A negative length is an error, but a start at or below 0 is allowed.
    if (len < 0) {
        setError(ctx, makeError(537));
        return;
    }
    // Positions before 1 eat into the length.
    int64_t end = start + len;  // exclusive, 1-based
    // The window [start, start+len) is clipped to [1, size+1). For example, with "abcde", start 0
    // and len 3: end = 3, b = 1, e = 3, so the result is "ab". With start -2 and len 3: end = 1,
    // so e <= b and the result is empty text, not NULL.
    int64_t b = std::max<int64_t>(start, 1);
    int64_t e = std::min<int64_t>(end, int64_t(s.size()) + 1);
    if (e <= b) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    resultChars(ctx, s.substr(size_t(b - 1), size_t(e - b)));
}

void fnLeft(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    int64_t n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        setError(ctx, makeError(536, "left"));
        return;
    }
    std::u32string s = argChars(argv[0]);
    // n is clamped to the string's length, so asking for more characters than exist returns the
    // whole string.
    resultChars(ctx, s.substr(0, size_t(std::min<int64_t>(n, int64_t(s.size())))));
}

void fnRight(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    int64_t n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        setError(ctx, makeError(536, "right"));
        return;
    }
    std::u32string s = argChars(argv[0]);
    // k is at most s.size(), so s.size() - k cannot wrap. For example, "abc" with n = 5 gives k =
    // 3 and the whole string.
    size_t k = size_t(std::min<int64_t>(n, int64_t(s.size())));
    resultChars(ctx, s.substr(s.size() - k));
}

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The position comes from charIndex applied to the two texts in argument order.
    sqlite3_result_int(ctx, charIndex(argText(argv[0]), argText(argv[1])));
}

void fnReverse(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::u32string s = argChars(argv[0]);
    resultChars(ctx, std::u32string(s.rbegin(), s.rend()));
}

void fnLtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string r = trimLeftBlanks(argText(argv[0]));
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

void fnRtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string r = trimRightBlanks(argText(argv[0]));
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

void fnReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string r = replaceCollated(argText(argv[0]), argText(argv[1]), argText(argv[2]));
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

void fnAscii(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The result is the first byte of the text's toCp936Bytes encoding, read as unsigned (0..255).
    // Empty input yields NULL rather than 0.
    std::string b = toCp936Bytes(argText(argv[0]));
    if (b.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, static_cast<unsigned char>(b[0]));
}

void fnAbs(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Integer input stays a 64-bit integer and anything else is handled as a double, so the result
    // keeps the argument's storage class.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
    else
        sqlite3_result_double(ctx, std::fabs(sqlite3_value_double(argv[0])));
}

// Reads fixed positions of an ISO "YYYY-MM-DD..." text. part 0 is the year, 1 the month, and any
// other value the day. A text shorter than 10 bytes gives 0 for every part.
int datePart(const std::string &iso, int part) {
    if (iso.size() < 10) return 0;
    switch (part) {
    case 0: return std::atoi(iso.substr(0, 4).c_str());
    case 1: return std::atoi(iso.substr(5, 2).c_str());
    default: return std::atoi(iso.substr(8, 2).c_str());
    }
}

void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, datePart(argText(argv[0]), sqlite3_value_int(argv[1])));
}

void fnMonthDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string a = argText(argv[0]), b = argText(argv[1]);
    // Counts calendar-month boundaries only, ignoring days. For example, year 11 month 2 minus
    // year 10 month 11 gives (11*12+2) - (10*12+11) = 3.
    int r = (datePart(b, 0) * 12 + datePart(b, 1)) - (datePart(a, 0) * 12 + datePart(a, 1));
    sqlite3_result_int(ctx, r);
}

void fnAddMonths(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        int64_t n = sqlite3_value_int64(argv[0]);
        std::string d = argText(argv[1]);
        int y = datePart(d, 0), m = datePart(d, 1), day = datePart(d, 2);
        // The month is made 0-based so total counts months. Because ny >= 1753 is checked before
        // the table lookup, total is positive there and nm is always 1..12 when it indexes dm.
        int64_t total = int64_t(y) * 12 + (m - 1) + n;
        int ny = int(total / 12), nm = int(total % 12) + 1;
        if (ny < 1753 || ny > 9999) throw makeError(517);
        static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int last = dm[nm - 1];
        // The day is clamped to the target month's last day, with Gregorian leap years. So day 31
        // moved into a February becomes 28 or 29.
        if (nm == 2 && ((ny % 4 == 0 && ny % 100 != 0) || ny % 400 == 0)) last = 29;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", ny, nm, std::min(day, last));
        // Everything after the 10-character date (for example a time part) is appended unchanged.
        std::string r = buf + d.substr(10);
        sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
    });
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **) {
    std::string r = currentDateTime();
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

// datetime + days
void fnDateAddDays(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        // The datetime is turned into a day count, the (possibly fractional) days are added, and
        // the sum is formatted back, so fractions move the time of day.
        std::string r = dateTimeFromDays(daysFromDateTime(argText(argv[0])) + sqlite3_value_double(argv[1]));
        sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
    });
}

// Row versions only grow: the counter starts from the clock, so values stay
// above those of earlier runs on the same database.
int64_t nextTimestamp() {
    // The lambda runs only on the first call, seeding microseconds since the epoch. Later calls
    // just increment atomically, so the values rise by exactly one per call across threads, not
    // with the clock.
    static std::atomic<int64_t> counter{[] {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
    }()};
    return ++counter;
}

void fnTimestamp(sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_int64(ctx, nextTimestamp()); }

// Exact sums: integers in 128 bits, decimals as scaled 128-bit integers.
// A money value near its limit is more units than 64 bits hold, so each
// value goes into 128 bits whole; a sum past even those is past the type.
struct TypedSum {
    // acc holds integer sums, or exact values as whole units at the type's scale. facc holds
    // approximate sums. any records that a non-NULL value was seen. overflow is set only by
    // addUnits. code is the packed type of the last row stepped.
    __int128 acc = 0;
    double facc = 0;
    bool any = false;
    bool overflow = false;
    int64_t code = 0;
};

void addUnits(TypedSum &st, double units) {
    // The negated comparison also catches NaN. Values at or beyond 2^126 are refused before the
    // cast, because converting a double that does not fit into __int128 has no defined result.
    if (!(std::fabs(units) < 0x1p126) || __builtin_add_overflow(st.acc, static_cast<__int128>(units), &st.acc))
        st.overflow = true;
}

void typedSumStep(sqlite3_context *ctx, int, sqlite3_value **argv) {
    // The aggregate context holds only a pointer, which SQLite zero-fills on first use. The state
    // is allocated with new and freed in typedSumFinal.
    auto **pp = static_cast<TypedSum **>(sqlite3_aggregate_context(ctx, sizeof(TypedSum *)));
    if (!pp) return;
    if (!*pp) *pp = new TypedSum();
    TypedSum *st = *pp;
    st->code = sqlite3_value_int64(argv[1]);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    SqlType t = unpackType(st->code);
    st->any = true;
    if (t.isInteger()) {
        st->acc += sqlite3_value_int64(argv[0]);
    } else if (t.isExact()) {
        // The scale is capped at 18 so that 10^s stays within what llround can return in
        // typedSumFinal.
        int s = std::min(t.scale, 18);
        addUnits(*st, unitsAtScale(sqlite3_value_double(argv[0]), s));
    } else {
        st->facc += sqlite3_value_double(argv[0]);
    }
}

void typedSumFinal(sqlite3_context *ctx) {
    // Size 0 does not allocate: if step never ran (no rows), pp is null and the sum is NULL.
    auto **pp = static_cast<TypedSum **>(sqlite3_aggregate_context(ctx, 0));
    if (!pp || !*pp) {
        sqlite3_result_null(ctx);
        return;
    }
    TypedSum *st = *pp;
    if (!st->any) {
        sqlite3_result_null(ctx);
    } else {
        SqlType t = unpackType(st->code);
        if (t.isInteger()) {
            // Integer sums are range-checked only at the end, in 128 bits, so intermediate totals
            // may pass the type's limits as long as the final total fits.
            __int128 lo = t.base == Base::BigInt ? (__int128)INT64_MIN : (__int128)INT32_MIN;
            __int128 hi = t.base == Base::BigInt ? (__int128)INT64_MAX : (__int128)INT32_MAX;
            if (st->acc < lo || st->acc > hi)
                setError(ctx, makeError(8115, "expression", t.base == Base::BigInt ? "bigint" : "int"));
            else
                sqlite3_result_int64(ctx, int64_t(st->acc));
        } else if (t.isExact()) {
            int s = std::min(t.scale, 18);
            // Dividing in integers keeps the whole part exact, and only the remainder goes through
            // a double. For example, scale 2 and acc 12345 give whole 123 and frac 0.45, so the
            // sum is 123.45.
            double whole = double(st->acc / (__int128)std::llround(std::pow(10.0, s)));
            double frac = double(st->acc % (__int128)std::llround(std::pow(10.0, s))) / std::pow(10.0, s);
            const double sum = roundScale(whole + frac, s);
            if (st->overflow || !fitsExactType(sum, t))
                setError(ctx, makeError(8115, "expression", t.base == Base::Money ? "money" : "numeric"));
            else
                sqlite3_result_double(ctx, sum);
        } else {
            sqlite3_result_double(ctx, st->facc);
        }
    }
    // Frees the state and clears the pointer, so it is released once and never reused.
    delete st;
    *pp = nullptr;
}

// pnw_raise(number [, arg1 [, arg2]]): fails the statement with that error.
void fnRaise(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // Always produces an error result. The optional texts fill the message's arguments and are
    // empty when absent.
    setError(ctx, makeError(sqlite3_value_int(argv[0]), argc > 1 ? argText(argv[1]) : std::string(),
                            argc > 2 ? argText(argv[2]) : std::string()));
}

// The user data is the hooks pointer given at registration. It is null for functions registered
// without hooks, and also when registerSqlFunctions received null.
SessionHooks *hooksOf(sqlite3_context *ctx) { return static_cast<SessionHooks *>(sqlite3_user_data(ctx)); }

void fnObjectId(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        if (!hooksOf(ctx)) throw makeError(195, "OBJECT_ID");
        setResult(ctx, hooksOf(ctx)->objectId(argText(argv[0])));
    });
}

// pnw_var('@name'): a variable's value at the time of the call.
void fnVariable(sqlite3_context *ctx, int, sqlite3_value **argv) {
    guarded(ctx, [&] {
        // Unlike the other hook functions, this one also needs the variable callback to be set. It
        // does not return NULL early, so a NULL name reaches the lookup as an empty string.
        if (!hooksOf(ctx) || !hooksOf(ctx)->variable) throw makeError(137, argText(argv[0]));
        setResult(ctx, hooksOf(ctx)->variable(argText(argv[0])));
    });
}

void fnObjectProperty(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        if (!hooksOf(ctx)) throw makeError(195, "OBJECTPROPERTY");
        setResult(ctx, hooksOf(ctx)->objectProperty(sqlite3_value_int64(argv[0]), argText(argv[1])));
    });
}

void fnDbName(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    guarded(ctx, [&] {
        if (!hooksOf(ctx)) throw makeError(195, "DB_NAME");
        // The 0-argument form passes a NULL Value, so one callback serves both registrations.
        setResult(ctx, hooksOf(ctx)->dbName(argc ? readArg(argv[0]) : Value::null()));
    });
}

}  // namespace

void registerSqlFunctions(sqlite3 *db, SessionHooks *hooks) {
    // SQLITE_DETERMINISTIC lets SQLite evaluate a call once for equal arguments and allows its use
    // in indexes. It is withheld from functions whose result changes per call or that raise
    // errors.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, collate);
    // No Bloom filters: SQLite 3.40 hashes a text by its byte length and
    // drops a probe whose hash is not in the filter before the collation is
    // asked, so texts equal under TSQL but of other lengths ("ab " and "AB",
    // "ｋｇ" and "kg") would not meet in a join. The bits are SQLite's
    // SQLITE_BloomFilter and SQLITE_BloomPulldown (sqliteInt.h).
    constexpr unsigned kBloomFilter = 0x00080000, kBloomPulldown = 0x00100000;
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, kBloomFilter | kBloomPulldown);
    // One row of the registration table. The same name may appear with different argc, and SQLite
    // picks the entry by the argument count.
    struct Fn {
        const char *name;
        int argc;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    const Fn fns[] = {
        {"pnw_cv", 5, fnConvert, true},
        {"pnw_round", 2, fnRound, true},
        {"pnw_roundto", 2, fnRoundTo, true},
        {"pnw_idiv", 2, fnIntDiv, true},
        {"pnw_div", 3, fnDiv, true},
        {"pnw_iop", 4, fnIntOp, true},
        {"pnw_like", 2, fnLike, true},
        {"pnw_like", 3, fnLike, true},
        {"pnw_len", 1, fnLen, true},
        {"pnw_substring", 3, fnSubstring, true},
        {"pnw_left", 2, fnLeft, true},
        {"pnw_right", 2, fnRight, true},
        {"pnw_charindex", 2, fnCharIndex, true},
        {"pnw_reverse", 1, fnReverse, true},
        {"pnw_ltrim", 1, fnLtrim, true},
        {"pnw_rtrim", 1, fnRtrim, true},
        {"pnw_replace", 3, fnReplace, true},
        {"pnw_ascii", 1, fnAscii, true},
        {"pnw_abs", 1, fnAbs, true},
        {"pnw_datepart", 2, fnDatePart, true},
        {"pnw_monthdiff", 2, fnMonthDiff, true},
        {"pnw_addmonths", 2, fnAddMonths, true},
        {"pnw_getdate", 0, fnGetDate, false},
        {"pnw_adddays", 2, fnDateAddDays, true},
        {"pnw_ts", 0, fnTimestamp, false},
        {"pnw_raise", 1, fnRaise, false},
        {"pnw_raise", 3, fnRaise, false},
    };
    // Return codes are not checked; a failed registration shows up later as an unknown function
    // when a statement is prepared.
    for (const auto &f : fns)
        sqlite3_create_function(db, f.name, f.argc, f.deterministic ? det : SQLITE_UTF8, nullptr, f.fn, nullptr,
                                nullptr);
    // The aggregate passes no scalar function and gives the step and final callbacks instead. It
    // is not marked deterministic.
    sqlite3_create_function(db, "pnw_sum", 2, SQLITE_UTF8, nullptr, nullptr, typedSumStep, typedSumFinal);
    // These four functions receive hooks as user data so hooksOf can reach the session. They are
    // not deterministic, since their answers depend on session state.
    sqlite3_create_function(db, "pnw_objectid", 1, SQLITE_UTF8, hooks, fnObjectId, nullptr, nullptr);
    sqlite3_create_function(db, "pnw_objectproperty", 2, SQLITE_UTF8, hooks, fnObjectProperty, nullptr, nullptr);
    sqlite3_create_function(db, "pnw_var", 1, SQLITE_UTF8, hooks, fnVariable, nullptr, nullptr);
    sqlite3_create_function(db, "pnw_dbname", 0, SQLITE_UTF8, hooks, fnDbName, nullptr, nullptr);
    sqlite3_create_function(db, "pnw_dbname", 1, SQLITE_UTF8, hooks, fnDbName, nullptr, nullptr);
}

}  // namespace server
