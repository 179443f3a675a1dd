// The balances phase: account-level amounts of every period as the source
// holds them, item-level opening amounts and quantities at the start period,
// the later item movement rebuilt from the posted vouchers, and the
// general-ledger keys of the initialisation state. All of it is one batch,
// run set by set on the server. Accounts whose opening position spans more
// than one item class are left out (Tmp_Mult_Item) and reported.
#include <algorithm>

#include <QStringList>

#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwError.h"
#include "platform/PnwList.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/ledger/AmountLimits.h"
#include "upgrade/ledger/LedgerSql.h"
#include "upgrade/ledger/clsEboGL.h"

namespace {

// The project that every entry of this phase is logged under: the result entry and each table of
// rows left out.
const QString kProject = QStringLiteral("科目余额");

// The batch is one T-SQL text run by one execute, so the variables declared at its head carry
// through every section, and the sections must keep their order. @Y is the current year. @S is the
// first converted period: FStartPeriod when FCurrYear equals FStartYear (start period 4 gives @S =
// 4), else 1. @M is the current period. @F is InitClosed, and the voucher loops run only while it
// is not 0. Tmp_Mult_Item is an ordinary table, so it outlives the session's # tables for the
// reports. A new combination id is FID plus the highest FDetailID of both tables: 57 and FID 3
// give 60.
const char *const kBalanceBatch =
    R"sql(SET NOCOUNT ON
DECLARE @Y INT, @StartYear INT, @S INT, @M INT, @F SMALLINT, @P INT, @Q INT, @ClassID INT, @AccountID INT, @CurrencyID INT, @DetailBase INT, @DetailMax INT, @Scale INT
DECLARE @Sql VARCHAR(8000)
)sql"
    // Preparation: either mapping column of an item stands for the other.
    R"sql(UPDATE AIS_GLObj SET FZ8InterID = FZ8InterID_2 WHERE FZ8InterID IS NULL
UPDATE AIS_GLObj SET FZ8InterID_2 = FZ8InterID WHERE FZ8InterID_2 IS NULL
SELECT @Y = FCurrYear, @StartYear = FStartYear, @S = CASE WHEN FCurrYear = FStartYear THEN FStartPeriod ELSE 1 END FROM AIS_GLPref
)sql"
    // Accounts whose opening position spans several item classes.
    R"sql(IF EXISTS(SELECT [NAME] FROM SysObjects WHERE [NAME] = 'Tmp_Mult_Item' AND [TYPE] = 'U') DROP TABLE Tmp_Mult_Item
)sql"
    // The source code stays beside the target account, which an unmapped
    // account lacks, so the warning can name every account left out.
    R"sql(CREATE TABLE Tmp_Mult_Item (FAccountID INT NULL, FTableName VARCHAR(100) NULL, FAcctID NVARCHAR(20) NULL)
INSERT INTO Tmp_Mult_Item (FAccountID, FTableName, FAcctID)
 SELECT DISTINCT A.FZ8InterID, 't_Balance', A.FAcctID FROM AIS_GLAcct A INNER JOIN (SELECT FAcctID FROM (SELECT DISTINCT FAcctID, FClsID FROM AIS_GLBal
  WHERE FPeriod = @S AND FClsID > 0 AND (ISNULL(FBegBal, 0) <> 0 OR FYtdDebit - FDebit <> 0 OR FYtdCredit - FCredit <> 0)) T
  GROUP BY FAcctID HAVING COUNT(FClsID) > 1) M ON M.FAcctID = A.FAcctID
INSERT INTO Tmp_Mult_Item (FAccountID, FTableName, FAcctID)
 SELECT DISTINCT A.FZ8InterID, 't_QuantityBalance', A.FAcctID FROM AIS_GLAcct A INNER JOIN (SELECT FAcctID FROM (SELECT DISTINCT FAcctID, FClsID FROM AIS_GLQtyBal
  WHERE FPeriod = @S AND FClsID > 0 AND (FBegQty <> 0 OR FYtdDebit - FDebit <> 0 OR FYtdCredit - FCredit <> 0)) T
  GROUP BY FAcctID HAVING COUNT(FClsID) > 1) M ON M.FAcctID = A.FAcctID
IF EXISTS(SELECT 1 FROM Tmp_Mult_Item)
BEGIN
  UPDATE t_Voucher SET FPosted = 0, FPosterID = -1 WHERE FYear = @Y AND FPeriod >= @S
  UPDATE t_SystemProfile SET FValue = CAST(@Y AS VARCHAR(20)) WHERE FCategory = 'GL' AND FKey = 'StartYear' AND CONVERT(INTEGER, FValue) < @Y
  UPDATE t_SystemProfile SET FValue = CAST(CASE WHEN @Y = @StartYear THEN @S ELSE 1 END AS VARCHAR(20)) WHERE FCategory = 'GL' AND FKey = 'StartPeriod'
  UPDATE t_SystemProfile SET FValue = (SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'StartPeriod') WHERE FCategory = 'GL' AND FKey = 'CurrentPeriod'
  UPDATE t_SystemProfile SET FValue = '0' WHERE FCategory = 'GL' AND FKey = 'InitClosed'
END
DELETE FROM t_Balance WHERE FYear = @Y
DELETE FROM t_QuantityBalance WHERE FYear = @Y
)sql"
    // Account-level amounts of every period from the start period on, filed
    // under the year at once; rows of year 0 already there join them first,
    // as they would if the new rows were written under 0 and moved after.
    R"sql(UPDATE t_Balance SET FYear = @Y WHERE FYear = 0
INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
 SELECT @Y, T1.FPeriod, T2.FZ8InterID, 0, T3.FZ8InterID,
  SUM(CASE WHEN T1.FBase = 0 THEN ISNULL(T1.FBegBal, 0) ELSE 0 END), SUM(CASE WHEN T1.FBase = 0 THEN T1.FDebit ELSE 0 END),
  SUM(CASE WHEN T1.FBase = 0 THEN T1.FCredit ELSE 0 END), SUM(CASE WHEN T1.FBase = 0 THEN T1.FYtdDebit ELSE 0 END),
  SUM(CASE WHEN T1.FBase = 0 THEN T1.FYtdCredit ELSE 0 END), SUM(CASE WHEN T1.FBase = 0 THEN ISNULL(T1.FEndBal, 0) ELSE 0 END),
  SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN ISNULL(T1.FBegBal, 0) ELSE 0 END), SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FDebit ELSE 0 END),
  SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FCredit ELSE 0 END), SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FYtdDebit ELSE 0 END),
  SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FYtdCredit ELSE 0 END), SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN ISNULL(T1.FEndBal, 0) ELSE 0 END)
 FROM AIS_GLBal T1 INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID INNER JOIN AIS_GLCy T3 ON T1.FCyID = T3.FCyID
 WHERE T3.FZ8InterID > 0 AND T2.FZ8InterID IS NOT NULL AND T1.FClsID = 0 AND T1.FPeriod >= @S AND NOT EXISTS (SELECT 1 FROM Tmp_Mult_Item MI WHERE MI.FAccountID = T2.FZ8InterID AND MI.FTableName = 't_Balance')
 GROUP BY T1.FPeriod, T2.FZ8InterID, T3.FZ8InterID
INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
 SELECT @Y, FPeriod, FAccountID, 0, 0, SUM(FBeginBalance), SUM(FDebit), SUM(FCredit), SUM(FYtdDebit), SUM(FYtdCredit), SUM(FEndBalance),
  SUM(FBeginBalance), SUM(FDebit), SUM(FCredit), SUM(FYtdDebit), SUM(FYtdCredit), SUM(FEndBalance)
 FROM t_Balance WHERE FYear = @Y AND FCurrencyID > 0 GROUP BY FPeriod, FAccountID
)sql"
    // Opening amounts per item at the start period.
    R"sql(IF OBJECT_ID('tempdb..#Tmp_OneClass') IS NOT NULL DROP TABLE #Tmp_OneClass
