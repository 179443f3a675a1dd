// The accounting periods of an account set and the one rule by which every
// step places a dated source row: in the period whose dates hold its date;
// a date no period holds (before the table's first day, in a gap, past its
// last day) keeps its staged period, which the source numbers on past the
// current year's last (13 is period 1 of the next year with 12 a year).
// One exception before the first day: a row of the year before, which the
// table's periods one year back hold in its staged period, is of that year.
// A period need not be a calendar month (fixed days, a year beginning on 26
// December), so a date's calendar year and month do not name its period,
// nor a period's number its dates: both are asked of the table, the dates
// a period holds (span) as well as the period a date is in.
//
// The rule stands here twice, once per language: PeriodTable for the
// row-at-a-time conversions, the Period* expressions below for the
// set-based statements (the cashier, the fixed assets' batches). Both read
// the same table; tests/upgrade/common/PeriodRuleTest.cpp runs one table of
// cases through both. What a caller does where the table lacks a period is
// its own, said beside its call. UI thread only.
#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QString>

class clsDataInfo;

// The target's period table, which the base-data step fills, and the
// source's as staged: all a check has, as the base-data step fills the
// target's only in the upgrade. Inline, so that statements built at start-up
// find them made.
inline const QString kTargetPeriodTable = QStringLiteral("t_PeriodDate");
inline const QString kStagedPeriodTable = QStringLiteral("AIS_GLPeriod");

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
    // Periods are taken not to overlap; current and periodsPerYear are the
    // source's, for the staged fallback.
    PeriodTable(std::vector<Period> periods, YearPeriod current, int periodsPerYear);
    // A period table (kTargetPeriodTable or kStagedPeriodTable) with the
    // source's current year and period and its periods per year
    // (AIS_GLPref). A missing table raises.
    static PeriodTable of(clsDataInfo &data, const QString &connectString, const QString &table);
    // The target's table, which every step of the upgrade reads.
    static PeriodTable target(clsDataInfo &data, const QString &connectString);
    // The rows of a period table, none when it is empty; no table when the
    // server hands back no recordset. A missing table raises.
    static std::optional<std::vector<Period>> read(clsDataInfo &data, const QString &connectString,
                                                   const QString &table);

    // The period whose dates hold the date; none outside the table.
    std::optional<YearPeriod> holding(const QDate &date) const;
    // The year and period of a row of the staged period dated on date.
    YearPeriod place(const QDate &date, int stagedPeriod) const;
    // The staged period counted on from the current year.
    YearPeriod staged(int stagedPeriod) const;

    // The dates of a period; none where the table lacks it.
    std::optional<Period> span(YearPeriod key) const;
    // The period before: one less in the same year; before period 1 the
    // last period the table holds of the year before (the periods per year
    // where it holds none of it).
    YearPeriod before(YearPeriod key) const;

    YearPeriod current() const { return m_current; }
    const std::vector<Period> &periods() const { return m_periods; }
    bool isEmpty() const { return m_periods.empty(); }

private:
    std::vector<Period> m_periods;  // in start-date order
    YearPeriod m_current;
    int m_periodsPerYear = 0;
};

// The same rule as T-SQL expressions over a period table (the target's
// unless named), whose date, year and period arguments are expressions over
// the statement's rows or variables. A key is FYear * 100 + FPeriod
// (periods number below 100).
//
// The key of the period the row dated `date` of the staged period `period`
// is in, with the current year and periods per year of AIS_GLPref.
QString PeriodKeyHolding(const QString &date, const QString &period, const QString &periodTable = kTargetPeriodTable);
// The key of the period whose dates hold `date`; NULL where none does.
QString PeriodKeyHeld(const QString &date, const QString &periodTable = kTargetPeriodTable);
// True where the table holds periods and none of them holds `date`.
QString HeldByNoPeriod(const QString &date, const QString &periodTable = kTargetPeriodTable);
// The first and the last day of a period; NULL where the table lacks it.
QString PeriodFirstDay(const QString &year, const QString &period, const QString &periodTable = kTargetPeriodTable);
QString PeriodLastDay(const QString &year, const QString &period, const QString &periodTable = kTargetPeriodTable);
// True where the table holds periods but not this one.
QString NoSuchPeriod(const QString &year, const QString &period, const QString &periodTable = kTargetPeriodTable);
