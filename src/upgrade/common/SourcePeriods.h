// The source's own period table (the staged GLPeriod): which period holds a
// date. A period of the source need not be a calendar month (periods of a
// fixed number of days, or a year that begins on 26 December), so a date's
// calendar year and month do not name its period. UI thread only.
#pragma once

#include <optional>
#include <vector>

#include <QDate>

class StepKit;

struct YearPeriod {
    int year = 0;
    int period = 0;
    bool operator==(const YearPeriod &) const = default;
};

class SourcePeriods {
public:
    struct Period {
        YearPeriod key;
        QDate start, end;  // both days belong to the period
    };

    SourcePeriods() = default;
    explicit SourcePeriods(std::vector<Period> periods);
    // The rows of AIS_GLPeriod; none when the table is missing or empty.
    static SourcePeriods load(StepKit &kit);

    // The period whose dates hold the date; none outside the table.
    std::optional<YearPeriod> holding(const QDate &date) const;
    // The last day of the table; invalid for an empty table.
    QDate lastDay() const { return m_lastDay; }
    // The last year the table numbers; 0 for an empty table.
    int lastYear() const { return m_lastYear; }
    bool isEmpty() const { return m_periods.empty(); }

private:
    std::vector<Period> m_periods;  // in start-date order
    QDate m_lastDay;
    int m_lastYear = 0;
};
