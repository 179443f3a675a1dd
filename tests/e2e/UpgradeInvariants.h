// What a target holds after a whole upgrade run, checked against the staged
// source: one table of invariants, each a query on the target and either the
// value an independent query on the staging copies gives or a count of
// disagreeing rows that must be 0. Shared by the headless runs and the run
// through the wizard's window; the checks need only a way to read one value
// from the target.
#pragma once

#include <climits>
#include <functional>

#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace e2e {

// What an upgrade of balances only does with an invariant of the full run.
enum class InBalancesOnly {
    Holds,    // checked as in the full run
    Skipped,  // the full run's history is not kept (earlier periods)
    NoRows,   // nothing is converted: the target query gives 0
    Only,     // checked in an upgrade of balances only, not in the full run
};

struct Invariant {
    const char *what;
    // Fixed assets are converted for the Standard edition only, and the mini
    // samples hold no cashier journals.
    bool standardOnly;
    InBalancesOnly balancesOnly;
    const char *targetSql;
    const char *stagingSql;  // nullptr: the target query counts disagreements, 0 expected
};

// The cashier's start, worked out from the source's options and its period
// table as a derived table p (one row, FStart): the first day of the
// source's start period, or of period 1 of the current year when the set
// started in an earlier year. Bank lines dated before it are history, except
// those still outstanding then: neither reconciliation flag set, or
// reconciled with a partner (y, of the other table, found by the voucher the
// statement line names) dated on or after the start.
#define PNW_E2E_CASHIER_START                                                                                          \
    "(SELECT d.FStartDate AS FStart, d.FPeriod AS FStartPeriod FROM AIS_GLPref r INNER JOIN AIS_GLPeriod d ON "        \
    "d.FYear "                                                                                                         \
    "= r.FCurrYear AND d.FPeriod = CASE WHEN r.FStartYear = r.FCurrYear THEN r.FStartPeriod ELSE 1 END) p"
// A line (x) from the start on: dated on or after it, or dated where no
// period of the target's table holds it (nor, one year on, its staged
// period: a line of the year before) and of a staged period from the start
// period on (its voucher's period).
#define PNW_E2E_FROM_START                                                                                             \
    "(x.FDate >= p.FStart OR (x.FPeriod >= p.FStartPeriod AND NOT EXISTS (SELECT 1 FROM t_PeriodDate h WHERE x.FDate " \
    ">= h.FStartDate AND x.FDate < h.FEndDate + 1) AND NOT EXISTS (SELECT 1 FROM t_PeriodDate b WHERE b.FPeriod = "    \
    "x.FPeriod AND DATEADD(month, 12, x.FDate) >= b.FStartDate AND DATEADD(month, 12, x.FDate) < b.FEndDate + 1)))"
#define PNW_E2E_JOURNAL_PARTNER                                                                                        \
    "AIS_TRBankChkNote y WHERE y.FVNum = x.FNum AND y.FVGroup = x.FGroup AND y.FVPeriod = x.FPeriod AND "              \
    "y.FVEntryID = x.FEntryID"
#define PNW_E2E_STATEMENT_PARTNER                                                                                      \
    "AIS_TRBankJnl y WHERE y.FNum = x.FVNum AND y.FGroup = x.FVGroup AND y.FPeriod = x.FVPeriod AND "                  \
    "y.FEntryID = x.FVEntryID"
#define PNW_E2E_OUTSTANDING_AT_START(partner)                                                                          \
    "((x.FChecked = 0 AND x.FAutoChecked = 0) OR EXISTS (SELECT 1 FROM " partner " AND x.FChecked = 1 AND "            \
    "y.FChecked = 1 AND y.FDate >= p.FStart))"
#define PNW_E2E_CASHIER_LINE_KEPT(partner) "(" PNW_E2E_FROM_START " OR " PNW_E2E_OUTSTANDING_AT_START(partner) ")"
// The source lines (x) of a cashier account (a) in its currency (c) still
// outstanding, and those of them dated before the start.
#define PNW_E2E_OUTSTANDING(table)                                                                                     \
    " FROM " table " x WHERE x.FAcctID = REPLACE(a.FKmdm, '.', '') AND x.FCyID = c.FNumber AND x.FChecked = 0 "        \
    "AND x.FAutoChecked = 0"
#define PNW_E2E_OUTSTANDING_BEFORE(table, partner)                                                                     \
    " FROM " table                                                                                                     \
    " x WHERE x.FAcctID = REPLACE(a.FKmdm, '.', '') AND x.FCyID = c.FNumber AND NOT " PNW_E2E_FROM_START               \
    " AND " PNW_E2E_OUTSTANDING_AT_START(partner)
// A fixed-asset row's department column that names no department item;
// an expense row's that names no item and is not 0 (none).
#define PNW_E2E_NO_DEPARTMENT(column)                                                                                  \
    "(" column " IS NULL OR NOT EXISTS (SELECT 1 FROM t_Item i WHERE i.FItemID = " column " AND i.FItemClassID = 2))"
#define PNW_E2E_NO_ITEM(column)                                                                                        \
    "(" column " IS NULL OR (" column " <> 0 AND NOT EXISTS (SELECT 1 FROM t_Item i WHERE i.FItemID = " column ")))"

