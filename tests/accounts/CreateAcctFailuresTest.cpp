/*
 * Tests how account creation fails when a precondition does not hold, without restoring anything.
 * The preconditions are an empty settings list, a low installed version, a bad login, a clashing
 * database name, a missing account-type list, an unwritable workgroup folder and a lock on master.
 * Each run goes through the fixture's runCreation, which returns 2 here. Each test then reads the
 * upgrade log through logRows and compares it with rows built by entry. Tests also check that the
 * registry stays empty and that no A01 database remains, while AcctCtl survives.
 */
#include <functional>

#include <QCryptographicHash>
#include <QFile>

#include "kit/CreateAcctFixture.h"
#include "foundation/Globals.h"
#include "platform/ado/Connection.h"

namespace {

const QString kError = QStringLiteral("错误");
const QString kProject = QStringLiteral("创建目标账套");

// Builds a row as logRows returns it: error kind, project and description, tab-separated;
// entry("x") gives kError, a tab, kProject, a tab, then "x".
QString entry(const QString &description) {
    return kError + QLatin1Char('\t') + kProject + QLatin1Char('\t') + description;
}

}  // namespace

class CreateAcctFailures : public CreateAcctFixture {};

TEST_F(CreateAcctFailures, AnEmptySettingsListIsLogged) {
    // A marker value: the creation must stop before it sets the target connection string, so the
    // marker is still there afterwards.
    g_TargetConnectString = QStringLiteral("kept");
    EXPECT_EQ(runCreation(), 2);
    EXPECT_EQ(logRows(), QStringList{entry(QStringLiteral("发生错误：未取到升级设置数据，请检查升级设置是否正确。"))});
    EXPECT_EQ(g_TargetConnectString, QStringLiteral("kept"));
    // The bar never moves, since the failure comes before any progress is reported.
    EXPECT_EQ(bar->Value(), 0);
}