SELECT FAcctID INTO #Tmp_OneClass FROM (SELECT DISTINCT FAcctID, FClsID FROM AIS_GLBal WHERE FPeriod = @S AND FClsID > 0 AND FCyID <> '*' AND FObjID <> '*') T
 GROUP BY FAcctID HAVING COUNT(FClsID) = 1
IF OBJECT_ID('tempdb..#Tmp_Bal_DetailID') IS NOT NULL DROP TABLE #Tmp_Bal_DetailID
CREATE TABLE #Tmp_Bal_DetailID (FID INT IDENTITY(1,1), FAccountID INT, FCurrencyID INT, FItemID INT, FBeginBalanceFor MONEY, FDebitFor MONEY, FCreditFor MONEY, FYtdDebitFor MONEY, FYtdCreditFor MONEY, FEndBalanceFor MONEY, FBeginBalance MONEY, FDebit MONEY, FCredit MONEY, FYtdDebit MONEY, FYtdCredit MONEY, FEndBalance MONEY, FDetailID INT)
INSERT INTO #Tmp_Bal_DetailID (FAccountID, FCurrencyID, FItemID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance, FDetailID)
 SELECT T2.FZ8InterID, T3.FZ8InterID,
  CASE WHEN ISNULL(MAX(M.FSubledgerType), 1) <> 1 THEN MAX(T4.FZ8InterID_2) ELSE MAX(T4.FZ8InterID) END,
  SUM(CASE WHEN T1.FBase = 0 THEN ISNULL(T1.FBegBal, 0) ELSE 0 END), 0, 0,
  SUM(CASE WHEN T1.FBase = 0 THEN T1.FYtdDebit ELSE 0 END) - SUM(CASE WHEN T1.FBase = 0 THEN T1.FDebit ELSE 0 END),
  SUM(CASE WHEN T1.FBase = 0 THEN T1.FYtdCredit ELSE 0 END) - SUM(CASE WHEN T1.FBase = 0 THEN T1.FCredit ELSE 0 END),
  SUM(CASE WHEN T1.FBase = 0 THEN ISNULL(T1.FBegBal, 0) ELSE 0 END),
  SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN ISNULL(T1.FBegBal, 0) ELSE 0 END), 0, 0,
  SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FYtdDebit ELSE 0 END) - SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FDebit ELSE 0 END),
  SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FYtdCredit ELSE 0 END) - SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN T1.FCredit ELSE 0 END),
  SUM(CASE WHEN (T1.FBase <> 0 OR T3.FZ8InterID = 1) THEN ISNULL(T1.FBegBal, 0) ELSE 0 END), 0
 FROM AIS_GLBal T1 INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID INNER JOIN AIS_GLCy T3 ON T1.FCyID = T3.FCyID
  INNER JOIN AIS_GLObj T4 ON T1.FObjID = T4.FObjID AND T1.FClsID = T4.FClsID
  INNER JOIN #Tmp_OneClass O ON O.FAcctID = T1.FAcctID
  LEFT JOIN TempGLAcctMapping M ON M.FAcctID = T1.FAcctID
 WHERE T1.FPeriod = @S AND T3.FZ8InterID > 0 AND T1.FClsID > 0 AND T2.FZ8InterID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Tmp_Mult_Item MI WHERE MI.FAccountID = T2.FZ8InterID AND MI.FTableName = 't_Balance')
 GROUP BY T2.FZ8InterID, T3.FZ8InterID, T4.FClsID, T4.FObjID
UPDATE T SET T.FDetailID = V.FDetailID FROM #Tmp_Bal_DetailID T INNER JOIN t_ItemDetailV V ON V.FItemID = T.FItemID
 INNER JOIN t_ItemDetail D ON D.FDetailID = V.FDetailID AND D.FDetailCount = 1
SELECT @DetailBase = ISNULL(MAX(FDetailID), 0) FROM t_ItemDetailV
SELECT @DetailMax = ISNULL(MAX(FDetailID), 0) FROM t_ItemDetail
IF @DetailMax > @DetailBase SET @DetailBase = @DetailMax
IF OBJECT_ID('tempdb..#Tmp_Bal_DetailID_Distinct') IS NOT NULL DROP TABLE #Tmp_Bal_DetailID_Distinct
SELECT FItemID, MIN(FID) AS FID INTO #Tmp_Bal_DetailID_Distinct FROM #Tmp_Bal_DetailID WHERE FDetailID = 0 AND FItemID > 0 GROUP BY FItemID
UPDATE T SET T.FDetailID = D.FID + @DetailBase FROM #Tmp_Bal_DetailID T INNER JOIN #Tmp_Bal_DetailID_Distinct D ON D.FItemID = T.FItemID WHERE T.FDetailID = 0
INSERT INTO t_ItemDetailV (FDetailID, FItemClassID, FItemID)
 SELECT X.FDetailID, X.FItemClassID, X.FItemID FROM (SELECT MIN(T.FDetailID) AS FDetailID, I.FItemClassID, T.FItemID
  FROM #Tmp_Bal_DetailID T INNER JOIN t_Item I ON I.FItemID = T.FItemID WHERE T.FDetailID > 0
  GROUP BY I.FItemClassID, T.FItemID) X
 WHERE NOT EXISTS (SELECT 1 FROM t_ItemDetailV V WHERE V.FDetailID = X.FDetailID AND V.FItemID = X.FItemID)
DECLARE ItemClass_Cursor CURSOR FOR SELECT DISTINCT FItemClassID FROM t_ItemDetailV WHERE FItemClassID > 0
OPEN ItemClass_Cursor
FETCH NEXT FROM ItemClass_Cursor INTO @ClassID
WHILE @@FETCH_STATUS = 0
BEGIN
  SET @Sql = 'SET IDENTITY_INSERT t_ItemDetail ON INSERT INTO t_ItemDetail (FDetailID, FDetailCount, F' + CAST(@ClassID AS VARCHAR(20)) + ') SELECT V.FDetailID, 1, V.FItemID FROM t_ItemDetailV V WHERE V.FItemClassID = ' + CAST(@ClassID AS VARCHAR(20)) + ' AND NOT EXISTS (SELECT 1 FROM t_ItemDetail D WHERE D.FDetailID = V.FDetailID) SET IDENTITY_INSERT t_ItemDetail OFF'
  EXEC(@Sql)
  FETCH NEXT FROM ItemClass_Cursor INTO @ClassID
END
CLOSE ItemClass_Cursor
DEALLOCATE ItemClass_Cursor
DELETE FROM #Tmp_Bal_DetailID WHERE FDetailID = 0
INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
 SELECT @Y, @S, FAccountID, FDetailID, FCurrencyID, SUM(FBeginBalanceFor), SUM(FDebitFor), SUM(FCreditFor), SUM(FYtdDebitFor), SUM(FYtdCreditFor), SUM(FEndBalanceFor),
  SUM(FBeginBalance), SUM(FDebit), SUM(FCredit), SUM(FYtdDebit), SUM(FYtdCredit), SUM(FEndBalance)
 FROM #Tmp_Bal_DetailID GROUP BY FAccountID, FDetailID, FCurrencyID
)sql"
    // Item amounts of the periods from the posted vouchers of the year.
    // A period-end rate adjustment moves the base amount of its line only:
    // its line (the adjusted account, item and currency of the period, no
    // foreign amount, the record's difference as its amount) adds no
    // foreign amount, where another line without one counts its amount at
    // its rate.
    R"sql(IF OBJECT_ID('tempdb..#Tmp_RateAdjEntry') IS NOT NULL DROP TABLE #Tmp_RateAdjEntry