// The source's vouchers are the runs of AIS_GLVch rows with one period,
// group, number and serial number (deleted vouchers are dropped at
// staging); a group's trailing blanks count ('' and '   ' are two groups),
// which the server's comparison ignores unless a mark follows them. Balances are
// compared on the accounts' own rows (no detail, base currency); the source's
// base-currency figure is its FBase row or its RMB row.
// clang-format off
inline const Invariant kInvariants[] = {
    {"vouchers", false, InBalancesOnly::NoRows, "SELECT COUNT(*) FROM t_Voucher",
     "SELECT COUNT(*) FROM (SELECT FPeriod, FGroup + N'.' AS FKey, FNum, FSerialNum FROM AIS_GLVch GROUP BY FPeriod, "
     "FGroup + N'.', FNum, FSerialNum) T"},
    // All rows of a source voucher carry one target voucher, no target
    // voucher holds rows of two source vouchers, and none holds no row.
    {"every source voucher stands as one target voucher", false, InBalancesOnly::Holds,
     "SELECT (SELECT COUNT(*) FROM (SELECT FPeriod FROM AIS_GLVch GROUP BY FPeriod, FGroup + N'.', FNum, FSerialNum "
     "HAVING COUNT(FZ8InterID) <> COUNT(*) OR MIN(FZ8InterID) <> MAX(FZ8InterID)) T) + (SELECT COUNT(*) FROM (SELECT "
     "FZ8InterID FROM (SELECT DISTINCT FZ8InterID, FPeriod, FGroup + N'.' AS FKey, FNum, FSerialNum FROM AIS_GLVch) D "
     "GROUP BY FZ8InterID HAVING COUNT(*) > 1) U) + (SELECT COUNT(*) FROM t_Voucher v WHERE NOT EXISTS (SELECT 1 FROM "
     "AIS_GLVch s WHERE s.FZ8InterID = v.FVoucherID))",
     nullptr},
    {"voucher entries", false, InBalancesOnly::NoRows, "SELECT COUNT(*) FROM t_VoucherEntry", "SELECT COUNT(*) FROM AIS_GLVch"},
    // Users and settlement methods whose names differ only by case, width or
    // trailing blanks are one name on the server: each staged one still has
    // the target record made for it (a user of the target's own, below
    // 16500, may take in several).
    {"every staged user and settlement method keeps a target record of its own", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT FZ8InterID FROM AIS_SysUsers WHERE FZ8InterID >= 16500 GROUP BY FZ8InterID HAVING "
     "COUNT(*) > 1 UNION ALL SELECT FZ8InterID FROM AIS_GLSettle GROUP BY FZ8InterID HAVING COUNT(*) > 1 UNION ALL "
     "SELECT 0 FROM AIS_SysUsers WHERE FZ8InterID IS NULL UNION ALL SELECT 0 FROM AIS_GLSettle WHERE FZ8InterID IS "
     "NULL) t",
     nullptr},
    {"every voucher balances", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_Voucher v WHERE v.FDebitTotal <> v.FCreditTotal OR v.FDebitTotal <> (SELECT "
     "SUM(e.FAmount) FROM t_VoucherEntry e WHERE e.FVoucherID = v.FVoucherID AND e.FDC = 1) OR v.FCreditTotal <> "
     "(SELECT SUM(e.FAmount) FROM t_VoucherEntry e WHERE e.FVoucherID = v.FVoucherID AND e.FDC = 0)",
     nullptr},
    {"every period's trial balance balances", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT B.FPeriod FROM t_Balance B INNER JOIN t_Account A ON A.FAccountID = B.FAccountID "
     "WHERE A.FDetail = 1 AND B.FDetailID = 0 AND B.FCurrencyID = 0 GROUP BY B.FPeriod HAVING SUM(B.FBeginBalance) "
     "<> 0 OR SUM(B.FEndBalance) <> 0 OR SUM(B.FDebit) <> SUM(B.FCredit)) T",
     nullptr},
    {"closing balances of every period", false, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM (SELECT A.FZ8InterID AS FAccountID, B.FPeriod, SUM(B.FEndBal) AS FEnd FROM AIS_GLBal B "
     "INNER JOIN AIS_GLAcct A ON A.FAcctID = B.FAcctID WHERE B.FClsID = 0 AND (B.FBase <> 0 OR B.FCyID = 'RMB') "
     "GROUP BY A.FZ8InterID, B.FPeriod) S LEFT JOIN t_Balance T ON T.FAccountID = S.FAccountID AND T.FPeriod = "
     "S.FPeriod AND T.FDetailID = 0 AND T.FCurrencyID = 0 WHERE ISNULL(T.FEndBalance, 0) <> S.FEnd",
     nullptr},
    {"closing balances of the current period", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT A.FZ8InterID AS FAccountID, B.FPeriod, SUM(B.FEndBal) AS FEnd FROM AIS_GLBal B "
     "INNER JOIN AIS_GLAcct A ON A.FAcctID = B.FAcctID INNER JOIN AIS_GLPref P ON P.FCurrPeriod = B.FPeriod WHERE "
     "B.FClsID = 0 AND (B.FBase <> 0 OR B.FCyID = 'RMB') GROUP BY A.FZ8InterID, B.FPeriod) S LEFT JOIN t_Balance T "
     "ON T.FAccountID = S.FAccountID AND T.FPeriod = S.FPeriod AND T.FDetailID = 0 AND T.FCurrencyID = 0 WHERE "
     "ISNULL(T.FEndBalance, 0) <> S.FEnd",
     nullptr},
    // An account deleted from the chart has no target account; its balances
    // are told with a warning.
    {"accounts with a current-period balance", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_Balance T INNER JOIN AIS_GLPref P ON P.FCurrPeriod = T.FPeriod WHERE T.FDetailID = 0 "
     "AND T.FCurrencyID = 0",
     "SELECT COUNT(*) FROM (SELECT DISTINCT B.FAcctID FROM AIS_GLBal B INNER JOIN AIS_GLPref P ON P.FCurrPeriod = "
     "B.FPeriod INNER JOIN AIS_GLAcct A ON A.FAcctID = B.FAcctID WHERE B.FClsID = 0 AND (B.FBase <> 0 OR B.FCyID = "
     "'RMB')) T"},
    // The source's quantity balances leave its "no quantity" mark (-1) out.
    {"quantity balances of every period", false, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM AIS_GLQtyBal S INNER JOIN AIS_GLAcct A ON A.FAcctID = S.FAcctID LEFT JOIN "
     "t_QuantityBalance Q ON Q.FAccountID = A.FZ8InterID AND Q.FPeriod = S.FPeriod AND Q.FDetailID = 0 AND "
     "Q.FCurrencyID = 0 WHERE S.FClsID = 0 AND (ISNULL(Q.FBeginQty, 0) <> S.FBegQty OR ISNULL(Q.FDebitQty, 0) <> "
     "S.FDebit OR ISNULL(Q.FCreditQty, 0) <> S.FCredit OR ISNULL(Q.FEndQty, 0) <> S.FEndQty)",
     nullptr},
    {"quantity balances of the current period", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM AIS_GLQtyBal S INNER JOIN AIS_GLAcct A ON A.FAcctID = S.FAcctID INNER JOIN AIS_GLPref P "
     "ON P.FCurrPeriod = S.FPeriod LEFT JOIN t_QuantityBalance Q ON Q.FAccountID = A.FZ8InterID AND Q.FPeriod = "
     "S.FPeriod AND Q.FDetailID = 0 AND Q.FCurrencyID = 0 WHERE S.FClsID = 0 AND (ISNULL(Q.FEndQty, 0) <> S.FEndQty "
     "OR ISNULL(Q.FYtdDebitQty, 0) <> S.FYtdDebit OR ISNULL(Q.FYtdCreditQty, 0) <> S.FYtdCredit)",
     nullptr},
    // Units typed apart only by trailing blanks, case or width are one unit
    // on the server: the account finds it by its own spelling.
    {"every quantity account has the unit of its name", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM AIS_GLAcct s INNER JOIN T_Account a ON a.FAccountID = s.FZ8InterID LEFT JOIN T_MeasureUnit "
     "u ON u.FMeasureUnitID = a.FMeasureUnitID WHERE s.FQtyAux = 1 AND ISNULL(s.FUnit, '') <> '' AND "
     "(u.FMeasureUnitID IS NULL OR u.FName <> s.FUnit)",
     nullptr},
    {"every department and employee has its item", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM AIS_GLObj o LEFT JOIN T_Item i ON i.FItemID = o.FZ8InterID AND i.FItemClassID = o.FClsID "
     "WHERE o.FClsID IN (2, 3) AND o.FObjID <> '*' AND i.FItemID IS NULL",
     nullptr},
    {"every employee with a department is in a detail department", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM AIS_GLObj o INNER JOIN AIS_GLEmp b ON b.FObjID = o.FObjID LEFT JOIN t_Emp a ON "
     "a.FItemID = o.FZ8InterID LEFT JOIN t_Item d ON d.FItemID = a.FDepartmentID AND d.FItemClassID = 2 AND "
     "d.FDetail = 1 WHERE o.FClsID = 3 AND o.FObjID <> '*' AND ISNULL(b.FDeptObjID, '') <> '' AND d.FItemID IS NULL",
     nullptr},
    {"every business unit has its customer or supplier", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM AIS_GLObj WHERE FClsID = 1 AND FObjID <> '*' AND ISNULL(FZ8InterID, 0) = 0 AND "
     "ISNULL(FZ8InterID_2, 0) = 0",
     nullptr},
    {"every business unit below the top sits under its parent", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM T_Item i LEFT JOIN T_Item p ON p.FItemID = i.FParentID AND p.FItemClassID = "
     "i.FItemClassID WHERE i.FItemClassID IN (1, 8) AND i.FLevel > 1 AND (p.FItemID IS NULL OR p.FLevel <> i.FLevel "
     "- 1)",
     nullptr},
    {"custom-class properties", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_ItemPropDesc WHERE FItemClassID > 3000",
     "SELECT COUNT(*) FROM AIS_GLCls c INNER JOIN sysobjects o ON o.name = 'AIS_' + c.FObjTableName INNER JOIN "
     "syscolumns s ON s.id = o.id WHERE c.FClsID > 3 AND s.name NOT IN ('FClsID', 'FObjID', 'FZ8InterID') AND "
     "s.xtype <> 34"},
    {"fixed-asset cards", true, InBalancesOnly::Holds,
     "SELECT COUNT(DISTINCT FAssetID) FROM t_FABalance WHERE FPeriod = (SELECT FCurrPeriod FROM AIS_GLPref)",
     "SELECT COUNT(*) FROM AIS_FABal WHERE FPeriod = (SELECT FCurrPeriod FROM AIS_GLPref)"},
    {"fixed-asset original value and depreciation per card", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM AIS_FABal s LEFT JOIN t_FABalance b ON b.FAssetID = s.FZ8InterID AND b.FPeriod = "
     "s.FPeriod WHERE s.FPeriod = (SELECT FCurrPeriod FROM AIS_GLPref) AND (ISNULL(b.FOrgValP, -1) <> s.FOrgVal OR "
     "ISNULL(b.FAccumDeprP, -1) <> s.FAccumDepr)",
     nullptr},
    // The cards of every period (the card state of the period's last
    // alteration, one per balance row) make the ledger's closing balance of
    // each fixed-asset account.
    {"fixed-asset card totals per account and period", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT b.FPeriod, c.FAssetAcctID, SUM(c.FOrgVal) AS FCards FROM t_FABalance b INNER JOIN "
     "t_FABalCard c ON c.FBalID = b.FBalID WHERE b.FPeriod > 0 GROUP BY b.FPeriod, c.FAssetAcctID) K LEFT JOIN (SELECT "
     "A.FZ8InterID AS FAccountID, B.FPeriod, SUM(B.FEndBal) AS FEnd FROM AIS_GLBal B INNER JOIN AIS_GLAcct A ON "
     "A.FAcctID = B.FAcctID WHERE B.FClsID = 0 AND (B.FBase <> 0 OR B.FCyID = 'RMB') GROUP BY A.FZ8InterID, "
     "B.FPeriod) S ON S.FAccountID = K.FAssetAcctID AND S.FPeriod = K.FPeriod WHERE ISNULL(S.FEnd, 0) <> K.FCards",
     nullptr},
    {"one balance card per balance row", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_FABalance b WHERE (SELECT COUNT(*) FROM t_FABalCard c WHERE c.FBalID = b.FBalID) <> 1",
     nullptr},
    // A combination that names a department names the row's own.
    {"balance expense rows: department and combination agree", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_FABalExpense x INNER JOIN t_ItemDetail d ON d.FDetailID = x.FDetailID WHERE d.F2 <> 0 "
     "AND d.F2 <> ISNULL(x.FDeptID, -1)",
     nullptr},
    // An expense on an account without items has no combination, as on its
    // card; on an account with items it takes its own department's.
    // (made where no voucher had made it).
    {"balance expense rows: no combination without items, else the department's own", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_FABalExpense x LEFT JOIN t_Account a ON a.FAccountID = x.FAcctID LEFT JOIN t_ItemDetail "
     "d ON d.FDetailCount = 1 AND d.F2 = x.FDeptID WHERE ISNULL(x.FDetailID, -1) <> CASE WHEN ISNULL(a.FDetailID, 0) "
     "= 0 THEN 0 ELSE ISNULL(d.FDetailID, -2) END",
     nullptr},
    // Department codes are found however the source writes them (with or
    // without points): every department row of a card, a balance or a
    // multi-alteration names a department; a card's expense row names its
    // item (a department, or an item of the account's class) or none (0).
    {"every fixed-asset department row names a department", true, InBalancesOnly::Holds,
     "SELECT (SELECT COUNT(*) FROM t_FADept x WHERE " PNW_E2E_NO_DEPARTMENT("x.FItemID") ") + (SELECT COUNT(*) FROM "
     "t_FADeptMulAlter x WHERE " PNW_E2E_NO_DEPARTMENT("x.FItemID") ") + (SELECT COUNT(*) FROM t_FABalDept x WHERE "
     PNW_E2E_NO_DEPARTMENT("x.FItemID") ") + (SELECT COUNT(*) FROM t_FABalExpense x WHERE "
     PNW_E2E_NO_DEPARTMENT("x.FDeptID") ") + (SELECT COUNT(*) FROM t_FAExpense x WHERE " PNW_E2E_NO_ITEM("x.FDeptID") ") + (SELECT COUNT(*) FROM "
     "t_FAExpenseMulAlter x WHERE " PNW_E2E_NO_ITEM("x.FDeptID") ")",
     nullptr},
    {"card expense rows: department and combination agree, one row per account and department", true,
     InBalancesOnly::Holds,
     "SELECT (SELECT COUNT(*) FROM t_FAExpense e INNER JOIN t_ItemDetail d ON d.FDetailID = e.FDetailID WHERE d.F2 "
     "<> 0 AND d.F2 <> ISNULL(e.FDeptID, -1)) + (SELECT COUNT(*) FROM (SELECT FAlterID FROM t_FAExpense GROUP BY "
     "FAlterID, FAcctID, FDeptID HAVING COUNT(*) > 1) T)",
     nullptr},
    // A card carried in from an earlier year stands on its original card as
    // at the year start: the period-0 departments, expense rows (account,
    // and the item's department where the row has an item) and foreign
    // values, whatever period 1 changed. Balances only folds the later
    // changes into the card.
    {"original cards hold the year start's departments, expense rows and foreign values", true,
     InBalancesOnly::Skipped,
     "SELECT (SELECT COUNT(*) FROM AIS_FABalDept s INNER JOIN t_FACard c ON c.FAssetNumber = s.FAssetID INNER JOIN "
     "t_FAAlter a ON a.FAlterID = c.FAlterID AND a.FPeriod = 0 WHERE s.FPeriod = 0 AND NOT EXISTS (SELECT 1 FROM "
     "t_FADept d WHERE d.FAlterID = c.FAlterID AND d.FItemID = s.FZ8InterID AND ABS(d.FRate * 100 - s.FRate) < "
     "0.0001)) + (SELECT COUNT(*) FROM t_FADept d INNER JOIN t_FACard c ON c.FAlterID = d.FAlterID INNER JOIN "
     "t_FAAlter a ON a.FAlterID = c.FAlterID AND a.FPeriod = 0 WHERE EXISTS (SELECT 1 FROM AIS_FABalDept p WHERE "
     "p.FAssetID = c.FAssetNumber AND p.FPeriod = 0) AND NOT EXISTS (SELECT 1 FROM AIS_FABalDept s WHERE s.FAssetID "
     "= c.FAssetNumber AND s.FPeriod = 0 AND s.FZ8InterID = d.FItemID)) + (SELECT COUNT(*) FROM t_FACard c INNER "
     "JOIN t_FAAlter a ON a.FAlterID = c.FAlterID AND a.FPeriod = 0 WHERE EXISTS (SELECT 1 FROM AIS_FABalExpense p "
     "WHERE p.FAssetID = c.FAssetNumber AND p.FPeriod = 0) AND ((SELECT COUNT(*) FROM t_FAExpense e WHERE e.FAlterID "
     "= c.FAlterID) <> (SELECT COUNT(*) FROM AIS_FABalExpense p WHERE p.FAssetID = c.FAssetNumber AND p.FPeriod = 0) "
     "OR EXISTS (SELECT 1 FROM AIS_FABalExpense p INNER JOIN AIS_GLAcct g ON g.FAcctID = p.FExpenseAcctID WHERE "
     "p.FAssetID = c.FAssetNumber AND p.FPeriod = 0 AND NOT EXISTS (SELECT 1 FROM t_FAExpense e WHERE e.FAlterID = "
     "c.FAlterID AND e.FAcctID = g.FZ8InterID AND (ISNULL(p.FExpenseClsID, 0) = 0 OR e.FDeptID = (SELECT o.FZ8InterID "
     "FROM AIS_GLObj o WHERE o.FClsID = p.FExpenseClsID AND o.FObjID = p.FExpenseObjID)))))) + (SELECT COUNT(*) FROM "
     "AIS_FABalFor s INNER JOIN t_FACard c ON c.FAssetNumber = s.FAssetID INNER JOIN t_FAAlter a ON a.FAlterID = "
     "c.FAlterID AND a.FPeriod = 0 AND a.FCleared = 0 WHERE s.FPeriod = 0 AND NOT EXISTS (SELECT 1 FROM t_FAOrgFor o "
     "WHERE o.FAlterID = c.FAlterID AND o.FAmountFor = s.FOrgValFor AND o.FAmount = s.FOrgVal)) + (SELECT COUNT(*) "
     "FROM t_FAOrgFor o INNER JOIN t_FACard c ON c.FAlterID = o.FAlterID INNER JOIN t_FAAlter a ON a.FAlterID = "
     "c.FAlterID AND a.FPeriod = 0 AND a.FCleared = 0 WHERE EXISTS (SELECT 1 FROM AIS_FABalFor p WHERE p.FAssetID = "
     "c.FAssetNumber AND p.FPeriod = 0) AND NOT EXISTS (SELECT 1 FROM AIS_FABalFor s WHERE s.FAssetID = "
     "c.FAssetNumber AND s.FPeriod = 0 AND s.FOrgValFor = o.FAmountFor AND s.FOrgVal = o.FAmount))",
     nullptr},
    // The year-start rows hold the position at the year start: per asset
    // account they make the ledger's opening of the year (never the end of
    // period 1, which holds that period's changes). Balances only starts at
    // the current period.
    {"fixed-asset year-start rows make the ledger's opening per account", true, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM (SELECT DISTINCT A.FZ8InterID AS FAccountID, A.FAcctID FROM AIS_FACard F INNER JOIN "
     "AIS_GLAcct A ON A.FAcctID = F.FAssetAcID) K WHERE ABS(ISNULL((SELECT SUM(b.FOrgValP) FROM t_FABalance b INNER "
     "JOIN t_FABalCard c ON c.FBalID = b.FBalID WHERE b.FPeriod = 0 AND c.FAssetAcctID = K.FAccountID), 0) - "
     "ISNULL((SELECT SUM(B.FBegBal) FROM AIS_GLBal B WHERE B.FAcctID = K.FAcctID AND B.FPeriod = 1 AND B.FClsID = 0 "
     "AND (B.FBase <> 0 OR B.FCyID = 'RMB')), 0)) > 0.005",
     nullptr},
    // Balances only: a card's accumulated depreciation is the whole of it,
    // earlier years included, as its balance row of the current period
    // holds it.
    {"balances only: a card's accumulated depreciation is its current balance row's", true, InBalancesOnly::Only,
     "SELECT COUNT(*) FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID INNER JOIN t_FABalance b ON "
     "b.FAssetID = a.FAssetID AND b.FPeriod = (SELECT FCurrPeriod FROM AIS_GLPref) WHERE ABS(c.FAccumDepr - "
     "b.FAccumDeprP) > 0.005",
     nullptr},
    // Balances only leaves an expense row without its department's row
    // without amount (the departments are spread afterwards).
    {"every balance row's expense allocation adds up to its depreciation", true, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM t_FABalance b WHERE b.FDepr <> 0 AND ABS(b.FDepr - ISNULL((SELECT SUM(x.FAmount) FROM "
     "t_FABalExpense x WHERE x.FBalID = b.FBalID), 0)) > 0.01",
     nullptr},
    // The clearing period counts the cleared value in the year's decrease,
    // as the source's own year-to-date figure does.
    {"fixed-asset year-to-date decrease of a clearing period", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_FABalance b INNER JOIN AIS_FABal s ON s.FZ8InterID = b.FAssetID AND s.FPeriod = "
     "b.FPeriod WHERE b.FCleared = 1 AND b.FYtdOrgValDec <> s.FCreditOrg",
     nullptr},
    // A card's workload of a period reaches its balance row of that period.
    {"fixed-asset workloads", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_FABalance b INNER JOIN AIS_FAJob j ON j.FZ8InterID = b.FAssetID AND j.FPeriod = "
     "b.FPeriod WHERE b.FPeriod > 0 AND ISNULL(b.FWorkload, -1) <> j.FJob",
     nullptr},
    // A period in which a card did not depreciate (fully depreciated, cleared,
    // not in use) adds no depreciated period: it keeps the count of the
    // card's period before it. No count falls from one period to the next.
    {"fixed-asset depreciated periods grow only with depreciation", true, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM t_FABalance b INNER JOIN t_FABalance p ON p.FAssetID = b.FAssetID AND p.FYear = b.FYear "
     "AND p.FPeriod = b.FPeriod - 1 INNER JOIN AIS_FABal s ON s.FZ8InterID = b.FAssetID AND s.FPeriod = b.FPeriod "
     "WHERE b.FPeriod > 0 AND (b.FDeprPeriods < p.FDeprPeriods OR (s.FDepr = 0 AND b.FDeprPeriods <> "
     "p.FDeprPeriods))",
     nullptr},
    {"payroll rows per employee, period and category", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_PANewData",
     "SELECT COUNT(*) FROM (SELECT FEmpID, FPeriod, FClsID FROM AIS_PAData GROUP BY FEmpID, FPeriod, FClsID) T"},
    {"payroll gross and net pay per employee", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT d.FEmpID, SUM(CASE WHEN i.FItemName = '应发合计' THEN CAST(d.FData AS float) ELSE "
     "0 END) AS FGross, SUM(CASE WHEN i.FItemName = '实发合计' THEN CAST(d.FData AS float) ELSE 0 END) AS FNet FROM "
     "AIS_PAData d INNER JOIN AIS_PAItem i ON i.FItemID = d.FItemID GROUP BY d.FEmpID) S LEFT JOIN (SELECT "
     "e.FNumber, SUM(a.FPA1001) AS FGross, SUM(a.FPA1003) AS FNet FROM t_PANewData a INNER JOIN t_PA_Item e ON "
     "e.FItemID = a.FEmpID AND e.FItemClassID = 3 GROUP BY e.FNumber) T ON T.FNumber = S.FEmpID WHERE T.FNumber IS "
     "NULL OR ABS(T.FGross - S.FGross) > 0.005 OR ABS(T.FNet - S.FNet) > 0.005",
     nullptr},
    {"pay history rows belong to employees", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_PANewData a LEFT JOIN t_PA_Item b ON b.FItemID = a.FEmpID AND b.FItemClassID = 3 WHERE "
     "b.FItemID IS NULL",
     nullptr},
    // Every dated row stands in a period of the target's table, and an
    // alteration in the period whose dates hold it.
    {"vouchers stand in periods of the target's table", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM T_Voucher v WHERE NOT EXISTS (SELECT 1 FROM t_PeriodDate p WHERE p.FYear = v.FYear AND "
     "p.FPeriod = v.FPeriod)",
     nullptr},
    {"cashier lines stand in periods of the target's table", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT FYear, FPeriod FROM CN_XJRJZ UNION ALL SELECT FYear, FPeriod FROM CN_YHRJZ UNION "
     "ALL SELECT FYear, FPeriod FROM CN_YHDZD) r WHERE r.FYear <> 0 AND NOT EXISTS (SELECT 1 FROM t_PeriodDate p "
     "WHERE p.FYear = r.FYear AND p.FPeriod = r.FPeriod)",
     nullptr},
    {"alteration records stand in the period holding their date", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_FAAlter a INNER JOIN t_PeriodDate p ON a.FDate >= p.FStartDate AND a.FDate < p.FEndDate "
     "+ 1 WHERE a.FNew = 0 AND a.FPeriod > 0 AND (p.FYear <> a.FYear OR p.FPeriod <> a.FPeriod)",
     nullptr},
    // The ledger and the cashier place a voucher and its bank line alike:
    // a line whose staged row names a voucher of the source keeps its link.
    {"bank lines keep the voucher they name", false, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM CN_YHRJZ j WHERE j.FJz = 0 AND j.FYear <> 0 AND j.FGroup IS NULL AND EXISTS (SELECT 1 FROM "
     "AIS_TRBankJnl x INNER JOIN AIS_GLVch v ON v.FPeriod = x.FPeriod AND v.FGroup = x.FGroup AND v.FNum = x.FNum "
     "WHERE x.FDate = j.FDate AND x.FDebit = j.FDebit AND x.FCredit = j.FCredit AND ISNULL(x.FExp, '') = j.FExp)",
     nullptr},
    // The invariants below that join the cashier start p would hold
    // vacuously without its one row.
    {"the cashier start is one period of the source's table", true, InBalancesOnly::Holds,
     "SELECT 1 - COUNT(*) FROM " PNW_E2E_CASHIER_START, nullptr},
    // Balances only folds the journals into the openings: no cash line
    // stays (see "cash lines of the start period and later"), and of the
    // bank lines only the current period's outstanding.
    {"bank journal rows", true, InBalancesOnly::Skipped, "SELECT COUNT(*) FROM CN_YHRJZ WHERE FJz = 0",
     "SELECT COUNT(*) FROM AIS_TRBankJnl x INNER JOIN " PNW_E2E_CASHIER_START " ON 1 = 1 WHERE "
     PNW_E2E_CASHIER_LINE_KEPT(PNW_E2E_JOURNAL_PARTNER)},
    {"bank statement rows", true, InBalancesOnly::Skipped, "SELECT COUNT(*) FROM CN_YHDZD WHERE FJz = 0",
     "SELECT COUNT(*) FROM AIS_TRBankChkNote x INNER JOIN " PNW_E2E_CASHIER_START " ON 1 = 1 WHERE "
     PNW_E2E_CASHIER_LINE_KEPT(PNW_E2E_STATEMENT_PARTNER)},
    // A reconciliation number names a pair: none stands on one side only.
    {"reconciliation numbers on both sides", false, InBalancesOnly::Holds,
     "SELECT (SELECT COUNT(*) FROM CN_YHRJZ j WHERE j.FDzNumber <> -1 AND NOT EXISTS (SELECT 1 FROM CN_YHDZD s WHERE "
     "s.FDzNumber = j.FDzNumber)) + (SELECT COUNT(*) FROM CN_YHDZD s WHERE s.FDzNumber <> -1 AND NOT EXISTS (SELECT 1 "
     "FROM CN_YHRJZ j WHERE j.FDzNumber = s.FDzNumber))",
     nullptr},
    {"cashier accounts with an opening", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM cn_Account a INNER JOIN t_Currency c ON c.FCurrencyID = a.FBbID INNER JOIN "
     "AIS_TRBankJnlBal j ON j.FAcctID = REPLACE(a.FKmdm, '.', '') AND j.FCyID = c.FNumber AND j.FPeriod = (SELECT "
     "MIN(FPeriod) FROM AIS_TRBankJnlBal)",
     "SELECT COUNT(*) FROM AIS_TRBankJnlBal WHERE FPeriod = (SELECT MIN(FPeriod) FROM AIS_TRBankJnlBal)"},
    // The journal's opening in its currency and in base currency (the
    // source's own, not today's rate) and the statement's opening.
    {"cashier opening balances per account", true, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM cn_Account a INNER JOIN t_Currency c ON c.FCurrencyID = a.FBbID INNER JOIN "
     "AIS_TRBankJnlBal j ON j.FAcctID = REPLACE(a.FKmdm, '.', '') AND j.FCyID = c.FNumber AND j.FPeriod = (SELECT "
     "MIN(FPeriod) FROM AIS_TRBankJnlBal) LEFT JOIN AIS_TRBankChkBal s ON s.FAcctID = j.FAcctID AND s.FCyID = "
     "j.FCyID AND s.FPeriod = j.FPeriod LEFT JOIN Cn_Lcye l ON l.FKmID = a.FID AND l.FType IN (1, 2) WHERE a.FYe <> "
     "j.FBegBal OR a.FYeB <> j.FBegBalBase OR a.FYhdzdYe <> ISNULL(s.FBegBal, 0) OR ISNULL(l.FYeB, j.FBegBalBase) "
     "<> j.FBegBalBase",
     nullptr},
    // Each side's opening adjusted by the other side's items still
    // outstanding at the start.
    {"cashier adjusted balances per account", true, InBalancesOnly::Skipped,
     "SELECT COUNT(*) FROM cn_Account a INNER JOIN t_Currency c ON c.FCurrencyID = a.FBbID INNER JOIN "
     PNW_E2E_CASHIER_START " ON 1 = 1 WHERE a.FYhrjzTzhYe <> a.FYe + ISNULL((SELECT SUM(CASE WHEN x.FDC = 'C' THEN "
     "x.FAmount ELSE -x.FAmount END)" PNW_E2E_OUTSTANDING_BEFORE("AIS_TRBankChkNote", PNW_E2E_STATEMENT_PARTNER)
     "), 0) OR a.FYhdzdTzhYe <> a.FYhdzdYe + ISNULL((SELECT SUM(x.FDebit - x.FCredit)"
     PNW_E2E_OUTSTANDING_BEFORE("AIS_TRBankJnl", PNW_E2E_JOURNAL_PARTNER) "), 0)",
     nullptr},
    // Balances only: the openings are the balances of the current period
    // (in base currency within a unit: the source rounds each line's base
    // amount, the fold works them out at the line's rate), and each side is
    // adjusted by the other side's items still outstanding (a cash account
    // has no adjusted balances).
    {"cashier balances folded into the openings", true, InBalancesOnly::Only,
     "SELECT COUNT(*) FROM cn_Account a INNER JOIN t_Currency c ON c.FCurrencyID = a.FBbID INNER JOIN "
     "AIS_TRBankJnlBal j ON j.FAcctID = REPLACE(a.FKmdm, '.', '') AND j.FCyID = c.FNumber AND j.FPeriod = (SELECT "
     "FCurrPeriod FROM AIS_GLPref) LEFT JOIN AIS_TRBankChkBal s ON s.FAcctID = j.FAcctID AND s.FCyID = j.FCyID AND "
     "s.FPeriod = j.FPeriod LEFT JOIN Cn_Lcye l ON l.FKmID = a.FID AND l.FType IN (1, 2) WHERE a.FYe <> j.FBegBal "
     "OR a.FYhdzdYe <> ISNULL(s.FBegBal, 0) OR ABS(a.FYeB - j.FBegBalBase) > 1 OR ISNULL(l.FYeB, a.FYeB) <> "
     "a.FYeB",
     nullptr},
    {"cashier adjusted balances after folding", true, InBalancesOnly::Only,
     "SELECT COUNT(*) FROM cn_Account a INNER JOIN t_Currency c ON c.FCurrencyID = a.FBbID WHERE a.FYhrjzTzhYe <> "
     "CASE WHEN a.FIsCash = 1 THEN 0 ELSE a.FYe + ISNULL((SELECT SUM(CASE WHEN x.FDC = 'C' THEN x.FAmount ELSE "
     "-x.FAmount END)" PNW_E2E_OUTSTANDING("AIS_TRBankChkNote") "), 0) END OR a.FYhdzdTzhYe <> CASE WHEN a.FIsCash = "
     "1 THEN 0 ELSE a.FYhdzdYe + ISNULL((SELECT SUM(x.FDebit - x.FCredit)" PNW_E2E_OUTSTANDING("AIS_TRBankJnl") "), "
     "0) END",
     nullptr},
    // Periods need not be calendar months: every dated row lies in the
    // period whose dates hold it (the bank lines carried forward, FJz 1,
    // keep their first date), and the item rows rebuilt from the vouchers
    // add up to their account's rows.
    // A date no period holds keeps its staged period (below, in a period
    // of the table all the same).
    {"every voucher in the period whose dates hold it", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM t_Voucher v WHERE NOT EXISTS (SELECT 1 FROM t_PeriodDate d WHERE d.FYear = v.FYear AND "
     "d.FPeriod = v.FPeriod AND v.FDate >= d.FStartDate AND v.FDate <= d.FEndDate) AND EXISTS (SELECT 1 FROM "
     "t_PeriodDate h WHERE v.FDate >= h.FStartDate AND v.FDate <= h.FEndDate)",
     nullptr},
    {"every balance row in a period of the period table", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT FYear, FPeriod FROM t_Balance UNION SELECT FYear, FPeriod FROM t_QuantityBalance) b "
     "WHERE NOT EXISTS (SELECT 1 FROM t_PeriodDate d WHERE d.FYear = b.FYear AND d.FPeriod = b.FPeriod)",
     nullptr},
    {"item rows add up to their account in every period", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT A.FYear FROM t_Balance A INNER JOIN t_Balance I ON I.FYear = A.FYear AND I.FPeriod "
     "= A.FPeriod AND I.FAccountID = A.FAccountID AND I.FCurrencyID = A.FCurrencyID AND I.FDetailID > 0 WHERE "
     "A.FDetailID = 0 AND A.FCurrencyID = 0 GROUP BY A.FYear, A.FPeriod, A.FAccountID, A.FBeginBalance, A.FDebit, "
     "A.FCredit, A.FEndBalance HAVING SUM(I.FBeginBalance) <> A.FBeginBalance OR SUM(I.FDebit) <> A.FDebit OR "
     "SUM(I.FCredit) <> A.FCredit OR SUM(I.FEndBalance) <> A.FEndBalance) T",
     nullptr},
    // The same in each currency's own amounts: a line that adjusts the base
    // amount only adds no foreign amount to its item.
    {"item rows' foreign amounts add up to their account in every currency and period", false,
     InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT A.FYear FROM t_Balance A INNER JOIN t_Balance I ON I.FYear = A.FYear AND I.FPeriod "
     "= A.FPeriod AND I.FAccountID = A.FAccountID AND I.FCurrencyID = A.FCurrencyID AND I.FDetailID > 0 WHERE "
     "A.FDetailID = 0 AND A.FCurrencyID > 0 GROUP BY A.FYear, A.FPeriod, A.FAccountID, A.FCurrencyID, "
     "A.FBeginBalanceFor, A.FDebitFor, A.FCreditFor, A.FEndBalanceFor HAVING SUM(I.FBeginBalanceFor) <> "
     "A.FBeginBalanceFor OR SUM(I.FDebitFor) <> A.FDebitFor OR SUM(I.FCreditFor) <> A.FCreditFor OR "
     "SUM(I.FEndBalanceFor) <> A.FEndBalanceFor) T",
     nullptr},
    // The adjustment history has no year of its own: it is the current
    // year's, as the balances it adjusted are.
    {"rate adjustments and their rates stand in the current year", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT FYear FROM T_RateAdjust UNION ALL SELECT FYear FROM T_CurrencyRate) r WHERE "
     "r.FYear <> (SELECT FCurrYear FROM AIS_GLPref)",
     nullptr},
    {"item quantities add up to their account in every period", false, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT A.FYear FROM t_QuantityBalance A INNER JOIN t_QuantityBalance I ON I.FYear = "
     "A.FYear AND I.FPeriod = A.FPeriod AND I.FAccountID = A.FAccountID AND I.FCurrencyID = A.FCurrencyID AND "
     "I.FDetailID > 0 WHERE A.FDetailID = 0 GROUP BY A.FYear, A.FPeriod, A.FAccountID, A.FCurrencyID, A.FBeginQty, "
     "A.FDebitQty, A.FCreditQty, A.FEndQty HAVING SUM(I.FBeginQty) <> A.FBeginQty OR SUM(I.FDebitQty) <> A.FDebitQty "
     "OR SUM(I.FCreditQty) <> A.FCreditQty OR SUM(I.FEndQty) <> A.FEndQty) T",
     nullptr},
    {"every cashier line in the period whose dates hold it", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT FYear, FPeriod, FDate FROM CN_XJRJZ UNION ALL SELECT FYear, FPeriod, FDate FROM "
     "CN_YHRJZ WHERE FJz = 0 UNION ALL SELECT FYear, FPeriod, FDate FROM CN_YHDZD WHERE FJz = 0) x WHERE x.FYear <> 0 "
     "AND NOT EXISTS (SELECT 1 "
     "FROM t_PeriodDate d WHERE d.FYear = x.FYear AND d.FPeriod = x.FPeriod AND x.FDate >= d.FStartDate AND x.FDate "
     "<= d.FEndDate) AND EXISTS (SELECT 1 FROM t_PeriodDate h WHERE x.FDate >= h.FStartDate AND x.FDate <= "
     "h.FEndDate)",
     nullptr},
    // The handler is found by name: of employees whose names differ only by
    // trailing blanks (an ideographic space counts in LEN), each line takes
    // the one spelled as its handler.
    {"every cash line's handler is the employee spelled as its handler", true, InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM AIS_TRCashJnl s INNER JOIN CN_XJRJZ t ON t.FID = s.FID INNER JOIN t_Emp e ON e.FItemID = "
     "t.FHandlerID WHERE LEN(e.FName) <> LEN(s.FHandler)",
     nullptr},
    {"cash lines of the start period and later", true, InBalancesOnly::NoRows,
     "SELECT COUNT(*) FROM CN_XJRJZ",
     "SELECT COUNT(*) FROM AIS_TRCashJnl x INNER JOIN " PNW_E2E_CASHIER_START " ON 1 = 1 WHERE " PNW_E2E_FROM_START},
    {"every journal line's voucher link names a voucher of its period, group and number", true,
     InBalancesOnly::Holds,
     "SELECT COUNT(*) FROM (SELECT FYear, FPeriod, FVchYear, FVchPeriod, FGroup, FNum FROM CN_XJRJZ UNION ALL SELECT "
     "FYear, FPeriod, FVchYear, FVchPeriod, FGroup, FNum FROM CN_YHRJZ WHERE FJz = 0) j WHERE j.FYear <> 0 AND "
     "(ISNULL(j.FNum, 0) = 0 OR j.FVchYear <> j.FYear OR j.FVchPeriod <> j.FPeriod OR NOT EXISTS (SELECT 1 FROM t_Voucher v INNER JOIN "
     "t_VoucherGroup g ON g.FGroupID = v.FGroupID WHERE v.FYear = j.FVchYear AND v.FPeriod = j.FVchPeriod AND "
     "g.FName + N'.' = j.FGroup + N'.' AND v.FNumber = j.FNum))",
     nullptr},
};
#undef PNW_E2E_OUTSTANDING
#undef PNW_E2E_OUTSTANDING_BEFORE
#undef PNW_E2E_NO_DEPARTMENT
#undef PNW_E2E_NO_ITEM
#undef PNW_E2E_CASHIER_LINE_KEPT
#undef PNW_E2E_FROM_START
#undef PNW_E2E_OUTSTANDING_AT_START
#undef PNW_E2E_JOURNAL_PARTNER
#undef PNW_E2E_STATEMENT_PARTNER
#undef PNW_E2E_CASHIER_START
// clang-format on

// A name as the target keeps items apart: trailing blanks do not count,
// letter case does.
inline QString ExactItemName(QString name) {
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    return name;
}

// The source items whose values each pay history column must hold, found
// apart from the upgrade: a source item fills the target item spelled
// exactly as it is, and only where the target has none so spelled the
// first the server takes for the same name (an item it held before under
// another letter case). Two source items whose names differ only in case
// thus fill two columns.
inline QMap<QString, QStringList> PayItemColumns(const std::function<QString(const QString &sql)> &value) {
    const auto found = [](const QString &cell) { return !cell.isEmpty() && cell != QStringLiteral("<none>"); };
    const QString nextSource = QStringLiteral("SELECT MIN(FItemID) FROM AIS_PAItem WHERE FItemID > %1");
    const QString nextTarget = QStringLiteral(
        "SELECT MIN(c.FItemID) FROM t_PAItem c INNER JOIN AIS_PAItem i ON LEFT(i.FItemName, 80) = c.FItemName WHERE "
        "i.FItemID = %1 AND c.FItemID > %2");
    QMap<QString, QStringList> columns;
    for (QString source = value(nextSource.arg(INT_MIN)); found(source); source = value(nextSource.arg(source))) {
        const QString name =
            ExactItemName(value(QStringLiteral("SELECT FItemName FROM AIS_PAItem WHERE FItemID = ") + source).left(80));
        QString chosen;
        for (QString item = value(nextTarget.arg(source, QStringLiteral("-1"))); found(item);
             item = value(nextTarget.arg(source, item))) {
            if (chosen.isEmpty()) chosen = item;
            if (ExactItemName(value(QStringLiteral("SELECT FItemName FROM t_PAItem WHERE FItemID = ") + item)) ==
                name) {
                chosen = item;
                break;
            }
        }
        if (chosen.isEmpty()) continue;
        const QString column = value(QStringLiteral("SELECT FEmpField FROM t_PAItem WHERE FItemID = ") + chosen);
        if (found(column)) columns[column] << source;
    }
    return columns;
}

// Every source pay value stands in exactly one pay history row, the row of
// its category, and in its own item's column only: each source category of
// an employee and period has exactly one row of that employee and period
// whose every item column holds what the category holds for the source
// items of that column (PayItemColumns), NULL where it holds nothing. With
// one row per category, no value stands in another category's row, and
// with every column compared, none in another item's column.
inline void ExpectPayHistoryValues(const std::function<QString(const QString &sql)> &value) {
    const QMap<QString, QStringList> columns = PayItemColumns(value);
    QStringList columnsMatch;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        columnsMatch << QStringLiteral(
                            "ISNULL(CAST(a.%1 AS nvarchar(80)), N'') = ISNULL((SELECT d.FData FROM AIS_PAData d WHERE "
                            "d.FItemID IN (%2) AND d.FEmpID = g.FEmpID AND d.FPeriod = g.FPeriod AND d.FClsID = "
                            "g.FClsID), N'')")
                            .arg(it.key(), it.value().join(QLatin1Char(',')));
    ASSERT_FALSE(columnsMatch.isEmpty()) << "pay history columns";
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT FEmpID, FPeriod, FClsID FROM AIS_PAData GROUP BY "
                                   "FEmpID, FPeriod, FClsID) g WHERE (SELECT COUNT(*) FROM t_PANewData a INNER JOIN "
                                   "t_PA_Item b ON b.FItemID = a.FEmpID AND b.FItemClassID = 3 WHERE b.FNumber = "
                                   "g.FEmpID AND a.FPeriod = g.FPeriod AND ") +
                    columnsMatch.join(QStringLiteral(" AND ")) + QStringLiteral(") <> 1")),
              QStringLiteral("0"))
        << "source pay categories without exactly one row holding their values";
}

// Checks every invariant that applies to the sample and the upgrade option;
// value gives the first cell of a query's first row on the target.
inline void ExpectInvariants(const QString &sample, bool balancesOnly,
                             const std::function<QString(const QString &sql)> &value) {
    for (const Invariant &i : kInvariants) {
        if (i.standardOnly && !sample.startsWith(QStringLiteral("standard")) &&
            !sample.startsWith(QStringLiteral("broad")))
            continue;
        if (balancesOnly && i.balancesOnly == InBalancesOnly::Skipped) continue;
        if (!balancesOnly && i.balancesOnly == InBalancesOnly::Only) continue;
        const QString got = value(QString::fromUtf8(i.targetSql));
        if (balancesOnly && i.balancesOnly == InBalancesOnly::NoRows) {
            EXPECT_EQ(got, QStringLiteral("0")) << i.what;
            // The source had some, or leaving them out proves nothing.
            if (i.stagingSql) {
                EXPECT_NE(value(QString::fromUtf8(i.stagingSql)), QStringLiteral("0")) << i.what;
            }
            continue;
        }
        const QString expected = i.stagingSql ? value(QString::fromUtf8(i.stagingSql)) : QStringLiteral("0");
        EXPECT_EQ(got, expected) << i.what;
        // A count compared must count something, or the check proves nothing.
        if (i.stagingSql) {
            EXPECT_NE(expected, QStringLiteral("0")) << i.what;
        }
    }
    ExpectPayHistoryValues(value);
}

}  // namespace e2e
