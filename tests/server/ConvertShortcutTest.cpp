// pnw_cv hands the common conversions on without the general path (a text
// that already fits, a number into a number type). Over edge values of every
// kind and every pair of types, what a statement gets from pnw_cv is exactly
// what convertValue gives: the same value, or the same error.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/Convert.h"
#include "server/SqlError.h"
#include "server/SqlFunctions.h"
#include "server/ValueText.h"

namespace {

using server::Base;
using server::ConvertMode;
using server::SqlType;
using server::Value;

// What one conversion comes to, as a statement sees it.
std::string outcomeOf(const Value &v) {
    // A NaN real is reported as null on both sides, because SQLite turns a NaN double into NULL;
    // without this, a direct conversion that yields NaN would never match the statement's answer.
    if (v.kind == Value::Kind::Real && std::isnan(v.d)) return "null";  // SQLite keeps no NaN
    return valueText(v);
}

// This is the reference answer: convertValue is called directly, with the same -1 the statement
// passes as its fifth argument. An SqlError becomes "error PNW#number#text", so a case only
// matches when pnw_cv fails with a SQLite message of exactly that form.
std::string expected(const Value &v, const SqlType &from, const SqlType &to, ConvertMode mode) {
    try {
        return outcomeOf(server::convertValue(v, from, to, mode, -1));
    } catch (const server::SqlError &e) {
        return "error PNW#" + std::to_string(e.number()) + "#" + e.text();
    }
}

// The value is bound to parameter 1 by its kind. Texts and blobs use SQLITE_TRANSIENT, so SQLite
// copies the bytes and the Value need not outlive the step.
void bindValue(sqlite3_stmt *st, const Value &v) {
    switch (v.kind) {
    case Value::Kind::Null: sqlite3_bind_null(st, 1); break;
    case Value::Kind::Int: sqlite3_bind_int64(st, 1, v.i); break;
    case Value::Kind::Real: sqlite3_bind_double(st, 1, v.d); break;
    case Value::Kind::Text: sqlite3_bind_text(st, 1, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
    case Value::Kind::Blob: sqlite3_bind_blob(st, 1, v.s.data(), int(v.s.size()), SQLITE_TRANSIENT); break;
    }
}

std::string viaStatement(sqlite3 *db, sqlite3_stmt *st, const Value &v, const SqlType &from, const SqlType &to,
                         ConvertMode mode) {
    // The previous call left the statement on its result row, and SQLite refuses new bindings
    // until it is reset. Each bind then overwrites the old value, so one prepared statement serves
    // every case.
    sqlite3_reset(st);
    bindValue(st, v);
    // Types travel as single integers made by packType, and the mode travels as its integer value.
    sqlite3_bind_int64(st, 2, server::packType(from));
    sqlite3_bind_int64(st, 3, server::packType(to));
    sqlite3_bind_int(st, 4, int(mode));
    // A failed step becomes "error " plus the connection's message; this is how an SqlError thrown
    // inside pnw_cv reaches the comparison.
    if (sqlite3_step(st) != SQLITE_ROW) return std::string("error ") + sqlite3_errmsg(db);
    switch (sqlite3_column_type(st, 0)) {
    case SQLITE_INTEGER: return "int " + std::to_string(sqlite3_column_int64(st, 0));
    // A real goes through outcomeOf, so it is rendered exactly as the expected side renders it.
    case SQLITE_FLOAT: return outcomeOf(Value::fromReal(sqlite3_column_double(st, 0)));
    case SQLITE_TEXT:
        // The length comes from sqlite3_column_bytes rather than a terminating zero, so embedded
        // zero bytes and the exact byte count are kept.
        return "text " + std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                     size_t(sqlite3_column_bytes(st, 0)));
    case SQLITE_BLOB:
        return "blob " +
               std::string(static_cast<const char *>(sqlite3_column_blob(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
    // SQLITE_NULL lands here, giving the same "null" that outcomeOf gives for NaN.
    default: return "null";
    }
}

// The value grid holds null and integers at the edges of each integer width and of exact doubles
// (2^53 and 2^53+1). It also holds reals near rounding ties and the single-precision limit, and
// texts with blanks, numbers, dates, multibyte characters and raw byte sequences. Texts of 255 and
// 256 characters, a 128-character text and an 8-byte blob complete it: 55 values in all.
std::vector<Value> edgeValues() {
    std::vector<Value> vs = {Value::null()};
    for (int64_t i : {int64_t(0), int64_t(1), int64_t(-1), int64_t(255), int64_t(256), int64_t(-32768), int64_t(32768),
                      int64_t(INT32_MAX), int64_t(INT32_MAX) + 1, int64_t(INT32_MIN) - 1, int64_t(1) << 53,
                      (int64_t(1) << 53) + 1, INT64_MAX, INT64_MIN})
        vs.push_back(Value::fromInt(i));
    for (double d : {0.0, -0.0, 0.5, -0.5, 1.00005, 12.34565, 2.345, -2.345, 0.1 + 0.2, 1e-10, 999999999999999.0, 1e15,
                     1e16, -1e20, 3.5e38, 1e39, 4503599627370497.0})
        vs.push_back(Value::fromReal(d));
    for (const char *t :
         {"", " ", "abc", "ABC  ", "  12 ", "12.5", "-7", "1e3", "$1,234.50", "true", "2024-01-31",
          "2024-01-31 10:20:30.123", "中文", "ab中文  ", "\xF0\x9F\x98\x80", "\xFF\xFE", "\xC0\x80", "￥12", "x\tz"})
        vs.push_back(Value::fromText(t));
    vs.push_back(Value::fromText(std::string(255, 'x')));
    vs.push_back(Value::fromText(std::string(256, 'x')));
    std::string han;
    // These are 128 characters of three UTF-8 bytes each, 384 bytes in all. Character count and
    // byte count therefore fall on opposite sides of the 128 and 255 length limits.
    for (int i = 0; i < 128; ++i) han += "中";
    vs.push_back(Value::fromText(han));
    vs.push_back(Value::fromBlob(std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)));
    return vs;
}

// There are 24 types, crossed with each other for 576 pairs. Lengths 3, 128, 255 and 8000 face the
// text lengths above, and decimals differ in precision and scale.
std::vector<SqlType> types() {
    return {
        SqlType::of(Base::Null),
        SqlType::of(Base::Bit),
        SqlType::of(Base::TinyInt),
        SqlType::of(Base::SmallInt),
        SqlType::of(Base::Int),
        SqlType::of(Base::BigInt),
        SqlType::of(Base::Money, 0, 19, 4),
        SqlType::of(Base::Decimal, 0, 5, 2),
        SqlType::of(Base::Decimal, 0, 28, 10),
        SqlType::of(Base::Decimal, 0, 38, 10),
        SqlType::of(Base::Real),
        SqlType::of(Base::Float),
        SqlType::of(Base::DateTime),
        SqlType::of(Base::VarChar, 3),
        SqlType::of(Base::VarChar, 255),
        SqlType::of(Base::VarChar, 8000),
        SqlType::of(Base::NVarChar, 3),
        SqlType::of(Base::NVarChar, 128),
        SqlType::of(Base::NVarChar, 255),
        SqlType::of(Base::Text),
        SqlType::of(Base::NText),
        SqlType::of(Base::Image),
        SqlType::of(Base::Timestamp),
        SqlType::of(Base::UniqueIdentifier),
    };
}

TEST(ServerConvertShortcut, StatementsConvertAsTheGeneralPathDoes) {
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    server::registerSqlFunctions(db, nullptr);
    sqlite3_stmt *st = nullptr;
    // The statement is prepared once with its fifth argument fixed at -1, matching the -1 given to
    // convertValue in expected.
    ASSERT_EQ(sqlite3_prepare_v2(db, "select pnw_cv(?1, ?2, ?3, ?4, -1)", -1, &st, nullptr), SQLITE_OK);
    int differences = 0;
    // The loops run 55 values × 576 type pairs × 3 modes, which is 95,040 conversions, each done
    // both directly and through the statement.
    for (const Value &v : edgeValues())
        for (const SqlType &fromIn : types())
            for (const SqlType &toIn : types())
                for (ConvertMode mode : {ConvertMode::Store, ConvertMode::Cast, ConvertMode::Implicit}) {
                    // The types as the statement carries them.
                    SqlType from = server::unpackType(server::packType(fromIn));
                    // Both types are passed through packType and unpackType before use. The direct
                    // path then sees exactly the types pnw_cv decodes from its integer parameters,
                    // and anything the packing drops is dropped on both sides.
                    SqlType to = server::unpackType(server::packType(toIn));
                    std::string want = expected(v, from, to, mode);
                    std::string got = viaStatement(db, st, v, from, to, mode);
                    // Only the first 20 differences are printed, to keep the output bounded, but
                    // every one is counted for the check below.
                    if (got != want && ++differences <= 20)
                        ADD_FAILURE() << outcomeOf(v) << " " << from.name() << " -> " << to.name() << " mode "
                                      << int(mode) << ": got " << got << ", want " << want;
                }
    EXPECT_EQ(differences, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Only the error number is kept, so the date cases compare numbers and not message text.
std::string dateOutcome(const std::string &text) {
    try {
        return server::parseDateTime(text);
    } catch (const server::SqlError &e) {
        return "error " + std::to_string(e.number());
    }
}

// A date in the plain form is read without the general scan; with a blank
// before it, the general scan reads it. Both give the same datetime or error.
TEST(ServerConvertShortcut, PlainDatesReadAsTheGeneralScanReadsThem) {
    struct Case {
        const char *text, *datetime;
    } cases[] = {
        {"2024-01-31", "2024-01-31 00:00:00.000"},
        {"2024-02-29", "2024-02-29 00:00:00.000"},
        {"2023-02-29", "error 242"},
        {"1900-02-29", "error 242"},
        {"2000-02-29 23:59:59", "2000-02-29 23:59:59.000"},
        {"1753-01-01 00:00:00.000", "1753-01-01 00:00:00.000"},
        {"1752-12-31", "error 242"},
        {"9999-12-31 23:59:59.999", "9999-12-31 23:59:59.997"},
        {"2024-06-15 12:30:45.001", "2024-06-15 12:30:45.000"},
        {"2024-06-15 12:30:45.002", "2024-06-15 12:30:45.003"},
        {"2024-06-15 12:30:45.005", "2024-06-15 12:30:45.007"},
        {"2024-06-15 24:00:00", "error 242"},
        {"2024-06-15 23:60:00", "error 242"},
        {"2024-06-15 23:59:60", "error 242"},
        {"2024-00-10", "error 242"},
        {"2024-13-10", "error 242"},
        {"2024-04-31", "error 242"},
        {"2024-04-00", "error 242"},
        {"0000-01-01", "error 242"},
    };
    // Each text is parsed twice, as written and with a leading blank, and both results must equal
    // the listed datetime or error.
    for (const Case &c : cases) {
        EXPECT_EQ(dateOutcome(c.text), c.datetime) << c.text;
        EXPECT_EQ(dateOutcome(std::string(" ") + c.text), c.datetime) << "general scan: " << c.text;
    }
}

TEST(ServerConvertShortcut, TypesUnpackAsTheirCodesSay) {
    for (int xtype = 0; xtype < 256; ++xtype)
        for (int length : {0, 3, 255, 8000})
            for (auto [precision, scale] : {std::pair{0, 0}, std::pair{5, 2}, std::pair{38, 10}}) {
                // The code puts xtype in bits 0–7, length from bit 8, precision from bit 24 and
                // scale from bit 32. For example, xtype 0, length 8000, precision 38 and scale 10
                // give 2,048,000 + 637,534,208 + 42,949,672,960 = 43,589,255,168. The loops make
                // 3,072 such checks.
                const int64_t code =
                    int64_t(xtype) | (int64_t(length) << 8) | (int64_t(precision) << 24) | (int64_t(scale) << 32);
                EXPECT_EQ(server::unpackType(code), server::typeFromXtype(xtype, length, precision, scale))
                    << xtype << " " << length << " " << precision << " " << scale;
            }
}

}  // namespace