SELECT DISTINCT V.FZ8InterID AS FVoucherID, V.FZ8InterID_2 AS FEntryID INTO #Tmp_RateAdjEntry
 FROM AIS_GLVch V INNER JOIN AIS_GLRateAdjHist H ON H.FPeriod = V.FPeriod AND H.FAcctID = V.FAcctID AND H.FCyID = V.FCyID
  AND (ISNULL(H.FClsID, 0) = 0 OR (H.FClsID = V.FClsID AND H.FObjID = V.FObjID))
  AND ABS(V.FDebit - V.FCredit) = ABS(ISNULL(H.FBalAdj, 0) - ISNULL(H.FBalBase, 0))
 WHERE ISNULL(V.FFCyAmt, 0) = 0 AND V.FZ8InterID IS NOT NULL AND V.FZ8InterID_2 IS NOT NULL
SELECT @M = FCurrPeriod FROM AIS_GLPref
SELECT @F = CONVERT(INTEGER, FValue) FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'InitClosed'
SET @P = @S
WHILE @P <= @M AND @F <> 0
BEGIN
  IF OBJECT_ID('tempdb..#Tmp_VchEntryBal') IS NOT NULL DROP TABLE #Tmp_VchEntryBal
  SELECT V.FYear, V.FPeriod, E.FDetailID, E.FAccountID, E.FCurrencyID,
   ISNULL(SUM(CASE WHEN E.FDC <> 0 THEN E.FAmount ELSE 0 END), 0) AS FDebit,
   ISNULL(SUM(CASE WHEN E.FDC = 0 THEN E.FAmount ELSE 0 END), 0) AS FCredit,
   ISNULL(SUM(CASE WHEN E.FDC <> 0 THEN CASE WHEN E.FAmountFor = 0 THEN CASE WHEN R.FVoucherID IS NOT NULL THEN 0 WHEN C.FOper = '*' THEN E.FAmount / NULLIF(E.FExchangeRate, 0) ELSE E.FAmount * E.FExchangeRate END ELSE E.FAmountFor END ELSE 0 END), 0) AS FDebitFor,
   ISNULL(SUM(CASE WHEN E.FDC = 0 THEN CASE WHEN E.FAmountFor = 0 THEN CASE WHEN R.FVoucherID IS NOT NULL THEN 0 WHEN C.FOper = '*' THEN E.FAmount / NULLIF(E.FExchangeRate, 0) ELSE E.FAmount * E.FExchangeRate END ELSE E.FAmountFor END ELSE 0 END), 0) AS FCreditFor
  INTO #Tmp_VchEntryBal FROM t_VoucherEntry E INNER JOIN t_Voucher V ON V.FVoucherID = E.FVoucherID
   INNER JOIN AIS_GLCy C ON C.FZ8InterID = E.FCurrencyID
   LEFT JOIN #Tmp_RateAdjEntry R ON R.FVoucherID = E.FVoucherID AND R.FEntryID = E.FEntryID
  WHERE E.FDetailID > 0 AND V.FPosted <> 0 AND V.FPeriod = @P AND V.FYear = @Y
  GROUP BY V.FYear, V.FPeriod, E.FDetailID, E.FAccountID, E.FCurrencyID
  IF @P - 1 >= @S
   INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
    SELECT @Y, @P, FAccountID, FDetailID, FCurrencyID, FEndBalanceFor, 0, 0, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FEndBalance, 0, 0, FYtdDebit, FYtdCredit, FEndBalance
    FROM t_Balance WHERE FYear = @Y AND FPeriod = @P - 1 AND FDetailID > 0
  UPDATE B SET B.FDebitFor = B.FDebitFor + T.FDebitFor, B.FYtdDebitFor = B.FYtdDebitFor + T.FDebitFor,
   B.FCreditFor = B.FCreditFor + T.FCreditFor, B.FYtdCreditFor = B.FYtdCreditFor + T.FCreditFor,
   B.FEndBalanceFor = B.FEndBalanceFor + T.FDebitFor - T.FCreditFor,
   B.FDebit = B.FDebit + T.FDebit, B.FYtdDebit = B.FYtdDebit + T.FDebit,
   B.FCredit = B.FCredit + T.FCredit, B.FYtdCredit = B.FYtdCredit + T.FCredit,
   B.FEndBalance = B.FEndBalance + T.FDebit - T.FCredit
  FROM t_Balance B INNER JOIN #Tmp_VchEntryBal T ON B.FYear = T.FYear AND B.FPeriod = T.FPeriod AND B.FDetailID = T.FDetailID AND B.FAccountID = T.FAccountID AND B.FCurrencyID = T.FCurrencyID
  INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
   SELECT T.FYear, T.FPeriod, T.FAccountID, T.FDetailID, T.FCurrencyID, 0, T.FDebitFor, T.FCreditFor, T.FDebitFor, T.FCreditFor, T.FDebitFor - T.FCreditFor,
    0, T.FDebit, T.FCredit, T.FDebit, T.FCredit, T.FDebit - T.FCredit
   FROM #Tmp_VchEntryBal T WHERE NOT EXISTS (SELECT 1 FROM t_Balance B WHERE B.FYear = T.FYear AND B.FPeriod = T.FPeriod AND B.FAccountID = T.FAccountID AND B.FDetailID = T.FDetailID AND B.FCurrencyID = T.FCurrencyID)
  DROP TABLE #Tmp_VchEntryBal
  SET @P = @P + 1
END
DROP TABLE #Tmp_RateAdjEntry
INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
 SELECT FYear, FPeriod, FAccountID, FDetailID, 0, SUM(FBeginBalance), SUM(FDebit), SUM(FCredit), SUM(FYtdDebit), SUM(FYtdCredit), SUM(FEndBalance),
  SUM(FBeginBalance), SUM(FDebit), SUM(FCredit), SUM(FYtdDebit), SUM(FYtdCredit), SUM(FEndBalance)
 FROM t_Balance WHERE FYear = @Y AND FDetailID > 0 AND FCurrencyID > 0 GROUP BY FYear, FPeriod, FAccountID, FDetailID
DECLARE Scale_Cursor CURSOR FOR SELECT DISTINCT CASE WHEN ISNULL(FScale, 0) < 2 THEN 2 ELSE FScale END FROM t_Currency
OPEN Scale_Cursor
FETCH NEXT FROM Scale_Cursor INTO @Scale
WHILE @@FETCH_STATUS = 0
BEGIN
  UPDATE t_Balance SET
    FBeginBalanceFor = ROUND(FBeginBalanceFor, @Scale),
    FDebitFor = ROUND(FDebitFor, @Scale),
    FCreditFor = ROUND(FCreditFor, @Scale),
    FYtdDebitFor = ROUND(FYtdDebitFor, @Scale),
    FYtdCreditFor = ROUND(FYtdCreditFor, @Scale),
    FEndBalanceFor = ROUND(FEndBalanceFor, @Scale),
    FBeginBalance = ROUND(FBeginBalance, @Scale),
    FDebit = ROUND(FDebit, @Scale),
    FCredit = ROUND(FCredit, @Scale),
    FYtdDebit = ROUND(FYtdDebit, @Scale),
    FYtdCredit = ROUND(FYtdCredit, @Scale),
    FEndBalance = ROUND(FEndBalance, @Scale)
   WHERE FCurrencyID IN (SELECT FCurrencyID FROM t_Currency WHERE CASE WHEN ISNULL(FScale, 0) < 2 THEN 2 ELSE FScale END = @Scale)
  FETCH NEXT FROM Scale_Cursor INTO @Scale
