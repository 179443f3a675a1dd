/*
 * Generates the periods a held period table lacks, and describes them for a warning. Both fill
 * functions start after the held period with the highest year and number. They count days from the
 * latest last day among all held periods, which need not belong to that period. They return only
 * new periods; FillOwnTable also feeds its own output back through a (year, period) map, so a
 * generated year can be the pattern for the next.
 */
#include "upgrade/base/PeriodFill.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QStringList>

namespace {

using Period = PeriodTable::Period;
using Key = std::pair<int, int>;

// The period of the highest year and number, and the latest last day.
const Period *lastByKey(const std::vector<Period> &held) {
    // Empty held gives nullptr; among duplicate keys the strict comparison keeps the first row.
    const Period *last = nullptr;
    for (const Period &p : held)
        if (!last || std::pair(p.key.year, p.key.period) > std::pair(last->key.year, last->key.period)) last = &p;
    return last;
}

QDate latestEnd(const std::vector<Period> &held) {
    QDate end;
    for (const Period &p : held)
        if (!end.isValid() || p.end > end) end = p.end;
    return end;
}

}  // namespace

std::vector<Period> FillOwnTable(const std::vector<Period> &held, int periodsPerYear, int reachYear,
                                 const QDate &reachDate) {
    std::vector<Period> made;
    const Period *last = lastByKey(held);
    // Nothing is made for an empty table or a non-positive periodsPerYear.
    if (!last || periodsPerYear <= 0) return made;
    std::map<Key, Period> all;
    // Among duplicate keys the later held row wins.
    for (const Period &p : held) all[{p.key.year, p.key.period}] = p;
    QDate previousEnd = latestEnd(held);
    const int lastYear = last->key.year;
    int year = lastYear;
    int period = last->key.period + 1;
    for (;;) {
        if (period > periodsPerYear) {
            ++year;
            period = 1;
            // The stop test runs only when a year ends, so years are made whole. E.g. last held
            // 2024/12 of 12, reachYear 2025, no reachDate: periods 2025/1 to 12 are made, then
            // 2026 > 2025 stops. The cap allows years up to lastYear + 50.
            const bool reached = year > reachYear && (!reachDate.isValid() || previousEnd >= reachDate);
            if (reached || year > lastYear + 50) break;
        }
        Period p{{year, period}, {}, {}};
        const auto before = all.find({year - 1, period});
        if (before != all.end()) {
            // E.g. 2024-12-26 to 2025-01-25 becomes 2025-12-26 to 2026-01-25.
            p.start = before->second.start.addYears(1);
            p.end = before->second.end.addYears(1);
        } else {
            p.start = previousEnd.addDays(1);
            // One month: a start of 2025-03-10 gives an end of 2025-04-09.
            p.end = p.start.addMonths(1).addDays(-1);
        }
        all[{year, period}] = p;
        made.push_back(p);
        // max keeps the latest day even when a copied period ends before one already made.
        previousEnd = std::max(previousEnd, p.end);
        ++period;
    }
    return made;
}

std::vector<Period> FillFixedDaysYear(const std::vector<Period> &held, int periodsPerYear, int days) {
    std::vector<Period> made;
    const Period *last = lastByKey(held);
    if (!last) return made;
    QDate previousEnd = latestEnd(held);
    // Only the last held year is completed; a table already at periodsPerYear gets nothing. E.g.
    // previousEnd 2025-01-31, days 29: 2025-02-01 to 2025-03-02.
    for (int period = last->key.period + 1; period <= periodsPerYear; ++period) {
        const QDate start = previousEnd.addDays(1);
        made.push_back({{last->key.year, period}, start, start.addDays(days)});
        previousEnd = made.back().end;
    }
    return made;
}

QString DescribeGenerated(const std::vector<Period> &generated) {
    // Each year's runs of consecutive period numbers.
    std::map<int, std::vector<int>> byYear;
    for (const Period &p : generated) byYear[p.key.year].push_back(p.key.period);
    std::vector<std::pair<int, QString>> years;
    for (auto &[year, periods] : byYear) {
        std::sort(periods.begin(), periods.end());
        QStringList runs;
        // Periods 1, 2, 3 and 5 give 第1至3期 and 第5期, joined with 、.
        for (size_t i = 0; i < periods.size();) {
            size_t j = i;
            while (j + 1 < periods.size() && periods[j + 1] == periods[j] + 1) ++j;
            runs << (i == j ? QStringLiteral("第%1期").arg(periods[i])
                            : QStringLiteral("第%1至%2期").arg(periods[i]).arg(periods[j]));
            i = j + 1;
        }
        years.emplace_back(year, runs.join(QStringLiteral("、")));
    }
    QStringList parts;
    for (size_t i = 0; i < years.size();) {
        size_t j = i;
        // Years merge only while consecutive and while their runs text equals that of the group's
        // first year.
        while (j + 1 < years.size() && years[j + 1].first == years[j].first + 1 &&
               years[j + 1].second == years[i].second)
            ++j;
        parts << (i == j ? QStringLiteral("%1年%2").arg(years[i].first).arg(years[i].second)
                         : QStringLiteral("%1年至%2年%3").arg(years[i].first).arg(years[j].first).arg(years[i].second));
        i = j + 1;
    }
    return parts.join(QStringLiteral("；"));
}
