// Writes of the target's log file that the system refuses during the
// upgrade run: a full disk while a phase writes back which target record a
// staged row became, and one refused write at every so many writes of a
// whole run. A run never succeeds with a target other than a clean run's:
// it fails (the wizard and the runner then delete the set), its failure
// entries carrying the cause.
#include "UpgradeRunFixture.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "kit/SystemCallFaults.h"
#include "server/FaultInjection.h"

namespace {

bool contains(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

class LogWriteFaultTest : public UpgradeRunFixture {
protected:
    void TearDown() override {
        server::ResetFaults();
        syscall_faults::Reset();
        UpgradeRunFixture::TearDown();
    }

    // The target's log file (SQLite's write-ahead log of its data file).
    std::string logFile() const {
        return server
                   .value(QStringLiteral("master"), QStringLiteral("select filename from sysdatabases where name = '") +
                                                        kTarget + QLatin1Char('\''))
                   .toStdString() +
               "-wal";
    }

    // The server's statement seam only watches (it fails nothing itself):
    // the first statement pick chooses arms the fault on the log, whose next
    // write is that statement's commit.
    void armAtStatement(const std::function<bool(std::string_view)> &pick, int err) {
        const std::string log = logFile();
        server::FailStatementWhen(
            [this, pick, err, log](std::string_view sql) {
                if (armed || !pick(sql)) return false;
                armed = true;
                syscall_faults::FailWrites(log, err, 0, 1);
                return false;
            },
            50000);
    }

    // Whether an error entry holds every part.
    bool told(std::initializer_list<QString> parts) const {
        return std::any_of(lines.begin(), lines.end(), [&parts](const QString &line) {
            return line.startsWith(QStringLiteral("错误\t")) &&
                   std::all_of(parts.begin(), parts.end(), [&line](const QString &p) { return line.contains(p); });
        });
    }

    std::string log() const { return lines.join(QLatin1Char('\n')).toStdString(); }

    bool armed = false;
};

// The staged table whose mapping write-back meets the full disk.
struct WriteBack {
    const char *table;
};

void PrintTo(const WriteBack &w, std::ostream *os) { *os << w.table; }

const WriteBack kWriteBacks[] = {
    {"AIS_SysUsers"}, {"AIS_GLCy"},   {"AIS_GLVchGroup"}, {"AIS_GLExp"},
    {"AIS_GLSettle"}, {"AIS_GLUnit"}, {"AIS_GLAcct"},     {"AIS_GLVchTemplate"},
};

class WriteBackFaultTest : public LogWriteFaultTest, public ::testing::WithParamInterface<WriteBack> {};

TEST_P(WriteBackFaultTest, ARefusedWriteOfAMappingFailsTheRunNamingTheFullDisk) {
    const QString table = QString::fromLatin1(GetParam().table);
    useSample(QStringLiteral("standard"));
    const RunOutcome outcome = checkAndUpgrade([&] {
        armAtStatement(
            [&table](std::string_view sql) {
                return server::WritesTable(sql, table.toStdString()) && contains(sql, "update") &&
                       contains(sql, "FZ8InterID");
            },
            ENOSPC);
    });
    ASSERT_TRUE(armed) << "no write-back of " << table.toStdString() << "\n" << log();
    ASSERT_EQ(syscall_faults::Failed(), 1) << log();
    EXPECT_EQ(outcome, RunOutcome::Failed) << log();
    EXPECT_TRUE(told({table, QStringLiteral("'PRIMARY' 文件组已满")})) << log();
}

std::string tableName(const ::testing::TestParamInfo<WriteBack> &info) { return info.param.table; }

INSTANTIATE_TEST_SUITE_P(Mappings, WriteBackFaultTest, ::testing::ValuesIn(kWriteBacks), tableName);

// One write of the log refused for a full disk, at every so many writes of
// the upgrade run of the mini sample (PNW_WRITE_SWEEP_STEP=1 sweeps every
// one): the run fails, or it converts exactly what the clean run does.
TEST_F(LogWriteFaultTest, NoRefusedWriteEndsInSuccessWithAnotherTarget) {
    useSample(QStringLiteral("mini"));
    ASSERT_EQ(checkAndUpgrade([&] { syscall_faults::FailWrites(logFile(), ENOSPC, 1 << 30, 1); }), RunOutcome::Passed)
        << log();
    const int writes = syscall_faults::Calls();
    syscall_faults::Reset();
    ASSERT_GT(writes, 0);
    const TargetContents clean = targetContents();
    dropTarget();
    lines.clear();
    const char *stepText = std::getenv("PNW_WRITE_SWEEP_STEP");
    const int step = stepText ? std::max(1, std::atoi(stepText)) : std::max(1, writes / 8);
    for (int passing = 0; passing < writes; passing += step) {
        SCOPED_TRACE("the write after " + std::to_string(passing) + " of " + std::to_string(writes));
        const RunOutcome outcome = checkAndUpgrade([&] { syscall_faults::FailWrites(logFile(), ENOSPC, passing, 1); });
        EXPECT_EQ(syscall_faults::Reset(), 1);
        if (outcome == RunOutcome::Passed) {
            EXPECT_EQ(differences(clean, targetContents()), QStringList()) << log();
        } else {
            EXPECT_EQ(outcome, RunOutcome::Failed) << log();
            EXPECT_TRUE(told({QStringLiteral("'PRIMARY' 文件组已满")})) << log();
        }
        dropTarget();
        lines.clear();
    }
}

}  // namespace
