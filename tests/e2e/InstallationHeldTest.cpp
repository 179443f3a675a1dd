// The wizard's runs while another run holds the installation (here another
// process holding the lock file, as a run of any user does): each is refused
// at once, the operator is told why, and neither a log nor an account set is
// made.
#include <QProcess>
#include <QThread>

#include "UpgradeRunFixture.h"

#include "foundation/Globals.h"
#include "foundation/InstallationLock.h"
#include "wizard/UpgradeRuns.h"

class InstallationHeldTest : public UpgradeRunFixture {};

TEST_F(InstallationHeldTest, TheWizardsRunsAreRefusedWhileAnotherRunHoldsTheInstallation) {
    useSample(QStringLiteral("mini"));
    QProcess holder;
    holder.start(QStringLiteral("flock"), {InstallationLock::path(), QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted(10000));
    bool heldElsewhere = false;
    for (int k = 0; k < 500 && !heldElsewhere; ++k) {
        heldElsewhere = !InstallationLock().held();
        if (!heldElsewhere) QThread::msleep(10);
    }
    ASSERT_TRUE(heldElsewhere);

    const QString refusal = QStringLiteral("另一个升级正在这个安装上运行，请等它结束后再开始。");
    g_WizardStep = 2;
    EXPECT_EQ(RunDataCheck(bar, label), RunOutcome::Failed);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().prompt, refusal);
    g_WizardStep = 3;
    UpgradeBars bars;
    bars.fill(bar);
    EXPECT_EQ(RunUpgrade(bars, label), RunOutcome::Failed);
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().prompt, refusal);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(server.databaseExists(kTarget));
    EXPECT_EQ(server.value(QStringLiteral("AcctCtl"), QStringLiteral("SELECT COUNT(*) FROM AIS_UpgradeLog_Main")),
              QStringLiteral("0"));
    holder.kill();
    holder.waitForFinished();
}
