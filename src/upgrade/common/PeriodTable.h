// The accounting periods of an account set and the one rule by which every
// step places a dated source row: in the period whose dates hold its date;
// a date no period holds (before the table's first day, in a gap, past its
// last day) keeps its staged period, which the source numbers on past the
// current year's last (13 is period 1 of the next year with 12 a year).
// One exception before the first day: a row of the year before, which the
// table's periods one year back hold in its staged period, is of that year.
// A period need not be a calendar month (fixed days, a year beginning on 26
// December), so a date's calendar year and month do not name its period.
//
// The rule stands here twice, once per language: PeriodTable::place for
// the row-at-a-time conversions, PeriodKeyHolding for the set-based
// statements (the cashier, the fixed assets' balances-only batch). Both
// read the same table; tests/upgrade/common/PeriodRuleTest.cpp runs one
// table of dated cases through both. UI thread only.
#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>

class StepKit;

struct YearPeriod {
    int year = 0;
    int period = 0;
    bool operator==(const YearPeriod &) const = default;
};

class PeriodTable {
public:
    struct Period {
        YearPeriod key;
        QDate start, end;  // both days belong to the period
    };

    PeriodTable() = default;
    // Periods are taken not to overlap; currentYear and periodsPerYear are
    // the source's, for the staged fallback.
    PeriodTable(std::vector<Period> periods, int currentYear, int periodsPerYear);
    // The target's table (t_PeriodDate), which the base-data step has
    // filled, with the source's current year and periods per year.
    static PeriodTable target(StepKit &kit);
    // The rows of a period table (t_PeriodDate or the staged AIS_GLPeriod);
    // none when the table is missing or empty. No staged fallback settings.
    static std::vector<Period> read(StepKit &kit, const QString &table);

    // The period whose dates hold the date; none outside the table.
    std::optional<YearPeriod> holding(const QDate &date) const;
    // The year and period of a row of the staged period dated on date.
    YearPeriod place(const QDate &date, int stagedPeriod) const;
    // The staged period counted on from the current year.
    YearPeriod staged(int stagedPeriod) const;

    const std::vector<Period> &periods() const { return m_periods; }
    bool isEmpty() const { return m_periods.empty(); }

private:
    std::vector<Period> m_periods;  // in start-date order
    int m_currentYear = 0;
    int m_periodsPerYear = 0;
};

// The same rule as a T-SQL expression: FYear * 100 + FPeriod (periods
// number below 100) of the row dated `date` of the staged period `period`
// (expressions over the statement's rows or variables), over the period
// table `periodTable`, with the current year and periods per year of
// AIS_GLPref. A period's year is taken to lie within one of its dates'
// calendar year, which lets the lookup use the table's key.
QString PeriodKeyHolding(const QString &date, const QString &period,
                         const QString &periodTable = QStringLiteral("t_PeriodDate"));