TEST_F(CreateAcctFailures, StopsBeforeAnythingIsRestored) {
    struct Case {
        const char *what;
        std::function<void(AccountsServer &)> arrange;
        QString acctNum;
        QString description;  // the logged description after the phase
        int messagesShown;
    };
    // Every described case logs this phase prefix before its own text.
    const QString phase = QStringLiteral("检查数据库和VEQ版本信息发生错误：");
    const QString typesFile = server.commonFolder() + QStringLiteral("SqlSrv/CreateDB.lst");
    const Case cases[] = {
        {"installed version below the minimum", [](AccountsServer &) { g_InstalledVersion = QStringLiteral("12.9"); },
         QStringLiteral("A01"), phase + QStringLiteral("你当前的专业版版本低于13.0，请升级到13.0或以上版本后再升级。"),
         0},
        {"failed login", [](AccountsServer &) { g_ServerPassword = QStringLiteral("wrong"); }, QStringLiteral("A01"),
         QString(), 1},
        {"number of a database outside the registry",
         [](AccountsServer &s) { s.run(QStringLiteral("master"), QStringLiteral("CREATE DATABASE A01")); },
         QStringLiteral("A01"),
         phase + QStringLiteral("数据库服务器上已经有名为A01的数据库，不能用它的名字作账套号。请换一个账套号。"), 0},
        {"number of the account-control database", [](AccountsServer &) {}, QStringLiteral("AcctCtl"),
         phase + QStringLiteral("数据库服务器上已经有名为AcctCtl的数据库，不能用它的名字作账套号。请换一个账套号。"),
         0},
        // Last: the list stays removed.
        {"no account type", [&typesFile](AccountsServer &) { QFile::remove(typesFile); }, QStringLiteral("A01"),
         phase + QStringLiteral("无法读取可供使用的账套类型，请检查") + typesFile + QStringLiteral("是否存在！"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset on each pass so a previous case's low version or wrong password does not carry
        // over.
        g_InstalledVersion = QStringLiteral("14.1");
        g_ServerPassword = QStringLiteral("pw");
        // Cleared so that logRows holds only this pass's entry and the size check of one holds.
        server.run(QStringLiteral("AcctCtl"), QStringLiteral("delete from AIS_UpgradeLog_Main"));
        // Counted before the run so that the difference is only the messages this case showed.
        const int shownBefore = messages.count();
        useSettings(copySample(QStringLiteral("standard"), true), c.acctNum);
        // Runs after useSettings so the fault is in place when the creation starts.
        c.arrange(server);
        EXPECT_EQ(runCreation(), 2);
        const QStringList log = logRows();
        ASSERT_EQ(log.size(), 1);
        // An empty description marks the failed login: only the start of its entry is fixed, so it
        // is matched as a prefix.
        if (!c.description.isEmpty()) {
            EXPECT_EQ(log.first(), entry(c.description));
        } else {
            EXPECT_TRUE(log.first().startsWith(entry(phase + QStringLiteral("登录的用户名/口令/数据库服务器名有误"))))
                << log.first().toStdString();
        }
        EXPECT_EQ(messages.count() - shownBefore, c.messagesShown);
        EXPECT_TRUE(registryRows().isEmpty());
        // The A01 clash case made that database itself. It must be left untouched by the creation,
        // then dropped, so the following check that no A01 exists holds for every case.
        if (c.acctNum == QLatin1String("A01") && QString::fromUtf8(c.what).startsWith(QLatin1String("number"))) {
            EXPECT_TRUE(server.databaseExists(QStringLiteral("A01")));  // left alone
            server.run(QStringLiteral("master"), QStringLiteral("DROP DATABASE A01"));
        }
        EXPECT_FALSE(server.databaseExists(QStringLiteral("A01")));
        EXPECT_TRUE(server.databaseExists(QStringLiteral("AcctCtl")));
    }
}

TEST_F(CreateAcctFailures, TheWorkgroupFileIsCopiedOnlyWhenMissing) {
    const QString src = copySample(QStringLiteral("standard"), false);
    const QString workgroup = server.path() + QStringLiteral("/src/system.mda");
    useSettings(src, QStringLiteral("A01"));
    g_InstalledVersion = QStringLiteral("12.9");  // stop right after the copy
    EXPECT_EQ(runCreation(), 2);
    // The first run found no workgroup file beside the source and copied the product's one byte
    // for byte.
    EXPECT_EQ(FileHash(workgroup), FileHash(server.productFolder() + QStringLiteral("/Advance/system_VEQ75.mda")));

    // Replacing it with other content shows that a second run leaves an existing file alone,
    // keeping the hash of "mine".
    QFile f(workgroup);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("mine");
    f.close();
    EXPECT_EQ(runCreation(), 2);
    EXPECT_EQ(FileHash(workgroup), QCryptographicHash::hash("mine", QCryptographicHash::Sha256));
}

TEST_F(CreateAcctFailures, AWorkgroupFileThatCannotBeWrittenIsNamed) {
    // The source lies in a folder that does not exist, so its workgroup file cannot be written
    // there, and the entry names that path.
    useSettings(server.path() + QStringLiteral("/nowhere/x.ais"), QStringLiteral("A01"));
    EXPECT_EQ(runCreation(), 2);
    const QStringList log = logRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(QStringLiteral("源账套所在的文件夹可能是只读的"))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(server.path() + QStringLiteral("/nowhere/system.mda")));
}

// Another session holds a write on master past the server's lock wait: the
// options cannot be set, and the entry says why in the server's words.
TEST_F(CreateAcctFailures, OptionsThatCannotBeSetAreToldWithTheServersReason) {
    useSettings(copySample(QStringLiteral("standard"), true), QStringLiteral("A01"));
    ado::Connection holder;
    holder.Open(server.connectionString(QStringLiteral("master")));
    holder.BeginTrans();
    holder.Execute(QStringLiteral("create table held (x int)"));
    EXPECT_EQ(runCreation(), 2);
    // Rolled back only after the creation returns, so the lock is held through its whole attempt
    // to set the options.
    holder.RollbackTrans();
    EXPECT_EQ(logRows(), QStringList{entry(QStringLiteral("检查数据库和VEQ版本信息发生错误：无法配置SQL Server "
                                                          "支持该升级工具的高级选项'Ad Hoc Distributed "
                                                          "Queries'。原因：已超过了锁请求超时时段。"))});
    EXPECT_TRUE(registryRows().isEmpty());
    EXPECT_FALSE(server.databaseExists(QStringLiteral("A01")));
}
