/*
 * Tests the server-side folder services. A server component is made on first use by an installable
 * factory and then cached. Folder checks consult that component's drive list and folder lookup,
 * and show a message for each refusal. A browse call hands the current path to an installable
 * chooser, and folders are remembered per computer. Each test installs a factory through useDrives
 * that builds a LocalComponent answering from this machine's file system, and MessageScript
 * objects capture the messages the code shows so they can be counted and read.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "kit/StandinServer.h"
#include "foundation/InputChecks.h"
#include "foundation/ServerComponent.h"
#include "foundation/ServerFolders.h"
#include "platform/MessageScript.h"

namespace {

// A server component over this machine's file system with a fixed drive
// list (the administration class itself is not part of these services).
class LocalComponent : public ServerComponent {
public:
    explicit LocalComponent(QStringList drives) : m_drives(std::move(drives)) {}
    // Fills the list only for an empty current path and a non-empty drive list. An empty list
    // first gets an empty entry ahead of the drives, so drives {"C:\\", "/"} turn an empty vArr
    // into {"", "C:\\", "/"}.
    void GetDriverList(const QString &CurrPath, QStringList &vArr, const QString &) override {
        if (!CurrPath.isEmpty() || m_drives.isEmpty()) return;
        if (vArr.isEmpty()) vArr.append(QString());
        vArr.append(m_drives);
    }
    qint64 GetDiskInformation(const QString &, int) override { return 0; }
    // Joins m_root and the spec by plain concatenation, so root "/tmp/s" with "/db" tests
    // "/tmp/s/db"; an empty root looks the path up as given.
    bool ExistFolder(const QString &sSpec) override { return QDir(m_root + sSpec).exists(); }
    // An empty text reports that the folder takes writes.
    QString FolderWriteFailure(const QString &) override { return QString(); }

    // Folders are looked up below root (a stand-in for the server's "/").
    QString m_root;

private:
    QStringList m_drives;
};

}  // namespace

class ServerFoldersTest : public ::testing::Test {
protected:
    // Clearing the factory and chooser and then releasing the component leaves nothing cached and
    // nothing to build from, so the next test starts where GetServerComponent returns nullptr.
    void TearDown() override {
        SetServerComponentFactory(nullptr);
        SetServerFolderChooser(nullptr);
        ReleaseServerComponent();
    }
    // Releases first so that the next GetServerComponent builds from the new factory instead of
    // returning the cached component. Drives and root are captured by value because the factory
    // outlives this call.
    void useDrives(const QStringList &drives, const QString &root = QString()) {
        ReleaseServerComponent();
        SetServerComponentFactory([drives, root] {
            auto component = std::make_shared<LocalComponent>(drives);
            component->m_root = root;
            return component;
        });
    }
    StandinServer server;
    // Captures every message for the whole test, unlike the per-case scripts made inside loops.
    MessageScript messages;
};

TEST_F(ServerFoldersTest, TheComponentIsMadeOnceThroughItsFactory) {
    EXPECT_EQ(GetServerComponent(), nullptr);
    int made = 0;
    SetServerComponentFactory([&made] {
        ++made;
        return std::make_shared<LocalComponent>(QStringList{});
    });
    auto first = GetServerComponent();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GetServerComponent(), first);
    EXPECT_EQ(made, 1);
    // This factory throws. After the release, the next get yields nullptr and still shows no
    // message, as the count below checks.
    SetServerComponentFactory([]() -> std::shared_ptr<ServerComponent> { throw std::runtime_error("not installed"); });
    ReleaseServerComponent();
    EXPECT_EQ(GetServerComponent(), nullptr);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(ServerFoldersTest, CheckServerFolderTestsDrivesAndFolders) {
    // With "C:\\" listed, the case below accepts "c:" as that drive, and with "/" listed it
    // accepts " / ".
    useDrives({QStringLiteral("C:\\"), QStringLiteral("/")});
    const QString existing = server.path();
    const QString label = QStringLiteral("数据库文件");
    const struct {
        QString path;
        bool ok;
    } cases[] = {
        {QStringLiteral("c:"), true},
        {QStringLiteral("C:\\"), true},
        {QStringLiteral(" / "), true},
        {QStringLiteral("d:"), false},
        {existing, true},
        {existing + QStringLiteral("/none"), false},
    };
    for (const auto &c : cases) {
        // A fresh script per case counts only that case's message: none on success, exactly one on
        // failure.
        MessageScript box;
        EXPECT_EQ(CheckServerFolder(c.path, label), c.ok) << c.path.toStdString();
        EXPECT_EQ(box.count(), c.ok ? 0 : 1);
        if (!c.ok) {
            EXPECT_EQ(box.last().prompt,
                      label + QStringLiteral("路径: ") + c.path + QStringLiteral("不存在，请重新选择或输入。"));
            EXPECT_EQ(box.last().buttons, 16);
        }
    }
    // The checks leave the global component set.
    EXPECT_NE(g_ServerObject, nullptr);
}

// A short folder path that is no mount point ("/db") is a folder like any other.
TEST_F(ServerFoldersTest, AShortPathThatIsNoMountPointIsCheckedAsAFolder) {
    ASSERT_TRUE(QDir(server.path()).mkpath(QStringLiteral("db")));
    // With "/" listed and with no drives at all, "/db" is looked up below the server's folder
    // rather than matched as a drive.
    for (const QStringList &drives : {QStringList{QStringLiteral("/")}, QStringList{}}) {
        useDrives(drives, server.path());
        MessageScript box;
        EXPECT_TRUE(CheckServerFolder(QStringLiteral("/db"), QStringLiteral("数据库文件")));
        EXPECT_FALSE(CheckServerFolder(QStringLiteral("/dx"), QStringLiteral("数据库文件")));
        // One message per round, from the "/dx" refusal only.
        EXPECT_EQ(box.count(), 1);
    }
}

TEST_F(ServerFoldersTest, CheckServerFolderRefusesWhatItCannotConfirm) {
    // The empty path is refused with its own prompt before any component is needed. The next check
    // has no factory, so it fails with the component prompt, which gives two messages in all.
    EXPECT_FALSE(CheckServerFolder(QString(), QStringLiteral("数据库文件")));
    EXPECT_EQ(messages.last().prompt, QStringLiteral("路径名称不可为空，请重新输入。"));
    EXPECT_FALSE(CheckServerFolder(server.path(), QStringLiteral("数据库文件")));  // no component
    EXPECT_EQ(messages.last().prompt,
              QStringLiteral("无法创建服务器端组件，请重新安装数据库端服务部件或手工输入服务器端路径！"));
    EXPECT_EQ(messages.count(), 2);
    useDrives({});
    // A drive that is not listed is refused without a further message.
    EXPECT_FALSE(CheckServerFolder(QStringLiteral("C:"), QStringLiteral("数据库文件")));  // no drive listed
    EXPECT_EQ(messages.count(), 2);
}

TEST_F(ServerFoldersTest, BrowseServerPathHandsThePathToTheChooser) {
    QString path = QStringLiteral("/srv/data");
    // With no component, browsing fails with one message.
    EXPECT_FALSE(BrowseServerPath(path, 0, QStringLiteral("RS")));
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().buttons, 16);

    useDrives({QStringLiteral("/")});
    QList<ServerFolderRequest> requests;
    QString answer = QStringLiteral("/srv/new");
    SetServerFolderChooser([&](const ServerFolderRequest &r) {
        requests.append(r);
        return answer;
    });
    EXPECT_TRUE(BrowseServerPath(path, 0, QStringLiteral("RS")));
    EXPECT_EQ(path, QStringLiteral("/srv/new"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.at(0).CurrFullPath, QStringLiteral("/srv/data"));
    EXPECT_EQ(requests.at(0).CurrExtName, QStringLiteral(".dbb"));
    EXPECT_EQ(requests.at(0).HandleFlag, QStringLiteral("RS"));
    EXPECT_FALSE(requests.at(0).JustExtName);
    // An empty answer counts as a cancel: the call still succeeds and the path keeps its value.
    answer.clear();  // cancelled
    EXPECT_TRUE(BrowseServerPath(path, 0, QStringLiteral("RS")));
    EXPECT_EQ(path, QStringLiteral("/srv/new"));
}

TEST_F(ServerFoldersTest, FoldersAreRememberedPerComputer) {
    EXPECT_EQ(GetRSPathValue(QStringLiteral("HOST-A")), QString());
    SetRSPathValue(QStringLiteral("HOST-A"), QStringLiteral("/data/a"));
    SetRSPathValue(QStringLiteral("HOST-B"), QStringLiteral("/data/b"));
    SetBKPathValue(QStringLiteral("HOST-A"), QStringLiteral("/backup"));
    EXPECT_EQ(GetRSPathValue(QStringLiteral("HOST-A")), QStringLiteral("/data/a"));
    EXPECT_EQ(GetRSPathValue(QStringLiteral("HOST-B")), QStringLiteral("/data/b"));
    EXPECT_EQ(GetBKPathValue(QStringLiteral("HOST-A")), QStringLiteral("/backup"));
    const QString me = GetLocalComputerName();
    EXPECT_EQ(me, me.toUpper());
    // An empty name and the local name in any case both map to the loopback address; other names
    // map to an empty text.
    EXPECT_EQ(ReadServerTcp(QString()), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ReadServerTcp(me.toLower()), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ReadServerTcp(QStringLiteral("elsewhere.example")), QString());
    EXPECT_TRUE(GetSystemFolderPath().endsWith(QLatin1Char('/')));
}