END
CLOSE Scale_Cursor
DEALLOCATE Scale_Cursor
UPDATE t_Balance SET FBeginBalanceFor = FBeginBalance, FDebitFor = FDebit, FCreditFor = FCredit, FEndBalanceFor = FEndBalance WHERE FCurrencyID = 0
)sql"
    // Opening quantities (in currency 1) at the start period.
    R"sql(IF OBJECT_ID('tempdb..#Tmp_QtyBal_DetailID') IS NOT NULL DROP TABLE #Tmp_QtyBal_DetailID
CREATE TABLE #Tmp_QtyBal_DetailID (FID INT IDENTITY(1,1), FAccountID INT, FItemID INT, FBeginQty DECIMAL(28,10), FYtdDebitQty DECIMAL(28,10), FYtdCreditQty DECIMAL(28,10), FDetailID INT)
INSERT INTO #Tmp_QtyBal_DetailID (FAccountID, FItemID, FBeginQty, FYtdDebitQty, FYtdCreditQty, FDetailID)
 SELECT X.FAccountID, X.FItemID, SUM(X.FBegQty), SUM(X.FYtdDebit) - SUM(X.FDebit), SUM(X.FYtdCredit) - SUM(X.FCredit), 0
 FROM (SELECT T2.FZ8InterID AS FAccountID,
   ISNULL(CASE WHEN ISNULL(M.FSubledgerType, 1) <> 1 THEN T4.FZ8InterID_2 ELSE T4.FZ8InterID END, 0) AS FItemID,
   ISNULL(T1.FBegQty, 0) AS FBegQty, ISNULL(T1.FDebit, 0) AS FDebit, ISNULL(T1.FCredit, 0) AS FCredit,
   ISNULL(T1.FYtdDebit, 0) AS FYtdDebit, ISNULL(T1.FYtdCredit, 0) AS FYtdCredit
  FROM AIS_GLQtyBal T1 INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID
   LEFT JOIN AIS_GLObj T4 ON T1.FObjID = T4.FObjID AND T1.FClsID = T4.FClsID
   LEFT JOIN TempGLAcctMapping M ON M.FAcctID = T1.FAcctID
  WHERE T1.FPeriod = @S AND T2.FZ8InterID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Tmp_Mult_Item MI WHERE MI.FAccountID = T2.FZ8InterID AND MI.FTableName = 't_QuantityBalance')
   AND NOT EXISTS (SELECT 1 FROM (SELECT DISTINCT FAcctID, FClsID FROM AIS_GLBal WHERE FPeriod = @S AND FClsID > 0 AND FCyID <> '*' AND FObjID <> '*') B
    WHERE B.FAcctID = T1.FAcctID GROUP BY B.FAcctID HAVING COUNT(B.FClsID) > 1)) X
 GROUP BY X.FAccountID, X.FItemID
UPDATE T SET T.FDetailID = V.FDetailID FROM #Tmp_QtyBal_DetailID T INNER JOIN t_ItemDetailV V ON V.FItemID = T.FItemID
 INNER JOIN t_ItemDetail D ON D.FDetailID = V.FDetailID AND D.FDetailCount = 1 WHERE T.FItemID > 0
SELECT @DetailBase = ISNULL(MAX(FDetailID), 0) FROM t_ItemDetailV
SELECT @DetailMax = ISNULL(MAX(FDetailID), 0) FROM t_ItemDetail
IF @DetailMax > @DetailBase SET @DetailBase = @DetailMax
UPDATE #Tmp_QtyBal_DetailID SET FDetailID = FID + @DetailBase WHERE FDetailID = 0 AND FItemID <> 0
UPDATE T SET T.FDetailID = D.FDetailID FROM #Tmp_QtyBal_DetailID T INNER JOIN (SELECT FItemID, MIN(FDetailID) AS FDetailID FROM #Tmp_QtyBal_DetailID WHERE FItemID > 0 GROUP BY FItemID) D ON D.FItemID = T.FItemID
INSERT INTO t_ItemDetailV (FDetailID, FItemClassID, FItemID)
 SELECT X.FDetailID, X.FItemClassID, X.FItemID FROM (SELECT MIN(T.FDetailID) AS FDetailID, I.FItemClassID, T.FItemID
  FROM #Tmp_QtyBal_DetailID T INNER JOIN t_Item I ON I.FItemID = T.FItemID WHERE T.FDetailID > 0
  GROUP BY I.FItemClassID, T.FItemID) X
 WHERE NOT EXISTS (SELECT 1 FROM t_ItemDetailV V WHERE V.FDetailID = X.FDetailID AND V.FItemID = X.FItemID)
DECLARE ItemClass_Cursor CURSOR FOR SELECT DISTINCT FItemClassID FROM t_ItemDetailV WHERE FItemClassID > 0
OPEN ItemClass_Cursor
FETCH NEXT FROM ItemClass_Cursor INTO @ClassID
WHILE @@FETCH_STATUS = 0
BEGIN
  SET @Sql = 'SET IDENTITY_INSERT t_ItemDetail ON INSERT INTO t_ItemDetail (FDetailID, FDetailCount, F' + CAST(@ClassID AS VARCHAR(20)) + ') SELECT V.FDetailID, 1, V.FItemID FROM t_ItemDetailV V WHERE V.FItemClassID = ' + CAST(@ClassID AS VARCHAR(20)) + ' AND NOT EXISTS (SELECT 1 FROM t_ItemDetail D WHERE D.FDetailID = V.FDetailID) SET IDENTITY_INSERT t_ItemDetail OFF'
  EXEC(@Sql)
  FETCH NEXT FROM ItemClass_Cursor INTO @ClassID
END
CLOSE ItemClass_Cursor
DEALLOCATE ItemClass_Cursor
INSERT INTO t_QuantityBalance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginQty, FDebitQty, FCreditQty, FYtdDebitQty, FYtdCreditQty, FEndQty)
 SELECT @Y, @S, FAccountID, FDetailID, 1, SUM(FBeginQty), 0, 0, SUM(FYtdDebitQty), SUM(FYtdCreditQty), SUM(FBeginQty)
 FROM #Tmp_QtyBal_DetailID GROUP BY FAccountID, FDetailID
