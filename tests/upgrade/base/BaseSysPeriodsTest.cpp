// The options phase and the periods phase on the standard sample: the
// options row's values in the profile, and the three period modes with the
// 13-period rule, table-driven.
#include <QDate>
#include <QMap>

#include <cerrno>

#include "kit/SystemCallFaults.h"
#include "kit/UpgradeStepFixture.h"
#include "upgrade/common/UpgradeGlobals.h"

#include "BaseSysAccess.h"

namespace {

class BaseSysPeriodsTest : public UpgradeStepFixture {
protected:
    void SetUp() override {
        UpgradeStepFixture::SetUp();
        createFrom(QStringLiteral("standard"));
    }
    void TearDown() override {
        syscall_faults::Reset();
        UpgradeStepFixture::TearDown();
    }
    QString profile(const QString &category, const QString &key) {
        return targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = '%1' AND FKey = '%2'")
                               .arg(category, key));
    }
    // Periods as "year/period/start/end", in date order.
    QStringList periods(const QString &where = QString()) {
        return target("SELECT CAST(FYear AS varchar(4)) + '/' + CAST(FPeriod AS varchar(2)) + '/' + "
                      "CONVERT(varchar(10), FStartDate, 120) + '/' + CONVERT(varchar(10), FEndDate, 120) FROM "
                      "t_PeriodDate " +
                      where + " ORDER BY FStartDate, FPeriod");
    }
    clsBaseSysTestAccess s;
};

TEST_F(BaseSysPeriodsTest, OptionsValuesFollowTheSourceRow) {
    struct Case {
        const char *coType;
        const char *deprMade;
        const char *mode;
        const char *accountType;
        const char *withoutDepr;
        const char *periodByMonth;
    } cases[] = {
        {"22", "1", "-1", "3", "0", "1"}, {"21", "0", "0", "2", "-1", "0"},  {"23", "1", "1", "4", "0", "0"},
        {"0", "0", "-1", "1", "-1", "1"}, {"NULL", "1", "5", "1", "0", "0"},
    };
    bool first = true;
    for (const Case &c : cases) {
        ASSERT_EQ(targetRun(QStringLiteral("UPDATE AIS_GLPref SET FCoType = %1, FDeprMade = %2, FPeriodByMonth = %3; "
                                           "DELETE FROM t_SystemProfile WHERE FKey IN ('CompanyTax', "
                                           "'CompanyYHAccount')")
                                .arg(c.coType, c.deprMade, c.mode)),
                  QString());
        if (!first) {
            ASSERT_EQ(targetRun("DELETE FROM t_SystemProfile WHERE FKey = 'AccountType'"), QString());
        }
        first = false;
        EXPECT_EQ(s.UpgradeOptions(), 0) << c.coType;
        EXPECT_EQ(newLogRows(),
                  QStringList{QStringLiteral("成功\t账套选项\t名称、税号、银行账户、电话、地址、本位币、会"
                                             "计制度、会计启用年度、会计启用期间、会计期间数等。")});
        EXPECT_EQ(profile("GL", "AccountType"), QString::fromLatin1(c.accountType)) << c.coType;
        EXPECT_EQ(profile("FA", "withoutDepr"), QString::fromLatin1(c.withoutDepr)) << c.deprMade;
        EXPECT_EQ(profile("GL", "PeriodByMonth"), QString::fromLatin1(c.periodByMonth)) << c.mode;
        EXPECT_EQ(s.periodByMonth, QString::fromLatin1(c.mode).toInt());
    }
    // GLPref.tsv of the standard sample.
    EXPECT_EQ(profile("General", "CompanyTax"), "91310115MA1H8K2X3Q");
    EXPECT_EQ(profile("General", "CompanyYHAccount"),
              QStringLiteral("中国工商银行上海张江支行 1001 2345 0900 1234 567"));
    EXPECT_EQ(profile("GL", "FBWB"), "RMB");
    EXPECT_EQ(targetValue("SELECT FReadOnly FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'FBWB'"), "1");
    EXPECT_EQ(targetValue("SELECT FDescription FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'AccountType'"),
              QStringLiteral("1：企业会计准则，2：小企业会计准则，3：新会计准则，4：新小企业会计准则"));
    EXPECT_EQ(s.startYear, 2025);
    EXPECT_EQ(s.yearBeginMonth, 1);
    EXPECT_EQ(s.yearBeginDay, 1);
    EXPECT_EQ(s.periodsPerYear, 12);
    EXPECT_EQ(s.daysPerPeriod, 30);
    EXPECT_EQ(s.currentPeriod, 12);
    EXPECT_EQ(s.baseCurrency, "RMB");
    EXPECT_EQ(g_PeriodsPerYear, 12);
}

