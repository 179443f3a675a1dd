// The wizard's runs while another run holds the installation (here another
// process holding the lock file, as a run of any user does): each is refused
// at once, the operator is told why, and neither a log nor an account set is
// made.
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// A run that has just taken the lock writes its description a moment later:
// a run refused in that moment still names it.
TEST_F(InstallationHeldTest, ARunRefusedAsTheHolderStartsNamesTheHolder) {
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {InstallationLock::path(), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("sleep 0.2; printf 'upgraderun\\n%s\\nother\\n2026-12-14T05:00:00\\n' $$ > '") +
                      InstallationLock::path() + QStringLiteral("'; sleep 60")});
    ASSERT_TRUE(holder.waitForStarted(10000));
    // Held elsewhere, seen without reading the description.
    const int fd = ::open(QFile::encodeName(InstallationLock::path()).constData(), O_RDONLY | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    bool heldElsewhere = false;
    for (int k = 0; k < 500 && !heldElsewhere; ++k) {
        heldElsewhere = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!heldElsewhere) {
            ::flock(fd, LOCK_UN);
            QThread::msleep(5);
        }
    }
    ::close(fd);
    ASSERT_TRUE(heldElsewhere);
    const InstallationLock lock;
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(lock.refusal().startsWith(QStringLiteral("另一个升级正在这个安装上运行（程序 upgraderun，进程号 ")))
        << lock.refusal().toStdString();
    EXPECT_TRUE(lock.refusal().contains(QStringLiteral("用户 other"))) << lock.refusal().toStdString();
    holder.kill();
    holder.waitForFinished();
}
