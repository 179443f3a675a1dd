// Contra accounts on vouchers written straight into the target's voucher
// tables: one voucher per case, all matched by one run of the batch.
#include "LedgerFixture.h"

#include <vector>

namespace {

// One voucher line. expectedContra is the FAccountID2 the batch must leave, where 0 means the line
// gets none (entries are written with 0).
struct Entry {
    int account;
    int dc;  // 1 debit, 0 credit
    double amount;
    int expectedContra;
};

// The entries become FEntryID 0, 1 and so on, in the order listed.
struct ContraCase {
    const char *name;
    std::vector<Entry> entries;
};

// Accounts: 101.. on the debit side of the examples, 201.. on the credit side.
const std::vector<ContraCase> kCases = {
    {"two entries", {{101, 1, 100, 201}, {201, 0, 100, 101}}},
    {"one debit, two credits", {{101, 1, 100, 201}, {201, 0, 60, 101}, {202, 0, 40, 101}}},
    {"two debits, one credit", {{101, 1, 60, 201}, {102, 1, 40, 201}, {201, 0, 100, 101}}},
    {"debit-first pairs", {{101, 1, 100, 201}, {201, 0, 100, 101}, {102, 1, 50, 202}, {202, 0, 50, 102}}},
    {"credit-first pairs", {{201, 0, 100, 101}, {101, 1, 100, 201}, {202, 0, 50, 102}, {102, 1, 50, 202}}},
    {"matched by amount", {{101, 1, 100, 202}, {102, 1, 50, 201}, {201, 0, 50, 102}, {202, 0, 100, 101}}},
    {"no amount matches", {{101, 1, 70, 201}, {102, 1, 30, 201}, {201, 0, 60, 101}, {202, 0, 40, 101}}},
    {"amounts then the rest",
     {{101, 1, 100, 201}, {102, 1, 30, 202}, {201, 0, 100, 101}, {202, 0, 20, 102}, {203, 0, 10, 102}}},
    {"negative amounts change sides", {{101, 1, -100, 201}, {201, 0, -100, 101}}},
    {"a zero entry fits no case", {{101, 1, 100, 0}, {201, 0, 100, 0}, {102, 1, 0, 0}}},
    {"two entries on one side", {{101, 1, 100, 0}, {102, 1, 100, 0}}},
    {"credit first, one debit", {{201, 0, 60, 101}, {101, 1, 100, 201}, {202, 0, 40, 101}}},
    {"debit first, one credit", {{102, 1, 40, 201}, {201, 0, 100, 102}, {101, 1, 60, 201}}},
    {"one debit, credits and a zero entry", {{201, 0, 60, 101}, {102, 1, 0, 0}, {101, 1, 100, 201}, {202, 0, 40, 101}}},
    {"one credit, negative debits", {{201, 1, -100, 101}, {101, 0, -60, 201}, {102, 0, -40, 201}}},
    {"two entries, one of amount 0", {{101, 1, 100, 0}, {201, 0, 0, 0}}},
    {"entry by entry past a zero entry",
     {{101, 1, 100, 202}, {102, 1, 50, 201}, {103, 1, 0, 0}, {201, 0, 50, 102}, {202, 0, 100, 101}}},
    {"equal amounts matched in entry order",
     {{101, 1, 100, 201}, {102, 1, 100, 202}, {201, 0, 100, 101}, {202, 0, 100, 102}, {203, 0, 50, 0}}},
    {"an amount used up leaves the first credit left",
     {{101, 1, 100, 201}, {102, 1, 100, 202}, {201, 0, 100, 101}, {202, 0, 40, 102}}},
    {"a debit's amount is taken to the cent",
     {{101, 1, 100.004, 202}, {102, 1, 50.006, 201}, {201, 0, 50.006, 102}, {202, 0, 100, 101}}},
    {"entry by entry with negative amounts",
     {{101, 1, 100, 202}, {102, 0, -50, 201}, {201, 0, 50, 102}, {202, 1, -100, 101}}},
    {"credits left over take the first debit left",
     {{101, 1, 70, 202}, {102, 1, 30, 201}, {201, 0, 30, 102}, {202, 0, 20, 101}, {203, 0, 20, 101}}},
};

class LedgerContraTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        createFrom(QStringLiteral("mini"));
    }

    // Builds one batch with one voucher per case. FVoucherID and FNumber both count from 1 in
    // kCases order, which the first test relies on to find each case again. FEntryCount is the
    // case's entry count.
    void writeVouchers() {
        QString sql;
        int voucher = 1;
        for (const ContraCase &c : kCases) {
            sql += QStringLiteral("INSERT INTO T_Voucher (FVoucherID, FDate, FYear, FPeriod, FGroupID, FNumber, "
                                  "FEntryCount) VALUES (%1, '2025-01-01', 2025, 1, 1, %1, %2)\r\n")
                       .arg(voucher)
                       .arg(c.entries.size());
            // Entry ids restart at 0 for each voucher, matching the ORDER BY FEntryID read back
            // later.
            int entry = 0;
            for (const Entry &e : c.entries)
                sql += QStringLiteral("INSERT INTO T_VoucherEntry (FVoucherID, FEntryID, FAccountID, FDC, FAmount, "
                                      "FAccountID2) VALUES (%1, %2, %3, %4, %5, 0)\r\n")
                           .arg(voucher)
                           .arg(entry++)
                           .arg(e.account)
                           .arg(e.dc)
                           .arg(e.amount);
            ++voucher;
        }
        // All cases go in one run, so a single contra batch has to handle every shape together.
        run(sql);
    }
};

TEST_F(LedgerContraTest, EveryVoucherShapeGetsItsContraAccounts) {
    writeVouchers();
    QString errorText;
    // On success contra returns true and must add nothing to errorText.
    ASSERT_TRUE(LedgerPhaseProbe::contra(errorText)) << errorText.toStdString();
    EXPECT_TRUE(errorText.isEmpty());
    // Must count from 1 like writeVouchers, so each case reads its own voucher's entries.
    int voucher = 1;
    for (const ContraCase &c : kCases) {
        QStringList expected;
        for (const Entry &e : c.entries) expected << QString::number(e.expectedContra);
        // A NULL contra is read as the text 'NULL', so it never passes for an expected 0.
        const QStringList got =
            target(QStringLiteral("SELECT ISNULL(CONVERT(NVARCHAR(28), FAccountID2), 'NULL') FROM T_VoucherEntry "
                                  "WHERE FVoucherID = %1 ORDER BY FEntryID")
                       .arg(voucher++));
        EXPECT_EQ(got, expected) << c.name;
    }
}

// Dropping T_Voucher after the entries are written makes the contra batch fail.
TEST_F(LedgerContraTest, AFailedBatchLeavesEveryEntryAndTellsWhy) {
    writeVouchers();
    run(QStringLiteral("DROP TABLE T_Voucher"));
    // Starting with "earlier" shows that the failure text is appended after a line break rather
    // than replacing what was there.
    QString errorText = QStringLiteral("earlier");
    EXPECT_FALSE(LedgerPhaseProbe::contra(errorText));
    EXPECT_TRUE(errorText.startsWith(QStringLiteral("earlier\r\n更新凭证分录对方科目时发生错误：")))
        << errorText.toStdString();
    EXPECT_TRUE(errorText.endsWith(QStringLiteral("\r\n")));
    // Every entry still has its contra 0, so the failed batch changed none of them.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_VoucherEntry WHERE FAccountID2 <> 0")),
              QStringLiteral("0"));
}

}  // namespace
