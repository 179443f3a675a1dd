// Vouchers of a source whose periods are not calendar months: a year of
// thirteen periods from the source's own table, beginning on 26 December,
// so the first days of period 1 lie in the calendar year before. A voucher
// takes the year and period whose dates hold it, and the item balances
// rebuilt from the vouchers count it in that period.
#include <QDate>

#include "LedgerFixture.h"

namespace {

// 2024: period 1 from 26 December 2023 to 25 January, periods 2 to 11 from
// the 26th to the 25th, period 12 from 26 November to 24 December, period 13
// the single day 25 December.
QString thirteenPeriodsFrom26December() {
    QString rows = QStringLiteral("FYear\tFPeriod\tFStartDate\tFEndDate\n2024\t1\t2023-12-26\t2024-01-25\n");
    for (int period = 2; period <= 11; ++period)
        rows += QStringLiteral("2024\t%1\t2024-%2-26\t2024-%3-25\n")
                    .arg(period)
                    .arg(period - 1, 2, 10, QLatin1Char('0'))
                    .arg(period, 2, 10, QLatin1Char('0'));
    return rows + QStringLiteral("2024\t12\t2024-11-26\t2024-12-24\n2024\t13\t2024-12-25\t2024-12-25\n");
}

// One posted voucher of two rows: the debit account, then the credit
// account (with its item class and item, or none).
QString voucher(int serial, const QString &date, int period, int number, const QString &debitAccount,
                const QString &creditAccount, const QString &creditItem, const QString &amount) {
    const QString itemClass = creditItem.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    const QString item = creditItem.isEmpty() ? QStringLiteral("\\N") : creditItem;
    return QStringLiteral("%1\t%2\t%3\t记\t%4\t0\t%5\t0\t\\N\t\\N\tRMB\t1\t%7\t%7\t0\t\\N\t1\t1\t0\t0\n"
                          "%1\t%2\t%3\t记\t%4\t1\t%6\t%8\t%9\t\\N\tRMB\t1\t%7\t0\t%7\t\\N\t1\t1\t0\t0\n")
        .arg(serial)
        .arg(date)
        .arg(period)
        .arg(number)
        .arg(debitAccount, creditAccount, amount, itemClass, item);
}

struct DatedVoucher {
    int period;
    const char *date;
    const char *expected;  // year/period
};

// One voucher of 10.00 per case, serials from 901.
template <size_t N>
QString datedVouchers(const DatedVoucher (&cases)[N]) {
    QString vouchers;
    int serial = 900;
    for (const DatedVoucher &c : cases) {
        ++serial;
        vouchers += voucher(serial, QString::fromLatin1(c.date), c.period, serial, QStringLiteral("1001"),
                            QStringLiteral("1002"), QString(), QStringLiteral("10"));
    }
    return vouchers;
}

class LedgerPeriodTableTest : public LedgerFixture {
protected:
    // The voucher phase run on the set made, then each case's voucher in
    // its expected year and period.
    template <size_t N>
    void expectYearPeriods(const DatedVoucher (&cases)[N]) {
        ASSERT_LT(LedgerPhaseProbe::run(LedgerPhaseProbe::voucher), 2);
        int serial = 900;
        for (const DatedVoucher &c : cases)
            EXPECT_EQ(yearPeriodOf(++serial), QString::fromLatin1(c.expected))
                << "period " << c.period << " dated " << c.date;
    }
    // The standard sample as a set of 2024 with the table above; mode is
    // the period mode (1 the source's table, 0 fixed days).
    void createThirteenPeriods(int mode, const QString &vouchers, bool keepSampleVouchers = false) {
        QList<TableEdit> edits = {
            TableEdit::set(QStringLiteral("GLPref"),
                           QStringLiteral("FPeriodsPerYear\tFPeriodByMonth\tFDaysPerPeriod\tFStartYear\tFCurrYear\t"
                                          "FAcctYearBeginMonth\tFAcctYearBeginDay\n13\t%1\t27\t2024\t2024\t12\t26\n")
                               .arg(mode)),
            TableEdit::replace(QStringLiteral("GLPeriod"), thirteenPeriodsFrom26December()),
        };
        edits << (keepSampleVouchers ? TableEdit::add(QStringLiteral("GLVch"), kVoucherColumns + vouchers)
                                     : TableEdit::replace(QStringLiteral("GLVch"), kVoucherColumns + vouchers));
        createEdited(edits);
    }
    // "year/period" of the target voucher of a staged serial number.
    QString yearPeriodOf(int serial) {
        return targetValue(QStringLiteral("SELECT CAST(V.FYear AS varchar(4)) + '/' + CAST(V.FPeriod AS varchar(2)) "
                                          "FROM T_Voucher V WHERE V.FVoucherID = (SELECT MIN(FZ8InterID) FROM "
                                          "AIS_GLVch WHERE FSerialNum = %1)")
                               .arg(serial));
    }
};

// Periods from the source's table (mode 1) and of fixed days (mode 0, whose
// years the source holds keep its table) place vouchers alike.
class LedgerVoucherPeriodTest : public LedgerPeriodTableTest, public ::testing::WithParamInterface<int> {};

TEST_P(LedgerVoucherPeriodTest, AVoucherTakesTheYearAndPeriodWhoseDatesHoldIt) {
    const DatedVoucher cases[] = {
        {1, "2023-12-20", "2024/1"},    // before the table's first day: the staged period of the year
        {1, "2023-12-28", "2024/1"},    // before the calendar year: still period 1 of 2024
        {1, "2024-01-25", "2024/1"},    // the period's last day
        {2, "2024-01-26", "2024/2"},    // a period's first day, in the month before its number
        {12, "2024-12-24", "2024/12"},  //
        {13, "2024-12-25", "2024/13"},  // the thirteenth period's one day
        {14, "2024-12-28", "2025/1"},   // next year's first period, still in this calendar year
        {15, "2025-02-10", "2025/2"},   // past the table: counted on from the staged period
        {27, "2026-01-05", "2026/1"},   // two years on
    };
    const QString vouchers = datedVouchers(cases);
    createThirteenPeriods(GetParam(), vouchers);
    expectYearPeriods(cases);
}

INSTANTIATE_TEST_SUITE_P(Modes, LedgerVoucherPeriodTest, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == 1 ? std::string("SourceTable") : std::string("FixedDays");
                         });

