// Opens of the target's data file or its log that the system refuses (too
// many open files), one at every count from account creation's first
// option row on: a run that fails tells the cause and the file in its
// failure entries.
#include "UpgradeRunFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include <QFile>

#include "kit/SystemCallFaults.h"
#include "server/FaultInjection.h"

namespace {

class FileOpenFaultTest : public UpgradeRunFixture {
protected:
    void TearDown() override {
        server::ResetFaults();
        syscall_faults::Reset();
        UpgradeRunFixture::TearDown();
    }

    // The check and the upgrade with the open of `file` after `passing`
    // opens refused, counted from the first write of the new set's options
    // (the file is there from then on).
    RunOutcome runRefusingOpen(const QString &file, int passing) {
        bool armed = false;
        server::FailStatementWhen(
            [&armed, file, passing](std::string_view sql) {
                if (armed || !server::WritesTable(sql, "t_SystemProfile")) return false;
                armed = true;
                syscall_faults::FailOpens(QFile::encodeName(file).toStdString(), EMFILE, 1, passing);
                return false;
            },
            50000);
        const RunOutcome outcome = checkAndUpgrade();
        server::ResetFaults();
        return outcome;
    }

    std::string log() const { return lines.join(QLatin1Char('\n')).toStdString(); }
};

TEST_F(FileOpenFaultTest, EveryFailureNamesTheFileAndTheCause) {
    const QString dataFile = server.dbFolder() + QStringLiteral("/") + kTarget + QStringLiteral("_Data.mdf");
    const QString cause = QStringLiteral("操作系统错误 4(打开的文件过多，系统无法打开文件。)");
    const char *limitText = std::getenv("PNW_OPEN_SWEEP_LIMIT");
    const int limit = limitText ? std::max(1, std::atoi(limitText)) : 12;
    for (const QString &side : {QString(), QStringLiteral("-wal")}) {
        const QString file = dataFile + side;
        for (int passing = 0; passing < limit; ++passing) {
            SCOPED_TRACE((file + QStringLiteral(" after ") + QString::number(passing)).toStdString());
            useSample(QStringLiteral("standard"));
            const RunOutcome outcome = runRefusingOpen(file, passing);
            const int failed = syscall_faults::Reset();
            const QStringList errors = lines.filter(QStringLiteral("错误\t"));
            if (outcome != RunOutcome::Passed) {
                ASSERT_FALSE(errors.isEmpty()) << log();
                for (const QString &line : errors) {
                    if (!line.contains(QStringLiteral("无法打开物理文件"))) continue;
                    EXPECT_TRUE(line.contains(QStringLiteral("无法打开物理文件 \"") + dataFile + QLatin1Char('"')))
                        << line.toStdString();
                    EXPECT_TRUE(line.contains(cause)) << line.toStdString();
                }
                EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const QString &line) {
                    return line.contains(cause);
                })) << log();
            }
            if (server.databaseExists(kTarget))
                dropTarget();
            else
                server.run(QStringLiteral("AcctCtl"), QStringLiteral("DELETE FROM t_ad_xrAccount_gl"));
            lines.clear();
            if (failed == 0) break;  // no open that late
        }
    }
}

}  // namespace