SET @P = @S
WHILE @P <= @M AND @F <> 0
BEGIN
  IF OBJECT_ID('tempdb..#Tmp_VchEntryQtyBal') IS NOT NULL DROP TABLE #Tmp_VchEntryQtyBal
  SELECT V.FYear, V.FPeriod, E.FDetailID, E.FAccountID, E.FCurrencyID,
   SUM(CASE WHEN E.FDC <> 0 THEN ISNULL(E.FQuantity, 0) ELSE 0 END) AS FDebitQty,
   SUM(CASE WHEN E.FDC = 0 THEN ISNULL(E.FQuantity, 0) ELSE 0 END) AS FCreditQty
  INTO #Tmp_VchEntryQtyBal FROM t_VoucherEntry E INNER JOIN t_Voucher V ON V.FVoucherID = E.FVoucherID
  WHERE V.FPosted <> 0 AND V.FPeriod = @P AND V.FYear = @Y
  GROUP BY V.FYear, V.FPeriod, E.FDetailID, E.FAccountID, E.FCurrencyID
  HAVING SUM(CASE WHEN E.FDC <> 0 THEN ISNULL(E.FQuantity, 0) ELSE 0 END) <> 0 OR SUM(CASE WHEN E.FDC = 0 THEN ISNULL(E.FQuantity, 0) ELSE 0 END) <> 0
  IF @P - 1 >= @S
   INSERT INTO t_QuantityBalance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginQty, FDebitQty, FCreditQty, FYtdDebitQty, FYtdCreditQty, FEndQty)
    SELECT @Y, @P, FAccountID, FDetailID, FCurrencyID, FEndQty, 0, 0, FYtdDebitQty, FYtdCreditQty, FEndQty
    FROM t_QuantityBalance WHERE FYear = @Y AND FPeriod = @P - 1
  UPDATE B SET B.FDebitQty = B.FDebitQty + T.FDebitQty, B.FYtdDebitQty = B.FYtdDebitQty + T.FDebitQty,
   B.FCreditQty = B.FCreditQty + T.FCreditQty, B.FYtdCreditQty = B.FYtdCreditQty + T.FCreditQty,
   B.FEndQty = B.FEndQty + T.FDebitQty - T.FCreditQty
  FROM t_QuantityBalance B INNER JOIN #Tmp_VchEntryQtyBal T ON B.FYear = T.FYear AND B.FPeriod = T.FPeriod AND B.FDetailID = T.FDetailID AND B.FAccountID = T.FAccountID AND B.FCurrencyID = T.FCurrencyID
  INSERT INTO t_QuantityBalance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginQty, FDebitQty, FCreditQty, FYtdDebitQty, FYtdCreditQty, FEndQty)
   SELECT T.FYear, T.FPeriod, T.FAccountID, T.FDetailID, T.FCurrencyID, 0, T.FDebitQty, T.FCreditQty, T.FDebitQty, T.FCreditQty, T.FDebitQty - T.FCreditQty
   FROM #Tmp_VchEntryQtyBal T WHERE NOT EXISTS (SELECT 1 FROM t_QuantityBalance B WHERE B.FYear = T.FYear AND B.FPeriod = T.FPeriod AND B.FAccountID = T.FAccountID AND B.FDetailID = T.FDetailID AND B.FCurrencyID = T.FCurrencyID)
  DROP TABLE #Tmp_VchEntryQtyBal
  SET @P = @P + 1
END
)sql"
    // Quantity totals over items and currencies.
    R"sql(DELETE Q FROM t_QuantityBalance Q WHERE Q.FYear = @Y AND Q.FDetailID = 0 AND EXISTS (SELECT 1 FROM t_QuantityBalance X WHERE X.FYear = Q.FYear AND X.FPeriod = Q.FPeriod AND X.FAccountID = Q.FAccountID AND X.FCurrencyID = Q.FCurrencyID AND X.FDetailID > 0)
INSERT INTO t_QuantityBalance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginQty, FDebitQty, FCreditQty, FYtdDebitQty, FYtdCreditQty, FEndQty)
 SELECT FYear, FPeriod, FAccountID, 0, FCurrencyID, SUM(FBeginQty), SUM(FDebitQty), SUM(FCreditQty), SUM(FYtdDebitQty), SUM(FYtdCreditQty), SUM(FEndQty)
 FROM t_QuantityBalance WHERE FYear = @Y AND FDetailID > 0 AND FCurrencyID > 0 GROUP BY FYear, FPeriod, FAccountID, FCurrencyID
INSERT INTO t_QuantityBalance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginQty, FDebitQty, FCreditQty, FYtdDebitQty, FYtdCreditQty, FEndQty)
 SELECT FYear, FPeriod, FAccountID, FDetailID, 0, SUM(FBeginQty), SUM(FDebitQty), SUM(FCreditQty), SUM(FYtdDebitQty), SUM(FYtdCreditQty), SUM(FEndQty)
 FROM t_QuantityBalance WHERE FYear = @Y AND FDetailID > 0 AND FCurrencyID > 0 GROUP BY FYear, FPeriod, FAccountID, FDetailID
INSERT INTO t_QuantityBalance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginQty, FDebitQty, FCreditQty, FYtdDebitQty, FYtdCreditQty, FEndQty)
 SELECT FYear, FPeriod, FAccountID, 0, 0, SUM(FBeginQty), SUM(FDebitQty), SUM(FCreditQty), SUM(FYtdDebitQty), SUM(FYtdCreditQty), SUM(FEndQty)
 FROM t_QuantityBalance WHERE FYear = @Y AND FDetailID = 0 AND FCurrencyID > 0 GROUP BY FYear, FPeriod, FAccountID
)sql"
    // Closing: an uninitialised set keeps its start period only; otherwise
    // the periods before the start are filled from it.
    R"sql(SELECT @F = CONVERT(INTEGER, FValue) FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'InitClosed'
IF @F = 0
BEGIN
  UPDATE t_Voucher SET FPosted = 0, FPosterID = -1 WHERE FYear = @Y AND FPeriod >= @S
  UPDATE t_SystemProfile SET FValue = (SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'StartPeriod') WHERE FCategory = 'GL' AND FKey = 'CurrentPeriod'
  DELETE FROM t_Balance WHERE FYear = @Y AND FPeriod <> @S
  DELETE FROM t_QuantityBalance WHERE FYear = @Y AND FPeriod <> @S
  DELETE FROM t_ProfitAndLoss WHERE FYear = @Y AND FPeriod <> @S
  UPDATE t_Balance SET FYtdDebitFor = FYtdDebitFor - FDebitFor, FYtdCreditFor = FYtdCreditFor - FCreditFor, FYtdDebit = FYtdDebit - FDebit, FYtdCredit = FYtdCredit - FCredit WHERE FYear = @Y AND FPeriod = @S
  UPDATE t_Balance SET FDebitFor = 0, FCreditFor = 0, FEndBalanceFor = FBeginBalanceFor, FDebit = 0, FCredit = 0, FEndBalance = FBeginBalance WHERE FYear = @Y AND FPeriod = @S
  DELETE FROM t_Balance WHERE FYear = @Y AND FPeriod = @S AND FBeginBalance = 0 AND FYtdDebit = 0 AND FYtdCredit = 0
  UPDATE t_QuantityBalance SET FYtdDebitQty = FYtdDebitQty - FDebitQty, FYtdCreditQty = FYtdCreditQty - FCreditQty WHERE FYear = @Y AND FPeriod = @S
  UPDATE t_QuantityBalance SET FDebitQty = 0, FCreditQty = 0, FEndQty = FBeginQty WHERE FYear = @Y AND FPeriod = @S
  DELETE FROM t_QuantityBalance WHERE FYear = @Y AND FPeriod = @S AND FBeginQty = 0 AND FYtdDebitQty = 0 AND FYtdCreditQty = 0
END
ELSE
BEGIN
  DELETE FROM t_Balance WHERE FYear = @Y AND FPeriod < @S
  DELETE FROM t_QuantityBalance WHERE FYear = @Y AND FPeriod < @S
  SET @Q = 1
  WHILE @Q < @S
  BEGIN
    INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
     SELECT FYear, @Q, FAccountID, FDetailID, FCurrencyID,
      CASE WHEN @Q = 1 THEN FBeginBalanceFor + (FYtdCreditFor - FCreditFor) - (FYtdDebitFor - FDebitFor) ELSE FBeginBalanceFor END,
      CASE WHEN @Q = 1 THEN FYtdDebitFor - FDebitFor ELSE 0 END, CASE WHEN @Q = 1 THEN FYtdCreditFor - FCreditFor ELSE 0 END,
      FYtdDebitFor - FDebitFor, FYtdCreditFor - FCreditFor, FBeginBalanceFor,
      CASE WHEN @Q = 1 THEN FBeginBalance + (FYtdCredit - FCredit) - (FYtdDebit - FDebit) ELSE FBeginBalance END,
      CASE WHEN @Q = 1 THEN FYtdDebit - FDebit ELSE 0 END, CASE WHEN @Q = 1 THEN FYtdCredit - FCredit ELSE 0 END,
      FYtdDebit - FDebit, FYtdCredit - FCredit, FBeginBalance
     FROM t_Balance WHERE FYear = @Y AND FPeriod = @S AND (FBeginBalanceFor <> 0 OR FYtdCredit - FCredit <> 0 OR FYtdDebit - FDebit <> 0)
    INSERT INTO t_QuantityBalance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginQty, FDebitQty, FCreditQty, FYtdDebitQty, FYtdCreditQty, FEndQty)
     SELECT FYear, @Q, FAccountID, FDetailID, FCurrencyID,
      CASE WHEN @Q = 1 THEN FBeginQty + (FYtdCreditQty - FCreditQty) - (FYtdDebitQty - FDebitQty) ELSE FBeginQty END,
      CASE WHEN @Q = 1 THEN FYtdDebitQty - FDebitQty ELSE 0 END, CASE WHEN @Q = 1 THEN FYtdCreditQty - FCreditQty ELSE 0 END,
      FYtdDebitQty - FDebitQty, FYtdCreditQty - FCreditQty, FBeginQty
     FROM t_QuantityBalance WHERE FYear = @Y AND FPeriod = @S AND (FYtdDebitQty - FDebitQty <> 0 OR FYtdCreditQty - FCreditQty <> 0 OR FBeginQty <> 0)
    SET @Q = @Q + 1
  END
