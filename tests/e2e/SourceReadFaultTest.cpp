// Reads of the source that come back short (a file cut short or replaced
// under the reader, a share that cut a read short) or that a signal
// interrupted, over the data check and the upgrade run of the mini sample.
// A short read fails the run naming the source file and the read, never
// as damage: no page of zeros is ever staged as rows of NULLs. An
// interrupted read is made again: the run converts exactly what the clean
// run does.
#include "UpgradeRunFixture.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <QFile>

#include "kit/SystemCallFaults.h"

namespace {

class SourceReadFaultTest : public UpgradeRunFixture {
protected:
    void TearDown() override {
        syscall_faults::Reset();
        UpgradeRunFixture::TearDown();
    }

    std::string log() const { return lines.join(QLatin1Char('\n')).toStdString(); }
    QStringList errors() const { return lines.filter(QStringLiteral("错误\t")); }
    void startAfresh() {
        if (server.databaseExists(kTarget))
            dropTarget();
        else
            server.run(QStringLiteral("AcctCtl"), QStringLiteral("DELETE FROM t_ad_xrAccount_gl"));
        lines.clear();
    }
};

// One read of the source after `passing` others, counted from the run's
// start or from the staging's first table, comes back short or interrupted.
struct Point {
    bool atStaging;
    int passing;
};

TEST_F(SourceReadFaultTest, AShortReadFailsNamingTheReadAndAnInterruptedOneIsMadeAgain) {
    const char *sampleText = std::getenv("PNW_READ_SWEEP_SAMPLE");
    const QString ais = copySample(sampleText ? QString::fromLatin1(sampleText) : QStringLiteral("mini"), true);
    const std::string file = QFile::encodeName(ais).toStdString();
    useSource(ais);
    ASSERT_EQ(checkAndUpgrade(), RunOutcome::Passed) << log();
    const TargetContents clean = targetContents();
    startAfresh();
    // The source's reads over a whole run, as the runs below make them.
    syscall_faults::FailReads(file, EIO, 1 << 30, 1);
    ASSERT_EQ(checkAndUpgrade(), RunOutcome::Passed) << log();
    const int reads = syscall_faults::Calls();
    syscall_faults::Reset();
    ASSERT_GT(reads, 0);
    EXPECT_EQ(differences(clean, targetContents()), QStringList());
    startAfresh();

    // Arms the fault at the staging's first table (the bar moves past its
    // start), or at once.
    std::optional<Point> armAtStaging;
    std::function<void()> arm;
    QObject::connect(bar, &ProgressBar::propertyChanged, bar, [&](const QString &) {
        if (armAtStaging && label->text() == QStringLiteral("正在创建临时表...") && bar->Value() > 5) {
            armAtStaging.reset();
            arm();
        }
    });

    const char *stepText = std::getenv("PNW_READ_SWEEP_STEP");
    const int step = stepText ? std::max(1, std::atoi(stepText)) : std::max(1, reads / 12);
    std::vector<Point> points;
    for (int passing = 0; passing < reads; passing += step) points.push_back({false, passing});
    // Every one of the first tables' reads.
    for (int passing = 0; passing < (stepText ? 0 : 24); ++passing) points.push_back({true, passing});
    for (const bool interrupted : {false, true}) {
        for (const Point &point : points) {
            // Interrupted reads at every other point.
            if (interrupted && (point.passing / std::max(1, point.atStaging ? 1 : step)) % 2) continue;
            SCOPED_TRACE(std::string(interrupted ? "interrupted" : "short") + " read of the source after " +
                         std::to_string(point.passing) +
                         (point.atStaging ? " from the staging's first table" : " of " + std::to_string(reads)));
            arm = [&file, point, interrupted] {
                if (interrupted)
                    syscall_faults::FailReads(file, EINTR, point.passing, 1);
                else
                    syscall_faults::ShortReads(file, point.passing, 1);
            };
            if (point.atStaging)
                armAtStaging = point;
            else
                arm();
            const RunOutcome outcome = checkAndUpgrade();
            armAtStaging.reset();
            const int failed = syscall_faults::Reset();
            if (outcome == RunOutcome::Passed || interrupted) {
                EXPECT_EQ(outcome, RunOutcome::Passed) << log();
                EXPECT_EQ(differences(clean, targetContents()), QStringList()) << log();
            } else {
                EXPECT_EQ(failed, 1);
                const QStringList all = errors();
                EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&ais](const QString &line) {
                    return line.contains(QStringLiteral("读取源账套文件时出错（未能完整读取）")) && line.contains(ais);
                })) << log();
                EXPECT_FALSE(log().find("已损坏") != std::string::npos) << log();
            }
            startAfresh();
        }
    }
}

}  // namespace