TEST_F(BaseSysPeriodsTest, QuotesInCompanyTextsAreStoredIntact) {
    ASSERT_EQ(targetRun("UPDATE AIS_GLPref SET FCompany = N'O''Neil; --]', FAddress = NULL"), QString());
    EXPECT_EQ(s.UpgradeOptions(), 0);
    EXPECT_EQ(profile("General", "CompanyName"), "O'Neil; --]");
}

TEST_F(BaseSysPeriodsTest, MissingOrBrokenOptionsFailAndSetNothing) {
    g_PeriodsPerYear = 5;
    ASSERT_EQ(targetRun("UPDATE AIS_GLPref SET FStartYear = NULL"), QString());
    EXPECT_EQ(s.UpgradeOptions(), 2);
    QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("错误\t账套选项\t发生错误："))) << rows[0].toStdString();
    EXPECT_EQ(s.startYear, -7);
    EXPECT_EQ(g_PeriodsPerYear, 5);

    ASSERT_EQ(targetRun("DELETE FROM AIS_GLPref"), QString());
    EXPECT_EQ(s.UpgradeOptions(), 2);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("错误\t账套选项\t不能取得源账套的账套选项资料")});
    EXPECT_EQ(s.baseCurrency, "unset");
}

struct GeneratedCase {
    const char *name;
    int mode, perYear, beginMonth, beginDay, days;
    int rows;
    QStringList firstRows;  // the first periods in date order
    QStringList someRows;   // further periods that must be there
    const char *periodDates;
};

TEST_F(BaseSysPeriodsTest, GeneratesFiftyYearsByMonthOrByDays) {
    const GeneratedCase cases[] = {
        {"calendar months",
         -1,
         12,
         1,
         1,
         30,
         600,
         {"2025/1/2025-01-01/2025-01-31", "2025/2/2025-02-01/2025-02-28"},
         {"2028/2/2028-02-01/2028-02-29", "2074/12/2074-12-01/2074-12-31"},
         "010102010301040105010601070108010901100111011201"},
        {"year from 16 April",
         -1,
         12,
         4,
         16,
         30,
         9 + 49 * 12,
         {"2025/4/2025-04-16/2025-04-30", "2025/5/2025-05-01/2025-05-31"},
         {"2025/12/2025-12-01/2025-12-31", "2026/1/2026-01-01/2026-01-31"},
         "041605010601070108010901100111011201"},
        {"thirteen periods",
         -1,
         13,
         1,
         1,
         30,
         650,
         {"2025/1/2025-01-01/2025-01-31"},
         {"2025/12/2025-12-01/2025-12-30", "2025/13/2025-12-31/2025-12-31", "2026/1/2026-01-01/2026-01-31"},
         "0101020103010401050106010701080109011001110112011231"},
        {"fixed days",
         0,
         12,
         1,
         1,
         30,
         600,
         {"2025/1/2025-01-01/2025-01-31", "2025/2/2025-02-01/2025-03-03", "2025/3/2025-03-04/2025-04-03"},
         {"2025/12/2025-12-08/2026-01-07", "2026/1/2026-01-08/2026-02-07"},
         "010102010304040405050605070608060906100711071208"},
    };
    // A source without its own period table: fixed days are generated from
    // the start year too.
    ASSERT_EQ(targetRun("DELETE FROM AIS_GLPeriod"), QString());
    for (const GeneratedCase &c : cases) {
        ASSERT_EQ(targetRun("DELETE FROM t_PeriodDate"), QString());
        EXPECT_EQ(s.UpgradePeriods(2025, c.perYear, c.mode, c.beginMonth, c.beginDay, c.days), 0) << c.name;
        EXPECT_TRUE(newLogRows().isEmpty()) << c.name;
        const QStringList all = periods();
        if (c.rows >= 0) {
            EXPECT_EQ(all.size(), c.rows) << c.name;
        }
        EXPECT_EQ(all.mid(0, c.firstRows.size()), c.firstRows) << c.name;
        for (const QString &row : c.someRows) EXPECT_TRUE(all.contains(row)) << c.name << " " << row.toStdString();
        EXPECT_EQ(profile("GL", "PeriodDates"), QString::fromLatin1(c.periodDates)) << c.name;
        // Every period starts the day after the one before it ends, and the
        // years run from 2025 to 2074.
        for (qsizetype i = 1; i < all.size(); ++i) {
            const QDate end = QDate::fromString(all[i - 1].section('/', 3, 3), Qt::ISODate);
            const QDate start = QDate::fromString(all[i].section('/', 2, 2), Qt::ISODate);
            ASSERT_EQ(start, end.addDays(1)) << c.name << " " << all[i].toStdString();
        }
        EXPECT_TRUE(all.last().startsWith("2074/")) << c.name;
    }
}

