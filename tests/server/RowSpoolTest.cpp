// A spool gives back every row as appended, in order: each kind of value,
// empty and long texts, bytes that are not text, rows of no values, read
// into the same row vector one after another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "server/RowSpool.h"
#include "server/ValueText.h"

namespace {

using server::Value;

TEST(ServerRowSpool, RowsComeBackAsAppended) {
    const std::vector<std::vector<Value>> rows = {
        {Value::fromInt(1), Value::fromText("中文"), Value::null(), Value::fromReal(12.5)},
        {},
        {Value::fromInt(INT64_MIN), Value::fromInt(INT64_MAX), Value::fromReal(-0.0), Value::fromReal(1e-300)},
        {Value::fromText(""), Value::fromBlob(std::string("\0\x01\xFF", 3)), Value::fromText(std::string(100000, 'x'))},
        {Value::null(), Value::null()},
        {Value::fromText("a"), Value::fromInt(-7), Value::fromReal(INFINITY), Value::fromBlob("")},
    };
    server::RowSpool spool;
    for (const auto &r : rows) spool.append(r);
    EXPECT_EQ(spool.rowsWritten(), int64_t(rows.size()));
    std::vector<Value> row;
    for (const auto &want : rows) {
        ASSERT_TRUE(spool.next(row));
        ASSERT_EQ(row.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(valueText(row[i]), valueText(want[i])) << i;
    }
    EXPECT_FALSE(spool.next(row));
}

}  // namespace
