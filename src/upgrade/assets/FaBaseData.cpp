// Fixed-asset base data: the source's alteration modes (increase and
// decrease) with the fixed mode "在建工程转入", the card classes and the
// locations replace the target's, and the modes and classes are mapped in
// the staging copies.
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/StepKit.h"

namespace {

// Keeps only the rows numbered '*', '001', '002' and '003' and deletes every other mode, so a
// rerun does not add a second copy of the source's modes under the '001.' and '002.' numbers.
const char *const kClearModes = R"sql(
DELETE FROM t_FAAlterMode WHERE FNumber NOT IN ('*', '001', '002', '003')
)sql";

// The modes of one kind (Fmode 0 increases, 1 decreases).
const char *const kModes = R"sql(
DECLARE @ID INT, @Name VARCHAR(40), @Exp VARCHAR(40), @Acct VARCHAR(40), @Grp VARCHAR(40)
DECLARE @AcctID INT, @GrpID INT, @N INT
SET @N = 1
DECLARE curMode CURSOR FOR SELECT FAlterID, FAlterName, {FExp}, FAcctID, FVchGroup FROM AIS_FAAlter WHERE Fmode = {Fmode}
OPEN curMode
FETCH NEXT FROM curMode INTO @ID, @Name, @Exp, @Acct, @Grp
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @AcctID = 0
    IF ISNULL(@Acct, '') <> '' AND ISNULL(@Acct, '') <> '0'
        SELECT @AcctID = ISNULL(FZ8InterID, 0) FROM AIS_GLAcct WHERE FAcctID = @Acct
    SET @GrpID = 0
    SELECT @GrpID = ISNULL(FZ8InterID, 0) FROM AIS_GLVchGroup WHERE Fgroup = @Grp
    INSERT INTO t_FAAlterMode (FID, FNumber, FShortNumber, FName, FLevel, FParentId, FDetail, FMode, FAcctID, FDetailID, FVchGroupID, FExplanation)
    VALUES (@ID, {FNumber} + RIGHT('000' + CAST(@N AS varchar), 3), RIGHT('000' + CAST(@N AS varchar), 3), @Name, 2, {FParentId}, 1, {FMode}, @AcctID, 0, @GrpID, @Exp)
    SET @N = @N + 1
    FETCH NEXT FROM curMode INTO @ID, @Name, @Exp, @Acct, @Grp
END
CLOSE curMode
DEALLOCATE curMode
)sql";

// The modes of one kind. Each mode's account and voucher group are looked
// up afresh (reset first), so a code that maps nowhere gives 0 and never
// the previous mode's value. Texts pass through VARCHAR(40) variables,
// which cut them to 40 bytes.
QString modesBatch(bool increase) {
    // Source Fmode 0 (increases) gives numbers '001.001', '001.002', ... under parent 997 with
    // target FMode 1. Fmode 1 gives '002.001', ... under 998 with FMode 0. Only increases wrap
    // FExp in ISNULL, so an increase without an explanation stores '' while a decrease keeps NULL.
    // Each mode keeps its source FAlterID as its FID.
    const QString modes = SqlText(SqlBatch(kModes))
                              .raw("FExp", increase ? QStringLiteral("ISNULL(FExp, '')") : QStringLiteral("FExp"))
                              .arg("Fmode", increase ? 0 : 1)
                              .text("FNumber", increase ? QStringLiteral("001.") : QStringLiteral("002."))
                              .arg("FParentId", increase ? 997 : 998)
                              .arg("FMode", increase ? 1 : 0)
                              .str();
    // The clear rides on the increase batch alone, which runs first. Clearing again before the
    // decreases would delete the increases just inserted.
    return increase ? SqlBatch(kClearModes) + modes : modes;
}

// Must run after both mode batches. Its FID is one above the largest FID below 997, and its short
// number follows the increases: after '001.001' to '001.004' it gets '005' and the number
// '001.005'. The account and voucher group are found by name, lowest id first, and are 0 when
// nothing matches. The closing UPDATE maps every source mode whose id is now a target FID to that
// id.
const char *const kFixedMode = R"sql(
DECLARE @FID INT, @Short INT, @AcctID INT, @GrpID INT
SELECT @FID = ISNULL(MAX(FID), 0) + 1 FROM t_FAAlterMode WHERE FID < 997
SELECT @Short = ISNULL(MAX(CONVERT(INTEGER, FShortNumber)), 0) + 1 FROM t_FAAlterMode WHERE FParentId = 997
SET @AcctID = 0
SELECT TOP 1 @AcctID = FAccountID FROM T_Account WHERE FName = '固定资产减值准备' ORDER BY FAccountID
SET @GrpID = 0
SELECT TOP 1 @GrpID = FGroupID FROM t_VoucherGroup WHERE FName = '记' ORDER BY FGroupID
INSERT INTO t_FAAlterMode (FID, FNumber, FShortNumber, FName, FLevel, FParentId, FDetail, FMode, FAcctID, FDetailID, FVchGroupID, FExplanation)
VALUES (@FID, '001.' + RIGHT('000' + CAST(@Short AS varchar), 3), RIGHT('000' + CAST(@Short AS varchar), 3), '在建工程转入', 2, 997, 1, 1, @AcctID, 0, @GrpID, N'在建工程转入固定资产')
UPDATE AIS_FAAlter SET FZ8InterID = FAlterID WHERE FAlterID IN (SELECT FID FROM t_FAAlterMode)
)sql";