TEST_F(LedgerPeriodTableTest, CalendarMonthsKeepTheirVouchersYearAndPeriod) {
    // The standard sample: twelve calendar months of 2025.
    const DatedVoucher cases[] = {
        {1, "2025-01-01", "2025/1"},
        {12, "2025-12-31", "2025/12"},
        {14, "2026-02-03", "2026/2"},
        {26, "2027-02-03", "2027/2"},
    };
    const QString vouchers = datedVouchers(cases);
    createEdited({TableEdit::replace(QStringLiteral("GLVch"), kVoucherColumns + vouchers)});
    expectYearPeriods(cases);
}

TEST_F(LedgerPeriodTableTest, ThirteenCalendarPeriodsEndTheYearOnTheLastDayOfDecember) {
    // Calendar months but for period 12, which ends on 30 December, and
    // period 13, the single day 31 December.
    QString table = QStringLiteral("FYear\tFPeriod\tFStartDate\tFEndDate\n");
    for (int month = 1; month <= 11; ++month)
        table += QStringLiteral("2024\t%1\t%2\t%3\n")
                     .arg(month)
                     .arg(QDate(2024, month, 1).toString(Qt::ISODate),
                          QDate(2024, month, 1).addMonths(1).addDays(-1).toString(Qt::ISODate));
    table += QStringLiteral("2024\t12\t2024-12-01\t2024-12-30\n2024\t13\t2024-12-31\t2024-12-31\n");
    const DatedVoucher cases[] = {
        {12, "2024-12-30", "2024/12"},
        {13, "2024-12-31", "2024/13"},
        {14, "2025-01-02", "2025/1"},
        {26, "2025-12-31", "2025/13"},
    };
    const QString vouchers = datedVouchers(cases);
    createEdited(
        {TableEdit::set(QStringLiteral("GLPref"),
                        QStringLiteral("FPeriodsPerYear\tFPeriodByMonth\tFStartYear\tFCurrYear\n13\t-1\t2024\t2024\n")),
         TableEdit::replace(QStringLiteral("GLPeriod"), table),
         TableEdit::replace(QStringLiteral("GLVch"), kVoucherColumns + vouchers)});
    expectYearPeriods(cases);
}

