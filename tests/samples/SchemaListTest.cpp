// The generator's tables hold exactly the columns the upgrade's list names:
// a column the steps start reading must reach the samples too (account
// creation refuses a table lacking one), and a sample column the list does
// not name would let a step read it unguarded.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "jet/SourceColumnTypes.h"
#include "samplegen/Schema.h"

namespace {

std::vector<std::string> upperSorted(std::vector<std::string> names) {
    for (std::string &name : names)
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SchemaList, TheGeneratorsTablesHoldExactlyTheListedColumns) {
    samplegen::TableSet set;
    samplegen::declareSourceTables(set, true, true);
    for (const std::string &table : jet::stagedTableNames()) {
        SCOPED_TRACE(table);
        std::vector<std::string> generated;
        for (const jet::ColumnSpec &column : set.table(table).columns) generated.push_back(column.name);
        EXPECT_EQ(upperSorted(generated), upperSorted(jet::listedColumns(table)));
    }
    for (const char *custom : {samplegen::kCustomTable, samplegen::kEveryTypeTable})
        for (const std::string &key : jet::listedColumns(custom)) {
            const auto &columns = set.table(custom).columns;
            EXPECT_TRUE(
                std::any_of(columns.begin(), columns.end(),
                            [&key](const jet::ColumnSpec &c) { return !strcasecmp(c.name.c_str(), key.c_str()); }))
                << custom << " lacks " << key;
        }
}

}  // namespace
