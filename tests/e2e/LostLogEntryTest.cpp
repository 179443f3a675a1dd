// Writes of the log database (AcctCtl) that its disk refuses: an entry the
// log cannot keep is named in the box and handed to the receiver of lost
// entries, and a failing run's deletion that cannot remove the set's
// registry row in AcctCtl says so instead of reporting the set deleted.
#include "UpgradeRunFixture.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "accounts/CXRAc.h"
#include "foundation/UpgradeLog.h"
#include "kit/SystemCallFaults.h"
#include "server/FaultInjection.h"

namespace {

// Whether a step names the table without writing it.
bool reads(std::string_view sql, std::string_view table) {
    return sql.find(table) != std::string_view::npos && !server::WritesTable(sql, table);
}

class LostLogEntryTest : public UpgradeRunFixture {
protected:
    void SetUp() override {
        UpgradeRunFixture::SetUp();
        previousLost = SetLostUpgradeLogSink([this](const UpgradeLogLine &line) {
            lost << line.status + QLatin1Char('\t') + line.project + QLatin1Char('\t') + line.description;
        });
    }
    void TearDown() override {
        server::ResetFaults();
        syscall_faults::Reset();
        SetLostUpgradeLogSink(previousLost);
        UpgradeRunFixture::TearDown();
    }

    // The log database's log (SQLite's write-ahead log of AcctCtl).
    std::string logDatabaseLog() const {
        return server
                   .value(QStringLiteral("master"),
                          QStringLiteral("select filename from sysdatabases where name = 'AcctCtl'"))
                   .toStdString() +
               "-wal";
    }

    // Whether a message box holds every part.
    bool boxed(std::initializer_list<QString> parts) const {
        return std::any_of(messages.requests().begin(), messages.requests().end(), [&parts](const auto &request) {
            return std::all_of(parts.begin(), parts.end(),
                               [&request](const QString &p) { return request.prompt.contains(p); });
        });
    }

    std::string told() const {
        QStringList all = lines;
        for (const auto &request : messages.requests()) all << QStringLiteral("box: ") + request.prompt;
        return all.join(QLatin1Char('\n')).toStdString();
    }

    QStringList lost;
    UpgradeLogSink previousLost;
};

// The disk refuses the write of the operators' password warning (the next
// write of the log database after the check reads the user groups).
TEST_F(LostLogEntryTest, AWarningTheLogCannotWriteIsNamedInTheBoxAndHandedOn) {
    useSample(QStringLiteral("standard"));
    const std::string log = logDatabaseLog();
    bool armed = false;
    server::FailStatementWhen(
        [&](std::string_view sql) {
            if (armed || !reads(sql, "AIS_GLUserGroup") || !reads(sql, "AIS_SysUsers")) return false;
            armed = true;
            syscall_faults::FailWrites(log, ENOSPC, 0, 1);
            return false;
        },
        50000);
    checkAndUpgrade();
    ASSERT_TRUE(armed) << told();
    ASSERT_EQ(syscall_faults::Failed(), 1) << told();
    const QString warning = QStringLiteral("升级后需要重新设置操作员密码。");
    EXPECT_TRUE(boxed({QStringLiteral("写入日志出现错误。原因可能是："), QStringLiteral("'PRIMARY' 文件组已满"),
                       QStringLiteral("用户组及用户设置"), QStringLiteral("警告"), warning}))
        << told();
    ASSERT_EQ(lost.size(), 1) << told();
    EXPECT_TRUE(lost.at(0).startsWith(QStringLiteral("警告\t用户组及用户设置\t") + warning))
        << lost.at(0).toStdString();
}

// The log database's disk is full from the upgrade run on, and the run
// fails: its error entries are handed on as lost, and the deletion of the
// set, which cannot remove its registry row, says so and is no success.
TEST_F(LostLogEntryTest, ADeletionThatLeavesTheRegistryRowSaysSo) {
    useSample(QStringLiteral("mini"));
    const RunOutcome outcome = checkAndUpgrade([&] {
        syscall_faults::FailWrites(logDatabaseLog(), ENOSPC);
        server::FailStatementWhen([](std::string_view sql) { return server::WritesTable(sql, "t_Voucher"); }, 1205);
    });
    EXPECT_EQ(outcome, RunOutcome::Failed) << told();
    EXPECT_TRUE(std::any_of(lost.begin(), lost.end(), [](const QString &l) {
        return l.startsWith(QStringLiteral("错误\t"));
    })) << lost.join(QLatin1Char('\n')).toStdString();

    const bool deleted = ServerAdmin()->DeleteAcct(kTarget);
    const QStringList registry = registryRows();
    syscall_faults::Reset();
    EXPECT_FALSE(ServerAdmin()->ExistAcct(kTarget));
    if (registry.contains(kTarget)) {
        EXPECT_FALSE(deleted);
        EXPECT_TRUE(boxed({QStringLiteral("创建的数据库删除不成功，请手动删除。"), QStringLiteral("t_ad_xrAccount_gl"),
                           kTarget, QStringLiteral("'PRIMARY' 文件组已满")}))
            << told();
        EXPECT_EQ(server.run(QStringLiteral("AcctCtl"),
                             QStringLiteral("DELETE FROM t_ad_xrAccount_gl WHERE FAcctNumber = '") + kTarget +
                                 QLatin1Char('\'')),
                  QString());
    } else {
        EXPECT_TRUE(deleted);
    }
}

}  // namespace
