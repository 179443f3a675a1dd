/*
 * Reads a period table and the source's current year, period and periods per year from AIS_GLPref,
 * then places dates in periods by binary search over the start-sorted periods, falling back to the
 * staged period counted on from the current year. The free functions build the same rule as T-SQL
 * text: PeriodKeyHolding nests PeriodKeyHeld, and NoSuchPeriod nests PeriodFirstDay, so each inner
 * expression stays the single statement of its step.
 */
#include "foundation/PeriodTable.h"

#include <algorithm>

#include "foundation/SqlText.h"
#include "foundation/clsDataInfo.h"

namespace {

// A NULL column counts as 0, so a row without year or period gets a key part of 0 rather than
// failing.
int integerOf(const ado::Recordset &rs, const char *column) {
    const QVariant v = rs.value(QLatin1String(column));
    return v.isNull() ? 0 : v.toInt();
}

}  // namespace

PeriodTable::PeriodTable(std::vector<Period> periods, YearPeriod current, int periodsPerYear)
    : m_periods(std::move(periods)), m_current(current), m_periodsPerYear(periodsPerYear) {
    // holding binary-searches on start dates, so this order must hold for every table built;
    // periods with equal starts keep no defined order.
    std::sort(m_periods.begin(), m_periods.end(), [](const Period &a, const Period &b) { return a.start < b.start; });
}

std::optional<std::vector<PeriodTable::Period>> PeriodTable::read(clsDataInfo &data, const QString &connectString,
                                                                  const QString &table) {
    QString error;
    auto rs =
        data.GetRs(connectString,
                   SqlText("SELECT FYear, FPeriod, FStartDate, FEndDate FROM {table} WHERE FStartDate IS NOT NULL "
                           "AND FEndDate IS NOT NULL")
                       .raw("table", table),
                   true, error);
    // No recordset gives no table, which of turns into an empty one; rows whose dates are not
    // valid are skipped below.
    if (!rs) return std::nullopt;
    std::vector<Period> periods;
    for (; !rs->Eof(); rs->MoveNext()) {
        // Only the day is kept, so a stored time of day never moves a date across a period's edge.
        const QDate start = rs->value(QStringLiteral("FStartDate")).toDateTime().date();
        const QDate end = rs->value(QStringLiteral("FEndDate")).toDateTime().date();
        if (!start.isValid() || !end.isValid()) continue;
        periods.push_back({{integerOf(*rs, "FYear"), integerOf(*rs, "FPeriod")}, start, end});
    }
    return periods;
}

PeriodTable PeriodTable::of(clsDataInfo &data, const QString &connectString, const QString &table) {
    YearPeriod current;
    int periodsPerYear = 0;
    QString error;
    // Without a row in AIS_GLPref the current period stays {0, 0} and periods per year 0, so
    // staged then keeps the staged number in year 0.
    if (auto rs =
            data.GetRs(connectString, QStringLiteral("SELECT FCurrYear, FCurrPeriod, FPeriodsPerYear FROM AIS_GLPref"),
                       true, error);
        rs && !rs->Eof()) {
        current = {integerOf(*rs, "FCurrYear"), integerOf(*rs, "FCurrPeriod")};
        periodsPerYear = integerOf(*rs, "FPeriodsPerYear");
    }
    return PeriodTable(read(data, connectString, table).value_or(std::vector<Period>()), current, periodsPerYear);
}

PeriodTable PeriodTable::target(clsDataInfo &data, const QString &connectString) {
    return of(data, connectString, kTargetPeriodTable);
}

std::optional<YearPeriod> PeriodTable::holding(const QDate &date) const {
    if (!date.isValid()) return std::nullopt;
    // The last period that starts on or before the date.
    auto after = std::upper_bound(m_periods.begin(), m_periods.end(), date,
                                  [](const QDate &d, const Period &p) { return d < p.start; });
    if (after == m_periods.begin()) return std::nullopt;
    const Period &p = *(after - 1);
    if (date > p.end) return std::nullopt;
    return p.key;
}

YearPeriod PeriodTable::staged(int stagedPeriod) const {
    // Example with 12 a year and current year 2020: staged 12 gives (11)/12 = 0, so {2020, 12}; 13
    // gives 1, so {2021, 1}; 25 gives 2, so {2022, 1}.
    if (m_periodsPerYear <= 0 || stagedPeriod <= 0) return {m_current.year, stagedPeriod};
    const int yearsAhead = (stagedPeriod - 1) / m_periodsPerYear;
    return {m_current.year + yearsAhead, stagedPeriod - yearsAhead * m_periodsPerYear};
}

