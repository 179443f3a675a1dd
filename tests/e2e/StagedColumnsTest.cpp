// The list of the columns the steps read from each staged table
// (jet/SourceColumnTypes) is what guards them against a damaged source: a
// step reading a column the list lacks would meet a damaged file unguarded.
// So the whole road runs, in each of its two runs (all data on the broad
// sample, the balances only on the broad sample with an empty current
// period), with every column the list does not name left out of the source's
// tables, and must give the target of the full sample: a step reading an
// unlisted column fails the run or changes it.
#include "UpgradeRunFixture.h"

#include "accounts/StagedTables.h"
#include "jet/SourceColumnTypes.h"
#include "support/SampleTables.h"

namespace {

struct Road {
    const char *sample;
    bool balancesOnly;
};

class StagedColumnsTest : public UpgradeRunFixture, public ::testing::WithParamInterface<Road> {
protected:
    // The target's own tables, the staged copies left aside.
    TargetContents convertedContents() const {
        TargetContents all = targetContents();
        for (auto it = all.begin(); it != all.end();)
            it = it.key().startsWith(QLatin1String("ais_")) ? all.erase(it) : std::next(it);
        return all;
    }
};

// Keeps of each staged table only the columns the steps read (a table of
// which they read none, and the custom classes' tables, stay whole).
void KeepListedColumns(SampleTables &tables) {
    for (jet::TableText &table : tables) {
        if (!IsStagedTable(QString::fromStdString(table.name))) continue;
        const std::vector<std::string> listed = jet::columnsTheStepsRead(table.name);
        if (listed.empty() || QString::fromStdString(table.name).contains(QLatin1String("CSTM_"), Qt::CaseInsensitive))
            continue;
        std::vector<size_t> kept;
        for (size_t i = 0; i < table.columns.size(); ++i)
            if (std::find(listed.begin(), listed.end(), table.columns[i].name) != listed.end()) kept.push_back(i);
        if (kept.size() == table.columns.size()) continue;
        std::vector<jet::ColumnSpec> columns;
        for (size_t i : kept) columns.push_back(table.columns[i]);
        for (jet::Row &row : table.rows) {
            jet::Row cells;
            for (size_t i : kept) cells.push_back(row[i]);
            row = std::move(cells);
        }
        table.columns = std::move(columns);
    }
}

TEST_P(StagedColumnsTest, TheStepsReadNoStagedColumnBeyondTheList) {
    const Road &road = GetParam();
    const QString sample = QString::fromLatin1(road.sample);
    useSample(sample, road.balancesOnly);
    ASSERT_EQ(checkAndUpgrade(), RunOutcome::Passed) << lines.join(QLatin1Char('\n')).toStdString();
    const TargetContents full = convertedContents();
    const QStringList fullLines = lines;
    dropTarget();

    lines.clear();
    const QString ais = BuildEditedSample(server.path() + QStringLiteral("/listed"), sample, KeepListedColumns);
    ASSERT_FALSE(ais.isEmpty());
    useSource(ais, road.balancesOnly);
    ASSERT_EQ(checkAndUpgrade(), RunOutcome::Passed) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines, fullLines);
    const QStringList differ = differences(full, convertedContents());
    EXPECT_TRUE(differ.isEmpty()) << differ.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, StagedColumnsTest, ::testing::Values(Road{"broad", false}, Road{"broad_open", true}),
                         [](const ::testing::TestParamInfo<Road> &info) {
                             return std::string(info.param.sample) +
                                    (info.param.balancesOnly ? "_BalancesOnly" : "_AllData");
                         });

}  // namespace
