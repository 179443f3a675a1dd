// The periods a source's own period table lacks, generated as its period
// mode gives them, so that the target's table holds every year and period
// the source's rows reach: a year the table holds in part is completed, and
// the years after it follow. Pure functions over the table's rows.
#pragma once

#include <vector>

#include <QDate>
#include <QString>

#include "foundation/PeriodTable.h"

// Own table (period mode 1): each missing period is the previous year's
// period of its number one year on (a year of the 26th to the 25th stays
// so); without one, the month from the day after the period before. The
// last year the table holds is completed to periodsPerYear, and whole years
// follow until reachYear is held and the last day is on or after reachDate
// (at most fifty years past the table).
std::vector<PeriodTable::Period> FillOwnTable(const std::vector<PeriodTable::Period> &held, int periodsPerYear,
                                              int reachYear, const QDate &reachDate);

// Fixed days (period mode 0): the periods of the last year the table holds
// after its last one, each from the day after the period before, spanning
// days + 1 calendar days.
std::vector<PeriodTable::Period> FillFixedDaysYear(const std::vector<PeriodTable::Period> &held, int periodsPerYear,
                                                   int days);

// The generated periods as the warning names them: per year its runs of
// periods ("2024年第7至13期"), consecutive years of the same runs as one
// ("2025年至2073年第1至12期"), joined with "；".
QString DescribeGenerated(const std::vector<PeriodTable::Period> &generated);
