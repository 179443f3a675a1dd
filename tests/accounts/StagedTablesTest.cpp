/*
 * Checks two rules of the staged-table list: which names count as staged, and which staged tables
 * a source lacks. The first test matches names without regard to case against the list and against
 * names holding "cstm_". The second starts from the whole list upper-cased, leaves tables out, and
 * compares what MissingSourceTables reports.
 */
#include <gtest/gtest.h>

#include "accounts/StagedTables.h"

TEST(StagedTables, TheListAndCustomTablesAreTaken) {
    // Fifty-six listed names; "GLPrefs" being refused shows a listed name must match whole, not as
    // a prefix.
    EXPECT_EQ(StagedTableNames().size(), 56);
    struct Case {
        const char *name;
        bool taken;
    };
    const Case cases[] = {
        {"GLPref", true},     {"glpref", true},       {"GLVCHDETAIL", true}, {"TRBankChkNote", true},
        {"CSTM_Extra", true}, {"MyCstm_Table", true}, {"cstm_", true},       {"MSysObjects", false},
        {"GLPrefs", false},   {"CSTM", false},        {"", false},           {"FAVchDeValue", true},
    };
    for (const Case &c : cases) EXPECT_EQ(IsStagedTable(QString::fromUtf8(c.name)), c.taken) << c.name;
}

// The fixed-asset, cashier and payroll tables are needed as groups: a source
// without any of them never kept those books, one with only some lost the
// others.
TEST(StagedTables, AGroupOfBooksIsNeededWholeOrNotAtAll) {
    struct Case {
        const char *what;
        QStringList left;  // staged tables left out
        QStringList missing;
    };
    // The groups are taken from the list by prefix, so these cases follow the list if it grows.
    QStringList fixedAssets, cashier;
    for (const QString &name : StagedTableNames()) {
        if (name.startsWith(QLatin1String("FA"))) fixedAssets.append(name);
        if (name.startsWith(QLatin1String("TR"))) cashier.append(name);
    }
    // Expected names follow MissingSourceTables' own order, not the order they were left out:
    // PAData and PAFormula come back as PAFormula, PAData.
    const Case cases[] = {
        {"everything", {}, {}},
        {"no voucher details, no payroll", {"GLVchDetail", "PAItem", "PAFormula", "PAData"}, {}},
        {"no fixed assets", fixedAssets, {}},
        {"no cashier", cashier, {}},
        {"neither", fixedAssets + cashier, {}},
        {"a card table lost", {"FACard"}, {"FACard"}},
        {"two cashier tables lost", {"TRCashJnl", "TRBankJnl"}, {"TRBankJnl", "TRCashJnl"}},
        {"a ledger table lost", {"GLPeriod"}, {"GLPeriod"}},
        {"pay items lost", {"PAItem"}, {"PAItem"}},
        {"pay data and formulas lost", {"PAData", "PAFormula"}, {"PAFormula", "PAData"}},
    };
    for (const Case &c : cases) {
        QSet<QString> staged;
        for (const QString &name : StagedTableNames())
            if (!c.left.contains(name)) staged.insert(name.toUpper());
        EXPECT_EQ(MissingSourceTables(staged), c.missing) << c.what;
    }
}