// Each year of fixed days holds its periods per year numbered from 1, the
// first the day after the year before ends, wherever in the calendar that
// falls; rows as "year/period/start/end".
void expectYearsOfFixedDays(const QStringList &all, int perYear, int fromYear, int toYear) {
    QMap<int, QList<int>> numbers;
    for (const QString &row : all) numbers[row.section('/', 0, 0).toInt()] << row.section('/', 1, 1).toInt();
    for (int year = fromYear; year <= toYear; ++year) {
        QList<int> expected;
        for (int period = 1; period <= perYear; ++period) expected << period;
        EXPECT_EQ(numbers.value(year), expected) << year;
    }
    EXPECT_EQ(numbers.lastKey(), toYear);
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QDate end = QDate::fromString(all[i - 1].section('/', 3, 3), Qt::ISODate);
        ASSERT_EQ(QDate::fromString(all[i].section('/', 2, 2), Qt::ISODate), end.addDays(1)) << all[i].toStdString();
    }
}

// The disk refuses the write of the periods' start days (the log's second
// write of the phase, after the periods' batch): the phase fails with the
// full disk and the statement, the profile keeps no empty key untold.
TEST_F(BaseSysPeriodsTest, ARefusedWriteOfThePeriodStartDaysFailsThePhase) {
    const std::string log =
        server.value(QStringLiteral("master"), QStringLiteral("select filename from sysdatabases where name = 'A01'"))
            .toStdString() +
        "-wal";
    syscall_faults::FailWrites(log, ENOSPC, 1, 1);
    EXPECT_EQ(s.UpgradePeriods(2025, 12, -1, 1, 1, 30), 2);
    EXPECT_EQ(syscall_faults::Reset(), 1);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("错误\t"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("'PRIMARY' 文件组已满"))) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(QStringLiteral("PeriodDates"))) << rows[0].toStdString();
}

TEST_F(BaseSysPeriodsTest, FixedDaysNumberEveryYearFromOne) {
    // Without a table of the source's own: 30-day periods end 2024 on 25
    // December, and 2025 begins the next day with period 1; 32-day periods
    // drift on through the calendar (2026 begins on 20 January), and still
    // every year begins at period 1.
    ASSERT_EQ(targetRun("DELETE FROM AIS_GLPeriod"), QString());
    ASSERT_EQ(s.UpgradePeriods(2024, 12, 0, 1, 1, 29), 0);
    QStringList all = periods();
    EXPECT_TRUE(all.contains("2024/12/2024-11-26/2024-12-25"));
    EXPECT_TRUE(all.contains("2025/1/2024-12-26/2025-01-24"));
    expectYearsOfFixedDays(all, 12, 2024, 2073);

    ASSERT_EQ(targetRun("DELETE FROM t_PeriodDate"), QString());
    ASSERT_EQ(s.UpgradePeriods(2025, 12, 0, 1, 1, 31), 0);
    all = periods();
    EXPECT_TRUE(all.contains("2026/1/2026-01-20/2026-02-20"));
    expectYearsOfFixedDays(all, 12, 2025, 2074);
}