END
)sql"
    // Parents of the accounts left out, in every currency they can hold.
    R"sql(DECLARE MultItem_Cursor CURSOR FOR SELECT DISTINCT MI.FAccountID, C.FCurrencyID FROM Tmp_Mult_Item MI
 INNER JOIN t_Account A ON A.FAccountID = MI.FAccountID
 INNER JOIN t_Currency C ON (A.FCurrencyID <> 0 AND C.FCurrencyID = A.FCurrencyID) OR (ISNULL(A.FCurrencyID, 0) = 0 AND C.FCurrencyID <> 0)
 WHERE MI.FTableName = 't_Balance'
OPEN MultItem_Cursor
FETCH NEXT FROM MultItem_Cursor INTO @AccountID, @CurrencyID
WHILE @@FETCH_STATUS = 0
BEGIN
  EXEC sp_UpdateBalance @AccountID, @CurrencyID
  FETCH NEXT FROM MultItem_Cursor INTO @AccountID, @CurrencyID
END
CLOSE MultItem_Cursor
DEALLOCATE MultItem_Cursor
)sql";

// Balances only: the set starts at its current period with the year's
// movement folded into period 1, and keeps no vouchers.
const char *const kBalanceOnlyBlock =
    R"sql(UPDATE t_SystemProfile SET FValue = (SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'CurrentYear') WHERE FCategory = 'GL' AND FKey = 'StartYear'
UPDATE t_SystemProfile SET FValue = (SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'CurrentPeriod') WHERE FCategory = 'GL' AND FKey = 'StartPeriod'
IF @M > 1
BEGIN
  UPDATE B1 SET B1.FYtdDebitFor = BM.FYtdDebitFor, B1.FYtdCreditFor = BM.FYtdCreditFor, B1.FDebitFor = BM.FYtdDebitFor, B1.FCreditFor = BM.FYtdCreditFor,
   B1.FEndBalanceFor = B1.FBeginBalanceFor + BM.FYtdDebitFor - BM.FYtdCreditFor,
   B1.FYtdDebit = BM.FYtdDebit, B1.FYtdCredit = BM.FYtdCredit, B1.FDebit = BM.FYtdDebit, B1.FCredit = BM.FYtdCredit,
   B1.FEndBalance = B1.FBeginBalance + BM.FYtdDebit - BM.FYtdCredit
  FROM t_Balance B1 INNER JOIN t_Balance BM ON BM.FYear = B1.FYear AND BM.FPeriod = @M AND BM.FAccountID = B1.FAccountID AND BM.FDetailID = B1.FDetailID AND BM.FCurrencyID = B1.FCurrencyID
  WHERE B1.FPeriod = 1
  UPDATE Q1 SET Q1.FYtdDebitQty = QM.FYtdDebitQty, Q1.FYtdCreditQty = QM.FYtdCreditQty, Q1.FDebitQty = QM.FYtdDebitQty, Q1.FCreditQty = QM.FYtdCreditQty,
   Q1.FEndQty = Q1.FBeginQty + QM.FYtdDebitQty - QM.FYtdCreditQty
  FROM t_QuantityBalance Q1 INNER JOIN t_QuantityBalance QM ON QM.FYear = Q1.FYear AND QM.FPeriod = @M AND QM.FAccountID = Q1.FAccountID AND QM.FDetailID = Q1.FDetailID AND QM.FCurrencyID = Q1.FCurrencyID
  WHERE Q1.FPeriod = 1
  INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance)
   SELECT BM.FYear, 1, BM.FAccountID, BM.FDetailID, BM.FCurrencyID, 0, BM.FYtdDebitFor, BM.FYtdCreditFor, BM.FYtdDebitFor, BM.FYtdCreditFor, BM.FEndBalanceFor,
    0, BM.FYtdDebit, BM.FYtdCredit, BM.FYtdDebit, BM.FYtdCredit, BM.FEndBalance
   FROM t_Balance BM WHERE BM.FPeriod = @M AND NOT EXISTS (SELECT 1 FROM t_Balance B1 WHERE B1.FYear = BM.FYear AND B1.FPeriod = 1 AND B1.FAccountID = BM.FAccountID AND B1.FDetailID = BM.FDetailID AND B1.FCurrencyID = BM.FCurrencyID)
  DELETE FROM t_Balance WHERE FPeriod > 1 AND FPeriod < @M
END
TRUNCATE TABLE T_VoucherEntry
TRUNCATE TABLE T_Voucher
)sql";

// Appended last, after whichever blocks come before it. It drops TempGLAcctMapping, which the item
// sections read to choose FZ8InterID_2 over FZ8InterID when FSubledgerType is not 1, and turns row
// counts back on for the session.
const char *const kBalanceEnd =
    R"sql(IF EXISTS(SELECT [NAME] FROM SysObjects WHERE [NAME] = 'TempGLAcctMapping' AND [TYPE] = 'U') DROP TABLE TempGLAcctMapping
SET NOCOUNT OFF)sql";

// The columns of a detail table of balance rows left out: caption, and the
// field of the query's rows it shows.
const char *const kLeftOutColumnsShown[][2] = {
    {"会计期间", "FPeriod"},       {"科目代码", "FAcctID"},        {"币别", "FCyID"},       {"折合本位币", "FKind"},
    {"核算项目", "FItem"},         {"期初余额", "FBegBal"},        {"本期借方", "FDebit"},  {"本期贷方", "FCredit"},
    {"本年累计借方", "FYtdDebit"}, {"本年累计贷方", "FYtdCredit"}, {"期末余额", "FEndBal"}, {"原因", "FReason"},
};

// which 0 gives the captions, 1 the field names. Both follow kLeftOutColumnsShown by position, so
// a column added there needs a field of that name in the select lists of both report queries.
QStringList leftOutShown(int which) {
    QStringList out;
    // The captions are stored as UTF-8 bytes in a plain char table, hence fromUtf8.
    for (const auto &column : kLeftOutColumnsShown) out << QString::fromUtf8(column[which]);
    return out;
}

