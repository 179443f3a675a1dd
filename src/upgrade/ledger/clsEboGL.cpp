#include "upgrade/ledger/clsEboGL.h"

#include <QDate>
#include <QPair>
#include <QVariant>

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwDictionary.h"
#include "platform/PnwError.h"
#include "platform/PnwList.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/ledger/LedgerSql.h"

namespace {

// The work tables a run may leave behind when it stops early.
const char *const kDropMultItem =
    R"sql( IF EXISTS(SELECT [NAME] FROM SysObjects WHERE [NAME] = 'Tmp_Mult_Item' AND [TYPE] = 'U') 
 DROP TABLE Tmp_Mult_Item )sql";

// Raises with the table and the server's cause when one stays: it would
// stay in the new set.
void dropWorkTables(StepKit &kit) {
    const QPair<QString, QString> drops[] = {
        {QStringLiteral("Tmp_Mult_Item"), SqlBatch(kDropMultItem)},
        {QStringLiteral("AIS_TempMultiItemAmtBal"), ledger::dropIfExists(QStringLiteral("AIS_TempMultiItemAmtBal"))},
    };
    for (const auto &[table, sql] : drops) {
        QString error;
        if (!kit.execute(sql, error))
            throw PnwError(-1, QStringLiteral("clsEboGL.UpgradeData"),
                           QStringLiteral("删除临时表") + table + QStringLiteral("时发生错误：") + error);
    }
}

}  // namespace

bool clsEboGL::ReadBalanceOnly() {
    // The ledger takes only 1, compared as a number (a text "1" too), as
    // balances only; any other value, or no settings record, is all data.
    const std::optional<QVariant> option = StepKit::UpgradeOption();
    bool ok = false;
    return option && option->toDouble(&ok) == 1 && ok;
}

int clsEboGL::CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    (void)PoBar, (void)LblObject;
    StepKit kit(nullptr, nullptr, SQLConnectString);
    BalanceOnly = ReadBalanceOnly();
    bool warned = false;
    int state = CheckAccountPeriod(kit, warned) ? 0 : 2;
    if (state == 0 && !CheckQtyAccountPeriod(kit, warned)) state = 2;
    if (state == 0 && !CheckGLTrans(kit, warned)) state = 2;
    if (state == 0 && !CheckRateAdjust(kit, warned)) state = 2;
    if (!BalanceOnly) {
        // Reloaded whatever the state: only a start value of 0 asks for it.
        if (g_StdVoucherGroupID == 0) ledger::loadStandardVoucherGroup(kit);
        if (state == 0 && !CheckVoucherTemplateGroup(kit, warned)) state = 2;
        if (state == 0 && !CheckAutoTransferGroup(kit, warned)) state = 2;
        if (state == 0 && !CheckVoucherGroup(kit, warned)) state = 2;
        if (state == 0 && !CheckVoucherTotals(kit, warned)) state = 2;
        if (state == 0 && !CheckVoucherRates(kit, warned)) state = 2;
        if (state == 0 && !CheckVoucherQuantities(kit, warned)) state = 2;
        if (state == 0 && !CheckVoucherItemBalances(kit, warned)) state = 2;
        if (state == 0 && !CheckVoucherBalance(kit, warned)) state = 2;
        if (state == 0 && !CheckParentAccountEntries(kit, warned)) state = 2;
    }
    if (state == 2) return 2;
    return warned ? 1 : 0;
}

std::span<const PhaseRow<clsEboGL>> clsEboGL::Phases() {
    static const PhaseRow<clsEboGL> phases[] = {
        {"升级模式凭证...", "模式凭证", 5, kAllDataRun, &clsEboGL::UpgradeVoucherTemplate},
        {"升级自动转账凭证...", "自动转账", 10, kAllDataRun, &clsEboGL::UpgradeAutoTransfer},
        {"升级凭证...", "凭证", 20, kEveryRun, &clsEboGL::UpgradeVoucher},
        {"升级科目余额表...", "科目余额", 25, kEveryRun, &clsEboGL::UpgradeGLBalance},
        {"升级损益类科目实际发生额...", "损益类科目实际发生额", 50, kAllDataRun, &clsEboGL::UpgradeProfitAndLoss},
        {"升级期末调汇记录...", "期末调汇", 80, kAllDataRun, &clsEboGL::UpgradeExRateAdjustment},
        {"升级往来业务...", "往来业务", 100, kAllDataRun, &clsEboGL::UpgradeTransaction},
    };
    return phases;
}

int clsEboGL::UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    StepKit kit(PoBar, LblObject, SQLConnectString);
    try {
        kit.caption(QStringLiteral("开始升级账务资料..."));
        kit.progress(5);
        BalanceOnly = ReadBalanceOnly();

        // Every phase of the mode shows its caption, also when an earlier
        // failure skips it; only a phase that ran moves the bar.
        PhaseRoute route;
        route.mode = BalanceOnly ? kBalancesOnlyRun : kAllDataRun;
        route.captionWhenSkipped = true;
        kit.runPhases(Phases(), *this, route);
        dropWorkTables(kit);
        kit.caption(QString());
        kit.progress(100);
        return kit.result();
    } catch (const std::exception &e) {
        // A failure of the driver itself is told and leaves no work table.
        LogRaised(GetStepName(4), e);
        try {
            dropWorkTables(kit);
        } catch (const std::exception &) {
            // The run ends failed already.
        }
        kit.caption(QString());
        return 2;
    }
}
