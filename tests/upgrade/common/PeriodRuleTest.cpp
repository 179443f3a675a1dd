// The rule that places a dated row in a period, and its inverse, the dates
// a period holds, each stated twice (PeriodTable for the row-at-a-time
// conversions, the Period* expressions for the set-based statements): one
// table of cases per direction run through both on the same target table,
// so that a change on one side fails here.
#include <optional>

#include <QDate>

#include "foundation/PeriodTable.h"
#include "kit/UpgradeStepFixture.h"
#include "support/PeriodRows.h"
#include "upgrade/common/StepKit.h"

namespace {

struct DatedCase {
    int stagedPeriod;
    const char *date;      // with a time of day where it matters
    const char *expected;  // year/period
};

// The standard sample's 2025 (12 periods a year) as periods of the 26th to
// the 25th: 2025/1 from 26 December 2024, 2025/12 to 25 December 2025.
const DatedCase kCases[] = {
    {1, "2024-12-20", "2025/1"},           // before the table's first day: the staged period
    {2, "2024-12-20", "2025/2"},           // the same for a later staged period
    {12, "2024-12-20", "2024/12"},         // a row of the year before, in its own period 12
    {0, "2024-12-20", "2025/0"},           // a staged period 0 before the table stays 0 of the current year
    {3, "2024-02-29", "2024/3"},           // 29 February before the table: a year on is 28 February, in 2025/3
    {1, "2024-12-26", "2025/1"},           // the table's first day, in the calendar year before
    {1, "2025-01-25", "2025/1"},           // a period's last day
    {3, "2025-02-25 23:59:00", "2025/2"},  // a period's last day late in the evening
    {2, "2025-01-26", "2025/2"},           // a period's first day
    {5, "2025-01-26", "2025/2"},           // a date the table holds wins over the staged period
    {12, "2025-12-25", "2025/12"},         // the table's last day
    {13, "2025-12-28", "2026/1"},          // past the table: counted on from the current year
    {26, "2027-01-05", "2027/2"},          // two years on
    {0, "2025-12-30", "2025/0"},           // a staged period 0 stays 0 of the current year
    {4, "2027-03-05", "2030/1"},           // short fixed-day periods: a year far from the date's calendar year
};

struct PeriodCase {
    YearPeriod period;
    const char *first, *last;  // its dates, "" where the table lacks it
    const char *before;        // year/period
};

const PeriodCase kPeriods[] = {
    {{2025, 1}, "2024-12-26", "2025-01-25", "2024/12"},  // period 1: the year before's last, by the periods per year
    {{2025, 2}, "2025-01-26", "2025-02-25", "2025/1"},
    {{2025, 12}, "2025-11-26", "2025-12-25", "2025/11"},
    {{2025, 13}, "", "", "2025/12"},  // a period the table lacks
    {{2031, 1}, "", "", "2030/1"},    // the year before's last as the table holds it
};

QString text(YearPeriod p) { return QStringLiteral("%1/%2").arg(p.year).arg(p.period); }
QString text(const std::optional<YearPeriod> &p) { return p ? text(*p) : QStringLiteral("none"); }

// A key the statement gives, as year/period ("none" for NULL).
QString keyText(const QString &key) {
    return QStringLiteral("(SELECT ISNULL(CAST(k / 100 AS varchar(4)) + '/' + CAST(k - k / 100 * 100 AS "
                          "varchar(2)), 'none') FROM (SELECT %1 AS k) x)")
        .arg(key);
}

class PeriodRuleTest : public UpgradeStepFixture {
protected:
    PeriodTable tableOf2025From26December() {
        createFrom(QStringLiteral("standard"));
        run(PeriodsOf2025From26December() +
            QStringLiteral("INSERT INTO t_PeriodDate (FYear, FPeriod, FStartDate, FEndDate) VALUES (2030, 1, "
                           "'2027-03-01', '2027-03-10')\n"));
        StepKit kit(nullptr, nullptr, QString());
        return PeriodTable::target(kit.data(), kit.connectString());
    }
};

TEST_F(PeriodRuleTest, TheStatementAndTheClassPlaceEveryDatedCaseAlike) {
    const PeriodTable table = tableOf2025From26December();
    for (const DatedCase &c : kCases) {
        const QString date = QString::fromLatin1(c.date);
        // The steps read a row's date without its time of day.
        const QDate day = QDate::fromString(date.left(10), Qt::ISODate);
        EXPECT_EQ(text(table.place(day, c.stagedPeriod)), QString::fromLatin1(c.expected))
            << "class: period " << c.stagedPeriod << " dated " << c.date;
        const QString dated = QStringLiteral("CAST('%1' AS datetime)").arg(date);
        EXPECT_EQ(
            targetValue(QStringLiteral("SELECT ") + keyText(PeriodKeyHolding(dated, QString::number(c.stagedPeriod)))),
            QString::fromLatin1(c.expected))
            << "statement: period " << c.stagedPeriod << " dated " << c.date;
        // The half that finds the period holding the date, and its absence.
        const std::optional<YearPeriod> held = table.holding(day);
        EXPECT_EQ(targetValue(QStringLiteral("SELECT ") + keyText(PeriodKeyHeld(dated)) +
                              QStringLiteral(" + CASE WHEN %1 THEN ' unheld' ELSE '' END").arg(HeldByNoPeriod(dated))),
                  text(held) + (held ? QString() : QStringLiteral(" unheld")))
            << "held: dated " << c.date;
    }
}

TEST_F(PeriodRuleTest, TheStatementAndTheClassGiveEveryPeriodsDatesAlike) {
    const PeriodTable table = tableOf2025From26December();
    for (const PeriodCase &c : kPeriods) {
        const std::optional<PeriodTable::Period> span = table.span(c.period);
        const QString dates =
            span ? span->start.toString(Qt::ISODate) + QLatin1Char(' ') + span->end.toString(Qt::ISODate) : QString();
        const QString expected =
            *c.first ? QString::fromLatin1(c.first) + QLatin1Char(' ') + QString::fromLatin1(c.last) : QString();
        EXPECT_EQ(dates, expected) << "class: " << text(c.period).toStdString();
        const QString year = QString::number(c.period.year), period = QString::number(c.period.period);
        EXPECT_EQ(targetValue(
                      QStringLiteral("SELECT ISNULL(CONVERT(varchar(10), %1, 23) + ' ' + CONVERT(varchar(10), "
                                     "%2, 23), '') + CASE WHEN %3 THEN 'lacking' ELSE '' END")
                          .arg(PeriodFirstDay(year, period), PeriodLastDay(year, period), NoSuchPeriod(year, period))),
                  expected.isEmpty() ? QStringLiteral("lacking") : expected)
            << "statement: " << text(c.period).toStdString();
        EXPECT_EQ(text(table.before(c.period)), QString::fromLatin1(c.before)) << text(c.period).toStdString();
    }
}

}  // namespace