TEST_F(BaseSysPeriodsTest, FixedDaysKeepTheSourcesOwnTableForTheYearsItHolds) {
    // Thirteen periods of 28 days, 2024 beginning on 26 December 2023 as
    // the source's table holds it; the generated years follow on from its
    // last day, each with thirteen periods.
    QStringList inserts;
    QDate start(2023, 12, 26);
    for (int period = 1; period <= 13; ++period, start = start.addDays(28))
        inserts << QStringLiteral("INSERT INTO AIS_GLPeriod (FYear, FPeriod, FStartDate, FEndDate) VALUES (2024, %1, "
                                  "'%2', '%3')")
                       .arg(period)
                       .arg(start.toString(Qt::ISODate), start.addDays(27).toString(Qt::ISODate));
    ASSERT_EQ(targetRun("DELETE FROM AIS_GLPeriod; " + inserts.join("; ")), QString());
    ASSERT_EQ(s.UpgradePeriods(2024, 13, 0, 12, 26, 27), 0);
    const QStringList all = periods();
    EXPECT_EQ(all.mid(0, 13),
              target("SELECT CAST(FYear AS varchar(4)) + '/' + CAST(FPeriod AS varchar(2)) + '/' + "
                     "CONVERT(varchar(10), FStartDate, 120) + '/' + CONVERT(varchar(10), FEndDate, 120) "
                     "FROM AIS_GLPeriod ORDER BY FStartDate"));
    EXPECT_EQ(all.value(13), "2025/1/2024-12-24/2025-01-20");
    expectYearsOfFixedDays(all, 13, 2024, 2073);
    EXPECT_EQ(profile("GL", "PeriodDates").left(8), "12260123");
}

// Periods the source's own table lacks but its rows reach are generated
// as the mode gives them, and named in a warning. The source's rows are
// cut to one voucher of the staged period and date of the case.
TEST_F(BaseSysPeriodsTest, PeriodsTheSourcesTableLacksAreGeneratedAndNamed) {
    struct Case {
        const char *name;
        int mode, perYear, heldPeriods, voucherPeriod;
        const char *voucherDate;
        QStringList expected;  // the generated periods, as periods() shows them
        const char *named;
        int ownDays = 0;  // an own table's periods of so many days, else of a month
    };
    // 2025 from 26 December 2024: of the 26th to the 25th, or of 30 days.
    const Case cases[] = {
        {"own table of one year, a voucher of the next",
         1,
         12,
         12,
         13,
         "2025-12-28",
         {"2026/1/2025-12-26/2026-01-25", "2026/2/2026-01-26/2026-02-25", "2026/12/2026-11-26/2026-12-25"},
         "已按上一年度的期间顺延一年生成（没有上一年度同一期间的，按前一期间之后的一个月生成），请核对：2026年第1至12"
         "期"},
        {"own table to period 6, a voucher of period 13",
         1,
         13,
         6,
         13,
         "2025-12-28",
         {"2025/7/2025-06-26/2025-07-25", "2025/12/2025-11-26/2025-12-25", "2025/13/2025-12-26/2026-01-25"},
         "已按上一年度的期间顺延一年生成（没有上一年度同一期间的，按前一期间之后的一个月生成），请核对：2025年第7至13"
         "期"},
        {"fixed days to period 8",
         0,
         12,
         8,
         13,
         "2025-12-28",
         {"2025/9/2025-08-23/2025-09-21", "2025/12/2025-11-21/2025-12-20", "2026/1/2025-12-21/2026-01-19"},
         "已按每期固定天数生成，请核对：2025年第9至12期"},
        {"own table of 28-day periods, a voucher of the next year's period 1",
         1,
         13,
         13,
         14,
         "2026-01-05",
         {"2026/1/2025-12-26/2026-01-22", "2026/13/2026-11-27/2026-12-24"},
         "已按上一年度的期间顺延一年生成（没有上一年度同一期间的，按前一期间之后的一个月生成），请核对：2026年第1至13"
         "期",
         28},
        {"own table of one year, a voucher of its last period dated past it",
         1,
         12,
         12,
         12,
         "2025-12-28",
         {"2026/1/2025-12-26/2026-01-25"},
         "已按上一年度的期间顺延一年生成（没有上一年度同一期间的，按前一期间之后的一个月生成），请核对：2026年第1至12"
         "期"},
        {"own table of one year, a voucher of the next dated before it",
         1,
         12,
         12,
         13,
         "2024-12-20",
         {"2026/1/2025-12-26/2026-01-25"},
         "已按上一年度的期间顺延一年生成（没有上一年度同一期间的，按前一期间之后的一个月生成），请核对：2026年第1至12"
         "期"},
    };
    for (const Case &c : cases) {
        QStringList sql = {"DELETE FROM t_PeriodDate",
                           "DELETE FROM AIS_GLPeriod",
                           "DELETE FROM AIS_TRCashJnl",
                           "DELETE FROM AIS_TRBankJnl",
                           "DELETE FROM AIS_TRBankChkNote",
                           "DELETE FROM AIS_GLVch WHERE FSerialNum <> (SELECT MIN(FSerialNum) FROM AIS_GLVch)",
                           QStringLiteral("UPDATE AIS_GLVch SET FPeriod = %1, FDate = '%2'")
                               .arg(c.voucherPeriod)
                               .arg(QString::fromLatin1(c.voucherDate))};
        for (int period = 1; period <= c.heldPeriods; ++period) {
            const int days = c.mode == 1 ? c.ownDays : 30;
            const QDate start = days == 0 ? QDate(2024, 12, 26).addMonths(period - 1)
                                          : QDate(2024, 12, 26).addDays(days * (period - 1));
            const QDate end = days == 0 ? start.addMonths(1).addDays(-1) : start.addDays(days - 1);
            sql << QStringLiteral("INSERT INTO AIS_GLPeriod (FYear, FPeriod, FStartDate, FEndDate) VALUES (2025, %1, "
                                  "'%2', '%3')")
                       .arg(period)
                       .arg(start.toString(Qt::ISODate), end.toString(Qt::ISODate));
        }
        ASSERT_EQ(targetRun(sql.join("; ")), QString()) << c.name;
        newLogRows();
        EXPECT_EQ(s.UpgradePeriods(2025, c.perYear, c.mode, 12, 26, 29), 1) << c.name;
        const QStringList all = periods();
        for (const QString &period : c.expected)
            EXPECT_TRUE(all.contains(period)) << c.name << ": " << period.toStdString();
        EXPECT_EQ(periods("WHERE FYear = 2025").size(), c.perYear) << c.name;
        EXPECT_EQ(newLogRows(),
                  QStringList{QStringLiteral("警告\t基础资料-会计期间\t源账套的会计期间表（GLPeriod）没有源账套"
                                             "数据所到的以下期间，") +
                              QString::fromUtf8(c.named)})
            << c.name;
    }
}

