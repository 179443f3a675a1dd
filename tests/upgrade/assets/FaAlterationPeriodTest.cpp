// An alteration dated in the December days of period 1, in a year of
// periods from the 26th to the 25th: its record stands in the period whose
// dates hold it, in the current year, so a later transfer takes the card
// after it as the card before.
#include "FaFixture.h"
#include "support/PeriodRows.h"

namespace {

// The standard sample's 2025 as periods of the 26th to the 25th (2025/1
// from 26 December 2024), and FA005's increase of 1,500.00 moved to period
// 1, dated 2024-12-26.
QString decemberIncrease() {
    return PeriodsOf2025From26December() +
           QStringLiteral("UPDATE AIS_FAVch SET FPeriod = 1, FDate = '2024-12-26' WHERE FAssetID = 'FA005' AND FType = "
                          "2\n");
}

class FaAlterationPeriodTest : public FaFixture {};

TEST_F(FaAlterationPeriodTest, AnAlterationInTheDecemberDaysOfPeriodOneIsOfTheCurrentYear) {
    // A transfer of FA005 follows in period 9.
    upgradeSeeded(0, decemberIncrease() + FaAlteration(QStringLiteral("FA005"), 9, 2, QStringLiteral("0")));
    EXPECT_EQ(target(QStringLiteral("SELECT a.FYear, a.FPeriod, c.FOrgVal FROM t_FAAlter a INNER JOIN t_FACard c ON "
                                    "c.FAlterID = a.FAlterID WHERE a.FAssetID = 5 AND a.FNew = 0 ORDER BY a.FAlterID")),
              QStringList({QStringLiteral("2025\t1\t13500"), QStringLiteral("2025\t9\t13500")}));
    // The transfer's card before is the card after the increase.
    EXPECT_EQ(target(QStringLiteral("SELECT m.FYear, m.FPeriod, m.FOrgValAlter FROM t_FACardMulAlter m INNER JOIN "
                                    "t_FAAlter a ON a.FAlterID = m.FAlterID WHERE a.FAssetID = 5 ORDER BY m.FAlterID")),
              QStringList({QStringLiteral("2025\t0\t12000"), QStringLiteral("2025\t1\t13500")}));
}

TEST_F(FaAlterationPeriodTest, BalancesOnlyFoldsTheAlterationIntoACardOfTheCurrentYear) {
    upgradeSeeded(1, decemberIncrease());
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod FROM t_FAAlter WHERE FAssetID = 5")),
              QStringList({QStringLiteral("2025\t0")}));
}

}  // namespace