// The select list of those queries over the staged balances B: the row's
// keys, then its amounts.
const char *const kLeftOutKeys =
    R"sql(SELECT B.FPeriod, B.FAcctID, B.FCyID, CASE WHEN B.FBase <> 0 THEN N'是' ELSE N'' END AS FKind,
 CASE WHEN ISNULL(B.FClsID, 0) = 0 THEN N'' ELSE CAST(B.FClsID AS NVARCHAR(10)) + N' ' + ISNULL(B.FObjID, N'') END AS FItem,
)sql";
// Ends in a comma, as kLeftOutKeys does. Each report appends its own FReason expression and FROM
// clause, in the order keys, amounts, reason, by plain concatenation.
const char *const kLeftOutAmounts =
    R"sql( ISNULL(B.FBegBal, 0) AS FBegBal, ISNULL(B.FDebit, 0) AS FDebit, ISNULL(B.FCredit, 0) AS FCredit,
 ISNULL(B.FYtdDebit, 0) AS FYtdDebit, ISNULL(B.FYtdCredit, 0) AS FYtdCredit, ISNULL(B.FEndBal, 0) AS FEndBal,
)sql";
// An item row of the start period is left out only as the position before
// the period: its own movement still arrives through the vouchers, so it
// is not told as lost.
const char *const kLeftOutOpening =
    R"sql( ISNULL(B.FBegBal, 0) AS FBegBal, 0 AS FDebit, 0 AS FCredit,
 ISNULL(B.FYtdDebit, 0) - ISNULL(B.FDebit, 0) AS FYtdDebit, ISNULL(B.FYtdCredit, 0) - ISNULL(B.FCredit, 0) AS FYtdCredit,
 ISNULL(B.FBegBal, 0) AS FEndBal,
)sql";

// Logs the rows of the query (status 1) under the count text and the
// caption of their detail table; 1 when there are any.
int reportLeftOut(StepKit &kit, const QString &sql, const QString &countText, const QString &title) {
    // A null recordset is taken as a failed read and raises with the title; an empty one logs
    // nothing.
    auto rs = kit.query(sql);
    if (!rs)
        throw PnwError(-1, QStringLiteral("clsEboGL.UpgradeGLBalance"),
                       QStringLiteral("查询") + title + QStringLiteral("时发生错误。"));
    // With no rows nothing is logged and the result is 0, so the caller's std::max keeps whatever
    // the other report gave.
    if (rs->Eof()) return 0;
    // Captions come from the shared table; the fields, in the same order, tell addRecord which
    // value of the current row fills each column.
    DetailTable detail(title, leftOutShown(0));
    const QStringList fields = leftOutShown(1);
    for (; !rs->Eof(); rs->MoveNext()) detail.addRecord(*rs, fields);
    // countText must carry %1, which takes the number of records added; the entry goes under
    // kProject with status 1 and the packed table.
    WriteUpgradeLog(kProject, countText.arg(detail.count()), title, 1, detail.packed());
    return 1;
}

// The balance rows of the converted periods the batch has no account or
// currency for: the account is no longer in the chart or was not
// converted, the currency is not staged or was not converted (the row of
// all currencies is not one of them: the batch rebuilds it from the
// others). An account whose mapping is 0 has its rows written on no
// account: they are told the same way. Each is told with its amounts and
// its reason (status 1). 1 when there are any.
int reportBalancesOffTheChart(StepKit &kit) {
    // The reason is chosen in order: the staged chart lacks the account; the account's mapping is
    // 0 or Null; the staged currencies lack the code; else the currency's mapping is 0 or below.
    // The currency test skips '*', whose rows the batch rebuilds. A row whose every amount is 0 or
    // Null is not told. Only periods from the first converted one on are read, from the settings
    // row joined to each balance row. Example: a mapped account with a staged currency that is not
    // '*' and has mapping 0 gets the last reason.
    return reportLeftOut(
        kit,
        SqlBatch(kLeftOutKeys) + SqlBatch(kLeftOutAmounts) +
            SqlBatch(
                R"sql( CASE WHEN A.FAcctID IS NULL THEN N'科目在科目表中不存在' WHEN ISNULL(A.FZ8InterID, 0) = 0 THEN N'科目没有升级'
  WHEN C.FCyID IS NULL THEN N'币别在币别表中不存在' ELSE N'币别没有升级' END AS FReason
 FROM AIS_GLBal B
 INNER JOIN AIS_GLPref P ON 1 = 1
 LEFT JOIN AIS_GLAcct A ON A.FAcctID = B.FAcctID
 LEFT JOIN AIS_GLCy C ON C.FCyID = B.FCyID
 WHERE (A.FAcctID IS NULL OR ISNULL(A.FZ8InterID, 0) = 0 OR C.FCyID IS NULL OR (ISNULL(C.FZ8InterID, 0) <= 0 AND C.FCyID <> '*'))
 AND B.FPeriod >= CASE WHEN P.FCurrYear = P.FStartYear THEN P.FStartPeriod ELSE 1 END
 AND (ISNULL(B.FBegBal, 0) <> 0 OR ISNULL(B.FDebit, 0) <> 0 OR ISNULL(B.FCredit, 0) <> 0 OR ISNULL(B.FYtdDebit, 0) <> 0
 OR ISNULL(B.FYtdCredit, 0) <> 0 OR ISNULL(B.FEndBal, 0) <> 0)
 ORDER BY B.FAcctID, B.FPeriod, B.FCyID, B.FBase, B.FClsID, B.FObjID)sql"),
        QStringLiteral(
            "科目或币别不存在或没有升级的余额记录数：%1，这些余额没有升级，其上级科目的余额将与下级科目的合计不一"
            "致。"),
        QStringLiteral("没有升级的科目余额"));
}

// The item rows of the start period with an opening position (the later
// movement is rebuilt from the vouchers) that the batch drops although
// their account and currency are converted (the accounts it leaves out
// whole, Tmp_Mult_Item, are told with the result): the item is not staged
// or not converted, or the account's rows name more than one item class
// (one of them with no opening, else the account would be left out whole).
// Each is told with its amounts and its reason (status 1). 1 when there
// are any.
int reportItemRowsLeftOut(StepKit &kit) {
    // The filters match the batch's. Account and currency must be staged, the account's mapping
    // not 0 and the currency's above 0. The item class must be above 0, the item not '*', and the
    // period the first converted one. The source code must not be in Tmp_Mult_Item under
    // t_Balance, so this report must run after the batch. Such a row is told when its item is not
    // staged, its mapping is 0 or below, or its account is outside the one-class set, and it
    // carries an opening: year-to-date debit 500 with period debit 200 shows 300.
    return reportLeftOut(
        kit,
        SqlBatch(kLeftOutKeys) + SqlBatch(kLeftOutOpening) +
            SqlBatch(
                R"sql( CASE WHEN O.FObjID IS NULL THEN N'核算项目在核算项目表中不存在' WHEN ISNULL(O.FZ8InterID, 0) <= 0 THEN N'核算项目没有升级'
  ELSE N'科目的余额涉及多个核算项目类别' END AS FReason
 FROM AIS_GLBal B
 INNER JOIN AIS_GLPref P ON 1 = 1
 INNER JOIN AIS_GLAcct A ON A.FAcctID = B.FAcctID
 INNER JOIN AIS_GLCy C ON C.FCyID = B.FCyID
 LEFT JOIN AIS_GLObj O ON O.FObjID = B.FObjID AND O.FClsID = B.FClsID
 WHERE B.FClsID > 0 AND B.FObjID <> '*' AND ISNULL(A.FZ8InterID, 0) <> 0 AND C.FZ8InterID > 0
 AND B.FPeriod = CASE WHEN P.FCurrYear = P.FStartYear THEN P.FStartPeriod ELSE 1 END
 AND NOT EXISTS (SELECT 1 FROM Tmp_Mult_Item MI WHERE MI.FAcctID = B.FAcctID AND MI.FTableName = 't_Balance')
 AND (O.FObjID IS NULL OR ISNULL(O.FZ8InterID, 0) <= 0 OR B.FAcctID NOT IN (SELECT FAcctID FROM (SELECT DISTINCT FAcctID, FClsID FROM AIS_GLBal
  WHERE FPeriod = (SELECT CASE WHEN FCurrYear = FStartYear THEN FStartPeriod ELSE 1 END FROM AIS_GLPref) AND FClsID > 0 AND FCyID <> '*' AND FObjID <> '*') T GROUP BY FAcctID HAVING COUNT(FClsID) = 1))
 AND (ISNULL(B.FBegBal, 0) <> 0 OR ISNULL(B.FYtdDebit, 0) - ISNULL(B.FDebit, 0) <> 0 OR ISNULL(B.FYtdCredit, 0) - ISNULL(B.FCredit, 0) <> 0)
 ORDER BY B.FAcctID, B.FCyID, B.FBase, B.FClsID, B.FObjID)sql"),
        QStringLiteral(
            "核算项目不存在、没有升级或科目涉及多个核算项目类别的期初余额记录数：%1，这些余额没有升级，科目的余"
            "额将与其核算项目的合计不一致。"),
        QStringLiteral("没有升级的核算项目余额"));
}

}  // namespace