TEST_F(BaseSysPeriodsTest, CopyModeOtherModesAndFailures) {
    // Copy: the target holds the source's period table, which holds every
    // row of the source (its vouchers of the next year left out).
    ASSERT_EQ(targetRun("DELETE FROM AIS_GLVch WHERE FPeriod > 12"), QString());
    EXPECT_EQ(s.UpgradePeriods(2025, 12, 1, 1, 1, 30), 0);
    EXPECT_EQ(periods(), target("SELECT CAST(FYear AS varchar(4)) + '/' + CAST(FPeriod AS varchar(2)) + '/' + "
                                "CONVERT(varchar(10), FStartDate, 120) + '/' + CONVERT(varchar(10), FEndDate, 120) "
                                "FROM AIS_GLPeriod ORDER BY FStartDate, FPeriod"));
    EXPECT_EQ(periods().size(), 12);
    EXPECT_EQ(profile("GL", "PeriodDates"), "010102010301040105010601070108010901100111011201");

    // Another mode writes no periods.
    ASSERT_EQ(targetRun("DELETE FROM t_PeriodDate"), QString());
    EXPECT_EQ(s.UpgradePeriods(2025, 12, 7, 1, 1, 30), 0);
    EXPECT_TRUE(periods().isEmpty());
    EXPECT_TRUE(newLogRows().isEmpty());

    // An impossible first day fails the phase.
    EXPECT_EQ(s.UpgradePeriods(2025, 12, -1, 2, 30, 30), 2);
    QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("错误\t基础资料-会计期间\t发生错误："))) << rows[0].toStdString();

    // A batch the server refuses (a period already there) is a failure, and
    // none of the batch's rows stays.
    ASSERT_EQ(targetRun("INSERT INTO t_PeriodDate (FYear, FPeriod, FStartDate, FEndDate) VALUES (2030, 5, "
                        "'2030-05-01', '2030-05-31')"),
              QString());
    EXPECT_EQ(s.UpgradePeriods(2025, 12, -1, 1, 1, 30), 2);
    rows = newLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("错误\t基础资料-会计期间\t发生错误："))) << rows[0].toStdString();
    EXPECT_EQ(periods().size(), 1);
}

}  // namespace
