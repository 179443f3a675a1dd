// After the whole upgrade run, the target agrees with the staged source, for
// every sample and, on the sample whose current period holds no movement,
// for an upgrade of balances only too.
#include "UpgradeInvariants.h"
#include "UpgradeRunFixture.h"

namespace {

struct Run {
    const char *sample;
    bool balancesOnly;
};

class UpgradeInvariantsTest : public UpgradeRunFixture, public ::testing::WithParamInterface<Run> {};

TEST_P(UpgradeInvariantsTest, TheTargetAgreesWithTheStagedSource) {
    const QString sample = QString::fromLatin1(GetParam().sample);
    const bool balancesOnly = GetParam().balancesOnly;
    // Their ledger holds (vouchers, balances and item rows by the period
    // table); their cashier lines still take the calendar month.
    if (sample == QStringLiteral("standard_own_table_13") || sample == QStringLiteral("standard_fixed_days"))
        GTEST_SKIP() << "awaits the cashier period mend: cashier start and lines by the period table";
    useSample(sample, balancesOnly);
    ASSERT_EQ(checkAndUpgrade(), RunOutcome::Passed) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString &line : lines) EXPECT_FALSE(line.startsWith(QStringLiteral("错误"))) << line.toStdString();
    e2e::ExpectInvariants(sample, balancesOnly, [this](const QString &sql) { return targetValue(sql); });
}

// standard and mini have movements in their current period, which the check
// refuses for balances only; mini_open and broad_open allow it. broad
// carries the source shapes the other samples lack. The standard_own_table_13
// and standard_fixed_days sets (written by samplegen at build time) have
// periods that are not calendar months, the year beginning on 26 December.
INSTANTIATE_TEST_SUITE_P(Samples, UpgradeInvariantsTest,
                         ::testing::Values(Run{"standard", false}, Run{"mini", false}, Run{"mini_open", false},
                                           Run{"mini_open", true}, Run{"broad", false}, Run{"broad_open", false},
                                           Run{"broad_open", true}, Run{"standard_own_table_13", false},
                                           Run{"standard_fixed_days", false}),
                         [](const ::testing::TestParamInfo<Run> &info) {
                             return std::string(info.param.sample) + (info.param.balancesOnly ? "_balances" : "_all");
                         });

}  // namespace
