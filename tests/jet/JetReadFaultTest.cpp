// A read the system fails (a disk error, a share gone) is told as a read
// error with the system's errno, wherever it comes: never as damage in the
// file, never as a table marked damaged. Faults are injected into the
// system calls on a sound file written by our writer.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "JetTestUtil.h"
#include "WornFileFixture.h"
#include "jet/JetError.h"
#include "jet/JetReader.h"
#include "kit/SystemCallFaults.h"

using namespace jet;
using namespace jettest;

namespace {

// Opens the file and reads every row of every table; the error met, if any.
// `rows`, when given, receives every table's rows in order.
std::optional<JetError> readWhole(const std::string &path, std::vector<std::vector<Value>> *rows = nullptr) {
    try {
        JetReader reader(path);
        for (const auto &t : reader.tables()) {
            EXPECT_EQ(t.damage, "") << t.name;
            if (!t.damage.empty()) continue;
            auto cursor = reader.openTable(t.name);
            std::vector<Value> row;
            while (cursor->next(row))
                if (rows) rows->push_back(row);
        }
    } catch (const JetError &e) {
        return e;
    }
    return std::nullopt;
}

}  // namespace

TEST(JetReadFault, AReadTheSystemFailsIsAReadErrorWhereverItComes) {
    ScratchDir dir;
    const std::string worn = dir.file("worn.ais");
    writeWornFile(worn);
    ASSERT_FALSE(readWhole(worn).has_value());
    // The nth read of the file fails, and every one after it: from the
    // header to the last row of the last table.
    int reads = 0;
    for (;; ++reads) {
        SCOPED_TRACE("reads passing: " + std::to_string(reads));
        syscall_faults::FailReads(worn, EIO, reads);
        const std::optional<JetError> error = readWhole(worn);
        const int failed = syscall_faults::Reset();
        if (failed == 0) {
            EXPECT_FALSE(error.has_value()) << error->what();
            break;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->number(), kErrRead) << error->what();
        EXPECT_EQ(error->osError(), EIO) << error->what();
        ASSERT_LT(reads, 10000);
    }
    EXPECT_GT(reads, 10);
}

TEST(JetReadFault, AFileThatMayNotBeOpenedSaysWhy) {
    ScratchDir dir;
    const std::string worn = dir.file("worn.ais");
    writeWornFile(worn);
    for (int err : {EACCES, EMFILE}) {
        syscall_faults::FailOpens(worn, err);
        const std::optional<JetError> error = readWhole(worn);
        syscall_faults::Reset();
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->number(), kErrOpen) << error->what();
        EXPECT_EQ(error->osError(), err) << error->what();
    }
}

// A read that comes back with nothing read (a file cut short or replaced
// under the reader, a share that cut it short), at each read from the
// header to the last row: the read error it is, never a page of zeros taken
// for rows or for damage. A read interrupted by a signal is made again and
// reads what a clean read does.
TEST(JetReadFault, AReadComingBackShortFailsAndAnInterruptedOneIsMadeAgain) {
    ScratchDir dir;
    const std::string worn = dir.file("worn.ais");
    writeWornFile(worn);
    std::vector<std::vector<Value>> clean;
    ASSERT_FALSE(readWhole(worn, &clean).has_value());
    ASSERT_FALSE(clean.empty());
    for (const bool interrupted : {false, true}) {
        int reads = 0;
        for (;; ++reads) {
            SCOPED_TRACE(std::string(interrupted ? "interrupted" : "short") + " after reads: " + std::to_string(reads));
            if (interrupted)
                syscall_faults::FailReads(worn, EINTR, reads, 1);
            else
                syscall_faults::ShortReads(worn, reads, 1);
            std::vector<std::vector<Value>> rows;
            const std::optional<JetError> error = readWhole(worn, &rows);
            const int failed = syscall_faults::Reset();
            if (failed == 0 || interrupted) {
                EXPECT_FALSE(error.has_value()) << error->what();
                EXPECT_TRUE(rows == clean);
                if (failed == 0) break;
                continue;
            }
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->number(), kErrRead) << error->what();
            EXPECT_EQ(error->osError(), kShortRead) << error->what();
            EXPECT_NE(std::string(error->what()).find(worn), std::string::npos) << error->what();
            ASSERT_LT(reads, 10000);
        }
        EXPECT_GT(reads, 10);
    }
}
