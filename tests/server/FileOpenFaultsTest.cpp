// A database file, or its log, that the system refuses once to open for
// writing (too many open files) fails the connection with the system's
// cause and the data file, never as a database that is read-only.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/SystemCallFaults.h"
#include "kit/TestServer.h"
#include "server/SqlError.h"

namespace {

namespace fs = std::filesystem;

TEST(FileOpenFaults, ARefusedOpenForWritingIsToldWithItsCause) {
    for (const std::string side : {"", "-wal"}) {
        SCOPED_TRACE("test.mdf" + side);
        TestServer fx;
        ASSERT_TRUE(fx.connect()->execute("create table t(k int) insert into t values (1)").ok());
        // A new instance holds no connection: the next one opens the files.
        fx.instance.reset();
        server::Instance::release(fx.folder());
        fx.instance = server::Instance::open(fx.folder());
        std::unique_ptr<server::Session> holder;  // keeps the log in place
        if (!side.empty()) holder = fx.connect();
        const std::string file = (fs::path(fx.folder()) / "test.mdf").string();
        syscall_faults::FailOpens(file + side, EMFILE, 1);
        std::string told = "written";
        try {
            const server::BatchResult r = fx.connect()->execute("insert into t values (2)");
            if (!r.ok()) told = r.errors.front().text();
        } catch (const server::SqlError &e) {
            told = e.text();
        }
        EXPECT_EQ(syscall_faults::Reset(), 1);
        EXPECT_NE(told.find("无法打开物理文件"), std::string::npos) << told;
        EXPECT_NE(told.find("test.mdf\""), std::string::npos) << told;
        EXPECT_NE(told.find("操作系统错误 4(打开的文件过多，系统无法打开文件。)"), std::string::npos) << told;
    }
}

}  // namespace
