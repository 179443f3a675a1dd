// The rule that places a dated row in a period, stated twice (PeriodTable::place
// for the row-at-a-time conversions, PeriodKeyHolding for the set-based
// statements): one table of dated cases run through both on the same
// target table, so that a change on one side fails here.
#include <QDate>

#include "kit/UpgradeStepFixture.h"
#include "support/PeriodRows.h"
#include "upgrade/common/PeriodTable.h"
#include "upgrade/common/StepKit.h"

namespace {

struct DatedCase {
    int stagedPeriod;
    const char *date;
    const char *expected;  // year/period
};

// The standard sample's 2025 (12 periods a year) as periods of the 26th to
// the 25th: 2025/1 from 26 December 2024, 2025/12 to 25 December 2025.
const DatedCase kCases[] = {
    {1, "2024-12-20", "2025/1"},    // before the table's first day: the staged period
    {2, "2024-12-20", "2025/2"},    // the same for a later staged period
    {12, "2024-12-20", "2024/12"},  // a row of the year before, in its own period 12
    {1, "2024-12-26", "2025/1"},    // the table's first day, in the calendar year before
    {1, "2025-01-25", "2025/1"},    // a period's last day
    {2, "2025-01-26", "2025/2"},    // a period's first day
    {5, "2025-01-26", "2025/2"},    // a date the table holds wins over the staged period
    {12, "2025-12-25", "2025/12"},  // the table's last day
    {13, "2025-12-28", "2026/1"},   // past the table: counted on from the current year
    {26, "2027-01-05", "2027/2"},   // two years on
    {0, "2025-12-30", "2025/0"},    // a staged period 0 stays 0 of the current year
    {4, "2027-03-05", "2030/1"},    // short fixed-day periods: a year far from the date's calendar year
};

class PeriodRuleTest : public UpgradeStepFixture {};

TEST_F(PeriodRuleTest, TheStatementAndTheClassPlaceEveryDatedCaseAlike) {
    createFrom(QStringLiteral("standard"));
    run(PeriodsOf2025From26December() +
        QStringLiteral("INSERT INTO t_PeriodDate (FYear, FPeriod, FStartDate, FEndDate) VALUES (2030, 1, '2027-03-01', "
                       "'2027-03-10')\n"));
    StepKit kit(nullptr, nullptr, QString());
    const PeriodTable table = PeriodTable::target(kit);
    for (const DatedCase &c : kCases) {
        const QString date = QString::fromLatin1(c.date);
        const YearPeriod placed = table.place(QDate::fromString(date, Qt::ISODate), c.stagedPeriod);
        EXPECT_EQ(QStringLiteral("%1/%2").arg(placed.year).arg(placed.period), QString::fromLatin1(c.expected))
            << "class: period " << c.stagedPeriod << " dated " << c.date;
        const QString key =
            PeriodKeyHolding(QStringLiteral("CAST('%1' AS datetime)").arg(date), QString::number(c.stagedPeriod));
        EXPECT_EQ(targetValue(QStringLiteral("SELECT CAST(k / 100 AS varchar(4)) + '/' + CAST(k - k / 100 * 100 AS "
                                             "varchar(2)) FROM (SELECT %1 AS k) x")
                                  .arg(key)),
                  QString::fromLatin1(c.expected))
            << "statement: period " << c.stagedPeriod << " dated " << c.date;
    }
}

}  // namespace
