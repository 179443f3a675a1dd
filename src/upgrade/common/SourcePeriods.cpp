/*
 * Holds the staged source periods sorted by start date and finds the period holding a date by
 * binary search. The constructor also records the latest end date and the highest year over all
 * rows. load reads AIS_GLPeriod, skipping rows that lack either date; no recordset gives an empty
 * set.
 */
#include "upgrade/common/SourcePeriods.h"

#include <algorithm>

#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

SourcePeriods::SourcePeriods(std::vector<Period> periods) : m_periods(std::move(periods)) {
    // holding's upper_bound needs this order, and the query asks for none.
    std::sort(m_periods.begin(), m_periods.end(), [](const Period &a, const Period &b) { return a.start < b.start; });
    for (const Period &p : m_periods) {
        // Taken over every row rather than from the last sorted one, since an earlier-starting
        // period may end later.
        if (!m_lastDay.isValid() || p.end > m_lastDay) m_lastDay = p.end;
        m_lastYear = std::max(m_lastYear, p.key.year);
    }
}

SourcePeriods SourcePeriods::load(StepKit &kit) {
    std::vector<Period> periods;
    auto rs = kit.query(QStringLiteral("SELECT FYear, FPeriod, FStartDate, FEndDate FROM AIS_GLPeriod WHERE "
                                       "FStartDate IS NOT NULL AND FEndDate IS NOT NULL"));
    if (!rs) return {};
    for (; !rs->Eof(); rs->MoveNext()) {
        const QDate start = rs->value(QStringLiteral("FStartDate")).toDateTime().date();
        const QDate end = rs->value(QStringLiteral("FEndDate")).toDateTime().date();
        if (!start.isValid() || !end.isValid()) continue;
        periods.push_back(
            {{record::integer(*rs, QStringLiteral("FYear")), record::integer(*rs, QStringLiteral("FPeriod"))},
             start,
             end});
    }
    return SourcePeriods(std::move(periods));
}

std::optional<YearPeriod> SourcePeriods::holding(const QDate &date) const {
    if (!date.isValid()) return std::nullopt;
    // The last period that starts on or before the date.
    auto after = std::upper_bound(m_periods.begin(), m_periods.end(), date,
                                  [](const QDate &d, const Period &p) { return d < p.start; });
    if (after == m_periods.begin()) return std::nullopt;
    const Period &p = *(after - 1);
    // A date in a gap or past the table lands here: with periods 1–31 January and 5–28 February, 2
    // February finds the January row and falls past its end.
    if (date > p.end) return std::nullopt;
    return p.key;
}