// Each source class becomes the target class of its own id.
const char *const kClasses = R"sql(
DELETE FROM t_fagroup WHERE FID > 0 AND FNumber <> '*'
INSERT INTO t_FAGroup (FID, FNumber, FShortNumber, FName, Flevel, FParentID, FDetail, FDefaultUnit, FDefaultLife, FDeprMethodID, FResidueRate, FMustDepr, FNoDepr)
SELECT FGroupID, RIGHT('000' + CAST(FGroupID AS varchar), 3), RIGHT('000' + CAST(FGroupID AS varchar), 3), FGroupName, 1, 0, 1, '', 0, CASE WHEN FDeprMethod = 2 THEN 3 WHEN FDeprMethod = 3 THEN 5 ELSE FDeprMethod END, CAST(FSalvageRate AS DECIMAL(23,10)) / 10000, 0, 0 FROM AIS_FAGroup
UPDATE AIS_FAGroup SET FZ8InterID = FGroupID
)sql";

// Each distinct non-empty card location becomes one top-level location, numbered '001', '002', ...
// in cursor order. Names pass through VARCHAR(40), so longer ones are cut.
const char *const kLocations = R"sql(
DELETE FROM t_FALocation WHERE FID > 0 AND FNumber <> '*'
DECLARE @Name VARCHAR(40), @N INT
SET @N = 1
DECLARE curLoc CURSOR FOR SELECT DISTINCT FLocation FROM AIS_FACard WHERE LEN(FLocation) > 0
OPEN curLoc
FETCH NEXT FROM curLoc INTO @Name
WHILE @@FETCH_STATUS = 0
BEGIN
    INSERT INTO t_FALocation (FNumber, FShortNumber, FName, FLevel, FDetail, FParentID)
    VALUES (RIGHT('000' + CAST(@N AS varchar), 3), RIGHT('000' + CAST(@N AS varchar), 3), @Name, 1, 1, 0)
    SET @N = @N + 1
    FETCH NEXT FROM curLoc INTO @Name
END
CLOSE curLoc
DEALLOCATE curLoc
)sql";

// The count entry of one kind; a count that cannot be read gives none.
void countEntry(StepKit &kit, const QString &sql, const QString &project, const QString &text) {
    QVariant count;
    try {
        // A failure of the count query is swallowed; the count only adds a log entry and the step
        // goes on.
        count = kit.scalar(sql);
    } catch (const std::exception &) {
        return;
    }
    // A NULL count writes no entry; otherwise the count follows the text, logged at level 0.
    if (count.isNull()) return;
    WriteUpgradeLog(project, text + count.toString(), QString(), 0);
}

}  // namespace

// The increase batch clears the old modes, the decreases follow, and only then can the fixed mode
// take the next number and map the source modes. A failed batch, or a progress report (1 to 5)
// that finds the run cancelled, returns 2; reaching the end returns 0.
int clsEboFa::UpgradeFABaseData(StepKit &kit) {
    if (!sendBatch(kit, modesBatch(true), QStringLiteral("升级【固定资产-基础资料-变动方式类别-增加方式】时出错：")))
        return 2;
    if (FaProgressThenCancelled(kit, 1)) return 2;
    if (!sendBatch(kit, modesBatch(false), QStringLiteral("升级【固定资产-基础资料-变动方式类别-减少方式】时出错：")))
        return 2;
    if (FaProgressThenCancelled(kit, 2)) return 2;
    if (!sendBatch(kit, SqlBatch(kFixedMode),
                   QStringLiteral("升级【固定资产-基础资料-变动方式类别-在建工程转入】时出错：")))
        return 2;
    // Counted after the fixed mode so that mode is included; only target modes with an FID above 0
    // count.
    countEntry(kit,
               QStringLiteral("SELECT COUNT(*) FROM t_FAAlterMode m LEFT JOIN AIS_FAAlter a ON a.FZ8InterID = m.FID "
                              "WHERE m.FID > 0"),
               QStringLiteral("固定资产变动方式类别"), QStringLiteral("升级变动方式类别成功数目："));
    if (FaProgressThenCancelled(kit, 3)) return 2;
    // Classes keep their source id as FID and, padded, as their number: 7 gives '007'. Method 2
    // becomes 3 and 3 becomes 5, other methods pass unchanged, and a salvage rate of 500 becomes
    // 0.05.
    if (!sendBatch(kit, SqlBatch(kClasses), QStringLiteral("升级【固定资产-基础资料-卡片类别】时出错："))) return 2;
    // The inner join with T_FaDeprMethod leaves out any class whose mapped method has no row
    // there.
    countEntry(kit,
               QStringLiteral("SELECT COUNT(*) FROM t_fagroup g LEFT JOIN AIS_FAGroup a ON a.FZ8InterID = g.FID "
                              "INNER JOIN T_FaDeprMethod d ON d.FID = g.FDeprMethodID WHERE g.FID > 0"),
               QStringLiteral("固定资产卡片类别"), QStringLiteral("升级卡片类别成功数目："));
    if (FaProgressThenCancelled(kit, 4)) return 2;
    if (!sendBatch(kit, SqlBatch(kLocations), QStringLiteral("升级【固定资产-基础资料-存放地点】时出错："))) return 2;
    countEntry(kit, QStringLiteral("SELECT COUNT(*) FROM t_FALocation WHERE FID > 0"),
               QStringLiteral("固定资产存放地点"), QStringLiteral("升级存放地点成功数目："));
    if (FaProgressThenCancelled(kit, 5)) return 2;
    return 0;
}
