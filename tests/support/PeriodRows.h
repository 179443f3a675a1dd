// Period tables for tests whose periods are not calendar months.
#pragma once

#include <QDate>
#include <QString>

// A batch that replaces t_PeriodDate with the twelve periods of 2025 from
// the 26th to the 25th (2025/1 from 26 December 2024).
inline QString PeriodsOf2025From26December() {
    QString sql = QStringLiteral("DELETE FROM t_PeriodDate\n");
    for (int period = 1; period <= 12; ++period) {
        const QDate start = QDate(2024, 12, 26).addMonths(period - 1);
        sql += QStringLiteral("INSERT INTO t_PeriodDate (FYear, FPeriod, FStartDate, FEndDate) VALUES (2025, %1, '%2', "
                              "'%3')\n")
                   .arg(period)
                   .arg(start.toString(Qt::ISODate), start.addMonths(1).addDays(-1).toString(Qt::ISODate));
    }
    return sql;
}