YearPeriod PeriodTable::place(const QDate &date, int stagedPeriod) const {
    if (const std::optional<YearPeriod> held = holding(date)) return *held;
    // Before the table: the year before its first, as its periods one year
    // back lay it out, when that is the staged period (a row of the year
    // before, numbered in its own year).
    if (!m_periods.empty() && date.isValid() && date < m_periods.front().start)
        if (const std::optional<YearPeriod> later = holding(date.addYears(1)); later && later->period == stagedPeriod)
            return {later->year - 1, stagedPeriod};
    return staged(stagedPeriod);
}

std::optional<PeriodTable::Period> PeriodTable::span(YearPeriod key) const {
    // A linear search returning the first period with the key.
    const auto found = std::find_if(m_periods.begin(), m_periods.end(), [&](const Period &p) { return p.key == key; });
    if (found == m_periods.end()) return std::nullopt;
    return *found;
}

YearPeriod PeriodTable::before(YearPeriod key) const {
    if (key.period > 1) return {key.year, key.period - 1};
    int last = 0;
    for (const Period &p : m_periods)
        if (p.key.year == key.year - 1) last = std::max(last, p.key.period);
    // Example: before {2021, 1} with 2020 holding periods 1 to 12 gives {2020, 12}; with none of
    // 2020 it falls back to the periods per year, which is 0 when AIS_GLPref gave none.
    return {key.year - 1, last > 0 ? last : m_periodsPerYear};
}

QString PeriodKeyHeld(const QString &date, const QString &periodTable) {
    // Comparing below FEndDate + 1 lets a date with a time on the last day still count; MIN picks
    // the lowest key where periods overlap.
    return SqlText("(SELECT MIN(p.FYear * 100 + p.FPeriod) FROM {periodTable} p WHERE {date} >= p.FStartDate AND "
                   "{date} < p.FEndDate + 1)")
        .raw("periodTable", periodTable)
        .raw("date", date)
        .str();
}

QString HeldByNoPeriod(const QString &date, const QString &periodTable) {
    // The EXISTS guard keeps an empty table from marking every date as unheld.
    return SqlText("(EXISTS (SELECT 1 FROM {periodTable}) AND {held} IS NULL)")
        .raw("periodTable", periodTable)
        .raw("held", PeriodKeyHeld(date, periodTable))
        .str();
}

QString PeriodKeyHolding(const QString &date, const QString &period, const QString &periodTable) {
    // Three tiers in the order of place: the holding period, then the year-before exception one
    // year back, then the staged arithmetic of staged using integer division.
    return SqlText(
               "ISNULL({held}, "
               "ISNULL((SELECT MIN((b.FYear - 1) * 100 + b.FPeriod) FROM {periodTable} b WHERE b.FPeriod = {period} "
               "AND {date} < (SELECT MIN(f.FStartDate) FROM {periodTable} f) AND DATEADD(month, 12, {date}) >= "
               "b.FStartDate AND DATEADD(month, 12, {date}) < b.FEndDate + 1), "
               "CASE WHEN {perYear} > 0 AND {period} > 0 THEN ({year} + ({period} - 1) / {perYear}) * 100 + "
               "{period} - ({period} - 1) / {perYear} * {perYear} ELSE {year} * 100 + {period} END))")
        .raw("held", PeriodKeyHeld(date, periodTable))
        .raw("periodTable", periodTable)
        .raw("date", date)
        .raw("period", period)
        .raw("perYear", QStringLiteral("(SELECT FPeriodsPerYear FROM AIS_GLPref)"))
        .raw("year", QStringLiteral("(SELECT FCurrYear FROM AIS_GLPref)"))
        .str();
}

namespace {

QString periodDay(const char *column, const QString &year, const QString &period, const QString &periodTable) {
    // MIN yields one value even for duplicate rows, and NULL when the period is absent.
    return SqlText("(SELECT MIN({column}) FROM {periodTable} WHERE FYear = {year} AND FPeriod = {period})")
        .raw("column", QString::fromLatin1(column))
        .raw("periodTable", periodTable)
        .raw("year", year)
        .raw("period", period)
        .str();
}

}  // namespace

QString PeriodFirstDay(const QString &year, const QString &period, const QString &periodTable) {
    return periodDay("FStartDate", year, period, periodTable);
}

QString PeriodLastDay(const QString &year, const QString &period, const QString &periodTable) {
    return periodDay("FEndDate", year, period, periodTable);
}

QString NoSuchPeriod(const QString &year, const QString &period, const QString &periodTable) {
    // As in HeldByNoPeriod, an empty table never reports a missing period.
    return SqlText("(EXISTS (SELECT 1 FROM {periodTable}) AND {first} IS NULL)")
        .raw("periodTable", periodTable)
        .raw("first", PeriodFirstDay(year, period, periodTable))
        .str();
}
