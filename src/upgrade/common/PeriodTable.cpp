/*
 * Places dates and staged period numbers in the target's (year, period) calendar. target reads the
 * current year and periods per year from AIS_GLPref and the dated periods from t_PeriodDate. place
 * first tries the period holding a date, then the year before the first period, then the staged
 * numbering. PeriodKeyHolding builds the same three-step rule as one SQL expression giving year *
 * 100 + period, for use inside set-based statements.
 */
#include "upgrade/common/PeriodTable.h"

#include <algorithm>

#include "foundation/SqlText.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

PeriodTable::PeriodTable(std::vector<Period> periods, int currentYear, int periodsPerYear)
    : m_periods(std::move(periods)), m_currentYear(currentYear), m_periodsPerYear(periodsPerYear) {
    // holding binary-searches by start date, so the periods must stay sorted by start.
    std::sort(m_periods.begin(), m_periods.end(), [](const Period &a, const Period &b) { return a.start < b.start; });
}

std::vector<PeriodTable::Period> PeriodTable::read(StepKit &kit, const QString &table) {
    std::vector<Period> periods;
    auto rs = kit.query(SqlText("SELECT FYear, FPeriod, FStartDate, FEndDate FROM {table} WHERE FStartDate IS NOT NULL "
                                "AND FEndDate IS NOT NULL")
                            .raw("table", table));
    // A refused query yields an empty table, not an error; rows whose dates do not convert to
    // valid dates are skipped below.
    if (!rs) return periods;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QDate start = rs->value(QStringLiteral("FStartDate")).toDateTime().date();
        const QDate end = rs->value(QStringLiteral("FEndDate")).toDateTime().date();
        if (!start.isValid() || !end.isValid()) continue;
        periods.push_back(
            {{record::integer(*rs, QStringLiteral("FYear")), record::integer(*rs, QStringLiteral("FPeriod"))},
             start,
             end});
    }
    return periods;
}

PeriodTable PeriodTable::target(StepKit &kit) {
    int currentYear = 0, periodsPerYear = 0;
    // Without a preference row both values stay 0, so staged returns every period unchanged in
    // year 0.
    if (auto rs = kit.query(QStringLiteral("SELECT FCurrYear, FPeriodsPerYear FROM AIS_GLPref")); rs && !rs->Eof()) {
        currentYear = record::integer(*rs, QStringLiteral("FCurrYear"));
        periodsPerYear = record::integer(*rs, QStringLiteral("FPeriodsPerYear"));
    }
    return PeriodTable(read(kit, QStringLiteral("t_PeriodDate")), currentYear, periodsPerYear);
}

std::optional<YearPeriod> PeriodTable::holding(const QDate &date) const {
    if (!date.isValid()) return std::nullopt;
    // The last period that starts on or before the date.
    auto after = std::upper_bound(m_periods.begin(), m_periods.end(), date,
                                  [](const QDate &d, const Period &p) { return d < p.start; });
    // A date before every start has no holding period; a date in a gap after one period's end and
    // before the next start also finds none.
    if (after == m_periods.begin()) return std::nullopt;
    const Period &p = *(after - 1);
    if (date > p.end) return std::nullopt;
    return p.key;
}

YearPeriod PeriodTable::staged(int stagedPeriod) const {
    // A non-positive period, or an unknown number of periods per year, keeps the number as it is
    // in the current year.
    if (m_periodsPerYear <= 0 || stagedPeriod <= 0) return {m_currentYear, stagedPeriod};
    // Example: current year 10, 12 periods per year, staged period 14: yearsAhead = 13 / 12 = 1,
    // giving year 11 period 2; staged period 12 gives 11 / 12 = 0 and stays year 10 period 12.
    const int yearsAhead = (stagedPeriod - 1) / m_periodsPerYear;
    return {m_currentYear + yearsAhead, stagedPeriod - yearsAhead * m_periodsPerYear};
}

YearPeriod PeriodTable::place(const QDate &date, int stagedPeriod) const {
    if (const std::optional<YearPeriod> held = holding(date)) return *held;
    // Before the table: the year before its first, as its periods one year
    // back lay it out, when that is the staged period (a row of the year
    // before, numbered in its own year).
    if (!m_periods.empty() && date.isValid() && date < m_periods.front().start)
        if (const std::optional<YearPeriod> later = holding(date.addYears(1)); later && later->period == stagedPeriod)
            return {later->year - 1, stagedPeriod};
    // A date after the table, in a gap, invalid, or before the table without a matching period
    // falls back to the staged numbering.
    return staged(stagedPeriod);
}

QString PeriodKeyHolding(const QString &date, const QString &period, const QString &periodTable) {
    // Mirrors place in SQL. The first ISNULL picks the period whose start-to-end-plus-one-day
    // range holds the date (the smallest key if several do); the second picks the year before for
    // a date ahead of the table; the CASE gives the staged numbering. date and period are inserted
    // raw, so they must be SQL expressions. The result is year * 100 + period, so year 11 period 2
    // gives 1102.
    return SqlText(
               "ISNULL((SELECT MIN(p.FYear * 100 + p.FPeriod) FROM {periodTable} p WHERE {date} >= p.FStartDate AND "
               "{date} < p.FEndDate + 1), "
               "ISNULL((SELECT MIN((b.FYear - 1) * 100 + b.FPeriod) FROM {periodTable} b WHERE b.FPeriod = {period} "
               "AND {date} < (SELECT MIN(f.FStartDate) FROM {periodTable} f) AND DATEADD(month, 12, {date}) >= "
               "b.FStartDate AND DATEADD(month, 12, {date}) < b.FEndDate + 1), "
               "CASE WHEN {perYear} > 0 AND {period} > 0 THEN ({year} + ({period} - 1) / {perYear}) * 100 + "
               "{period} - ({period} - 1) / {perYear} * {perYear} ELSE {year} * 100 + {period} END))")
        .raw("periodTable", periodTable)
        .raw("date", date)
        .raw("period", period)
        .raw("perYear", QStringLiteral("(SELECT FPeriodsPerYear FROM AIS_GLPref)"))
        .raw("year", QStringLiteral("(SELECT FCurrYear FROM AIS_GLPref)"))
        .str();
}