// Through the base-data step and the ledger, as the upgrade runs them: the
// target's table is the one both read.
class LedgerTargetPeriodsTest : public LedgerPeriodTableTest {
protected:
    template <size_t N>
    void upgradeThenExpect(const QList<TableEdit> &edits, const DatedVoucher (&cases)[N]) {
        QList<TableEdit> all = edits;
        all << TableEdit::replace(QStringLiteral("GLVch"), kVoucherColumns + datedVouchers(cases));
        createFrom(QStringLiteral("standard"), all);
        upgradeBaseAndLedger();
        int serial = 900;
        for (const DatedVoucher &c : cases)
            EXPECT_EQ(yearPeriodOf(++serial), QString::fromLatin1(c.expected))
                << "period " << c.period << " dated " << c.date;
    }
};

TEST_F(LedgerTargetPeriodsTest, FixedDaysWithoutTheSourcesTableFollowTheGeneratedTable) {
    // 2025 of 30-day periods from 1 January: 2026/1 from 27 December 2025.
    const DatedVoucher cases[] = {
        {1, "2024-12-28", "2025/1"},   // before the table: the staged period
        {10, "2026-01-05", "2026/1"},  // held by the next year's first period
    };
    upgradeThenExpect(
        {TableEdit::set(QStringLiteral("GLPref"), QStringLiteral("FPeriodByMonth\tFDaysPerPeriod\n0\t29\n")),
         TableEdit::replace(QStringLiteral("GLPeriod"), QStringLiteral("FYear\tFPeriod\tFStartDate\tFEndDate\n"))},
        cases);
    // The voucher no period holds is told.
    EXPECT_TRUE(
        detailOf(QStringLiteral("凭证"))
            .contains(QStringLiteral("1\t记\t901\t日期2024-12-28不在会计期间表中，按源账套的期间升级到2025年第1期")));
}

TEST_F(LedgerTargetPeriodsTest, TheYearAfterAnOwnTableOfOneYearIsGeneratedAndHoldsItsVouchers) {
    const DatedVoucher cases[] = {
        {13, "2024-12-25", "2024/13"},
        {14, "2024-12-28", "2025/1"},  // 2025/1 is 2024/1 one year on: 26 December to 25 January
        {15, "2025-01-27", "2025/2"},
    };
    upgradeThenExpect(
        {TableEdit::set(QStringLiteral("GLPref"),
                        QStringLiteral("FPeriodsPerYear\tFPeriodByMonth\tFStartYear\tFCurrYear\tFAcctYearBeginMonth\t"
                                       "FAcctYearBeginDay\n13\t1\t2024\t2024\t12\t26\n")),
         TableEdit::replace(QStringLiteral("GLPeriod"), thirteenPeriodsFrom26December())},
        cases);
    EXPECT_EQ(targetValue(QStringLiteral("SELECT CONVERT(varchar(10), FStartDate, 120) + '/' + CONVERT(varchar(10), "
                                         "FEndDate, 120) FROM t_PeriodDate WHERE FYear = 2025 AND FPeriod = 1")),
              QStringLiteral("2024-12-26/2025-01-25"));
}

TEST_F(LedgerPeriodTableTest, ItemBalancesCountTheVouchersDatedBeforeTheCalendarYear) {
    // A supplier with an opening balance of -12,600.00 in period 1 is
    // credited 284,760.00 on 28 December 2023, in period 1 of 2024; the
    // sample's own vouchers, dated in 2025 past the table, stay in their
    // staged periods of 2024.
    createThirteenPeriods(1,
                          voucher(901, QStringLiteral("2023-12-28"), 1, 901, QStringLiteral("14050101"),
                                  QStringLiteral("2202"), QStringLiteral("0204"), QStringLiteral("284760")),
                          true);
    ASSERT_LT(LedgerPhaseProbe::run(LedgerPhaseProbe::voucher), 2);
    ASSERT_LT(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 2);
    const QString supplier = targetValue(QStringLiteral(
        "SELECT V.FDetailID FROM T_ItemDetailV V INNER JOIN AIS_GLObj O ON O.FZ8InterID = V.FItemID AND V.FItemClassID "
        "= 1 WHERE O.FClsID = 1 AND O.FObjID = '0204'"));
    ASSERT_FALSE(supplier.isEmpty());
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FBeginBalance, FCredit, FEndBalance FROM t_Balance WHERE "
                                    "FAccountID = %1 AND FDetailID = %2 AND FCurrencyID = 0 AND FPeriod = 1 ORDER BY "
                                    "FYear, FPeriod")
                         .arg(accountID(QStringLiteral("2202")), supplier)),
              QStringList({QStringLiteral("2024\t1\t-12600\t284760\t-297360")}));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FYear <> 2024")), QStringLiteral("0"));
}

}  // namespace