// Runs its steps in order. First it asks for the mapping columns. It counts the entries without a
// rate before the batch, since the batch may set vouchers unposted and, for balances only, empties
// the voucher tables, and either would hide them from the count. Then come the batch, the two
// reports and the result entry. It raises PnwError when the batch or a read fails. Otherwise it
// gives 0, or 1 when rows were left out, accounts were reset or entries had no rate.
int clsEboGL::UpgradeGLBalance(StepKit &kit) {
    // The batch's preparation copies each of AIS_GLObj's mapping columns into the other, and its
    // item sections read FZ8InterID_2, so that column is asked for before the batch runs.
    AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"), QStringLiteral("FZ8InterID_2"));
    // The rate adjustments' lines are found through the links the voucher
    // phase writes back; without that phase the columns stand empty and
    // find none.
    for (const char *column : {"FZ8InterID", "FZ8InterID_2"})
        AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_GLVch"), QString::fromLatin1(column));
    // Entries whose foreign amount cannot be had from their rate: told
    // with the result (they add nothing to the item amounts).
    const int noRate =
        kit.scalar(QStringLiteral("SELECT COUNT(*) FROM t_VoucherEntry E INNER JOIN t_Voucher V ON V.FVoucherID = "
                                  "E.FVoucherID INNER JOIN AIS_GLCy C ON C.FZ8InterID = E.FCurrencyID WHERE "
                                  "E.FDetailID > 0 AND V.FPosted <> 0 AND E.FAmountFor = 0 AND C.FOper = '*' AND "
                                  "ISNULL(E.FExchangeRate, 0) = 0"))
            .toInt();

    // On the server the batch rounds each currency's amounts to its FScale, with at least 2 places
    // (scale 0 or Null gives 2). It copies the base begin, period and end amounts into the foreign
    // columns of the currency-0 rows. When InitClosed is set, it fills periods 1 to @S - 1 from
    // @S, and period 1 takes the year's earlier movement: with @S = 3, year-to-date debit 500 and
    // period debit 200, period 1 gets a debit of 300.
    QString batch = SqlBatch(kBalanceBatch);
    // kBalanceOnlyBlock reads @M, which kBalanceBatch declares and sets, so it works only appended
    // to that text. It runs after the parents' update, moves the start to the current period and
    // folds the year's movement into period 1. With @M = 5, period 1 takes period 5's year-to-date
    // debit and credit as its own movement, and periods 2 to 4 are deleted.
    if (BalanceOnly) batch += SqlBatch(kBalanceOnlyBlock);
    batch += SqlBatch(kBalanceEnd);
    // Receives the server's description of the first failing statement of the batch.
    QString error;
    if (!kit.execute(batch, error))
        throw PnwError(-1, QStringLiteral("clsEboGL.UpgradeGLBalance"), error + ledger::accountsPastMoney(kit));
    // Both reports run after the batch, the item report because it reads Tmp_Mult_Item. Each logs
    // its own entry and gives 0 or 1, kept for the result.
    const int offChart = reportBalancesOffTheChart(kit);
    const int itemRows = reportItemRowsLeftOut(kit);

    // The accounts left out, from the list the batch decided by.
    auto rs = kit.query(QStringLiteral(
        "SELECT DISTINCT A.FAcctID, A.FAcctName, M.FTableName FROM Tmp_Mult_Item M INNER JOIN AIS_GLAcct A ON "
        "A.FAcctID = M.FAcctID ORDER BY A.FAcctID, M.FTableName"));
    // A null recordset raises; Tmp_Mult_Item stays for the run's end to drop.
    if (!rs)
        throw PnwError(-1, QStringLiteral("clsEboGL.UpgradeGLBalance"),
                       QStringLiteral("查询下挂多核算项目并有期初余额的科目时发生错误。"));
    // Reset means the batch left at least one account out: either there is a row to list, or
    // Tmp_Mult_Item holds any row at all. The count is taken apart, so a row that the join with
    // AIS_GLAcct drops still counts.
    const bool reset = !rs->Eof() || kit.scalar(QStringLiteral("SELECT COUNT(*) FROM Tmp_Mult_Item")).toInt() > 0;
    // With nothing reset and every posted entry rated, the result entry is status 0 with no text,
    // and the reports' own 0 or 1 is returned: off-chart rows found still give 1, though this
    // entry says 0.
    if (!reset && noRate == 0) {
        WriteUpgradeLog(kProject, QString(), QString(), 0);
        return std::max(offChart, itemRows);
    }
    // The message lines, joined by CRLF for the log.
    QStringList lines;
    // The table gets columns only when reset; otherwise it stays empty and is not logged.
    DetailTable detail(
        QStringLiteral("科目列表"),
        reset ? QStringList{QStringLiteral("科目代码"), QStringLiteral("科目名称"), QStringLiteral("余额类型")}
              : QStringList());
    if (reset) {
        // Three lines tell the operator that the listed balances were not converted, that the set
        // was put back to its initial state with every voucher unposted, and that the openings
        // must be entered again and each period closed.
        lines << QStringLiteral("无法升级存在多核算项目期初余额的记录，系统将不会升级这些科目余额。")
              << QStringLiteral("系统将重置为初始化状态，并且将所有凭证还原到未过账状态。")
              << QStringLiteral("您必须在升级完成后，在VEQ专业版中重新初始化详细日志中列出的科目的期初余额，"
                                "并逐期结账！");
        // One record per account and balance table: 金额 for t_Balance, else 数量. An account left out
        // of both tables is listed twice.
        for (; !rs->Eof(); rs->MoveNext())
            detail.add({record::text(*rs, "FAcctID"), record::text(*rs, "FAcctName"),
                        record::text(*rs, "FTableName") == QStringLiteral("t_Balance") ? QStringLiteral("金额")
                                                                                       : QStringLiteral("数量")});
    }
    // Each entry counted before the batch has a foreign amount of 0, a currency operator '*' and
    // no rate. With an amount of 100 and a rate of 0, NULLIF turns the rate into Null, 100 / Null
    // is Null, and SUM leaves the entry out of the item's foreign amount.
    if (noRate > 0)
        lines << QStringLiteral("汇率为零或为空、无法折算原币金额的已过账凭证分录数：") + QString::number(noRate);
    // Status 1 whatever the reports gave; the title and the table go in only when reset, else an
    // empty list.
    WriteUpgradeLog(kProject, lines.join(QStringLiteral("\r\n")),
                    reset ? QStringLiteral("存在多核算项目余额的科目") : QString(), 1,
                    reset ? detail.packed() : PnwList());
    // 1 even when both reports found nothing: a reset or an entry without a rate is itself
    // reported at status 1.
    return 1;
}
