/*
 * Tests frmSelDir, the dialog for choosing a folder on the server, along with the BrowseServerPath
 * and CheckServerFolder helpers. SetUp builds a drive inside the test directory and installs a
 * server-component factory whose ServerDrives lists only that drive; TearDown puts the earlier
 * factory back. The drive holds a DATA folder with an UPGRADE subfolder, a Backup folder, an empty
 * .adf file and an empty .dbb file. Each test opens the chooser with chooser() or by showing it,
 * moves through the tree by clicks, keys, ClickNode or ExpandNode, and then confirms. The checks
 * cover lblPath, the current item, CurrFullPath and the RS path remembered for this computer's
 * name, which the next opening reads back.
 */
#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "WizardFixture.h"
#include "accounts/ServerDrives.h"
#include "controls/zqbutton.h"
#include "foundation/InputChecks.h"
#include "foundation/ServerComponent.h"
#include "foundation/ServerFolders.h"
#include "wizard/FolderChooser.h"
#include "wizard/frmSelDir.h"

namespace {

// Sends a real mouse click at the button's centre, so the code that reacts to mouse input runs
// rather than a direct call.
void click(zqbutton *button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center()); }

class frmSelDirTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // Drive paths end in '/', matching the node keys the chooser builds and compares.
        m_drive = m_dir.filePath(QStringLiteral("drive")) + QLatin1Char('/');
        QDir().mkpath(m_drive + QStringLiteral("DATA/UPGRADE"));
        QDir().mkpath(m_drive + QStringLiteral("Backup"));
        QFile adf(m_drive + QStringLiteral("DATA/old.adf"));
        ASSERT_TRUE(adf.open(QIODevice::WriteOnly));
        QFile dbb(m_drive + QStringLiteral("DATA/base.dbb"));
        ASSERT_TRUE(dbb.open(QIODevice::WriteOnly));
        const QString drive = m_drive;
        // Releases the current server component before the factory is swapped, and again in
        // TearDown, so the next request goes through the installed factory.
        ReleaseServerComponent();
        m_previousFactory = SetServerComponentFactory(
            [drive] { return std::make_shared<ServerDrives>([drive] { return QStringList{drive}; }); });
    }
    void TearDown() override {
        ReleaseServerComponent();
        SetServerComponentFactory(m_previousFactory);
        WizardTest::TearDown();
    }

    // The RS folder stored for this computer's name, which OK writes and the next opening reads.
    QString remembered() const { return GetRSPathValue(GetLocalComputerName()); }

    // A chooser filled as BrowseServerPath fills it, and activated.
    std::unique_ptr<frmSelDir> chooser() {
        auto dialog = std::make_unique<frmSelDir>();
        // Starts from a caller path unlike any folder in the tree, so the tests can tell whether
        // OK changed it.
        dialog->CurrFullPath = QStringLiteral("/caller/");
        dialog->HandleFlag = QStringLiteral("RS");
        dialog->Form_Activate();
        return dialog;
    }

    QString m_drive;
    ServerComponentFactory m_previousFactory;
};

TEST_F(frmSelDirTest, WithoutARememberedFolderThePathStaysEmpty) {
    auto d = chooser();
    QTreeWidgetItem *root = d->tvPath()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // The root node has the key "Server" and one child, the single drive listed, labelled with its
    // free space.
    EXPECT_EQ(frmSelDir::keyOf(root), QStringLiteral("Server"));
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_TRUE(root->child(0)->text(0).startsWith(m_drive + QStringLiteral("(")));
    EXPECT_TRUE(root->child(0)->text(0).endsWith(QStringLiteral("MB空闲)")));
    EXPECT_TRUE(d->lblPath()->text().isEmpty());
    // Nothing is shown selected, as OK takes nothing.
    EXPECT_TRUE(d->tvPath()->selectedItems().isEmpty());
    EXPECT_EQ(d->tvPath()->currentItem(), nullptr);
    EXPECT_TRUE(d->btn_OK()->Enabled());
    // With nothing selected, OK still accepts but leaves the remembered folder empty.
    d->btn_OK_Click();
    EXPECT_TRUE(remembered().isEmpty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(frmSelDirTest, ARememberedFolderIsWalkedLevelByLevel) {
    const QString target = m_drive + QStringLiteral("DATA/UPGRADE/");
    // The remembered folder is expanded one level at a time down from the drive and made current.
    SetRSPathValue(GetLocalComputerName(), target);
    auto d = chooser();
    EXPECT_EQ(d->lblPath()->text(), target);
    EXPECT_EQ(frmSelDir::keyOf(d->tvPath()->currentItem()), target);
    QTreeWidgetItem *data = d->node(m_drive + QStringLiteral("DATA/"));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->isExpanded());
    // The .adf file is a folder node; the .dbb file is left out without JustExtName.
    EXPECT_NE(d->node(m_drive + QStringLiteral("DATA/old.adf/")), nullptr);
    EXPECT_EQ(d->node(m_drive + QStringLiteral("DATA/base.dbb")), nullptr);
}

TEST_F(frmSelDirTest, AGoneFolderFallsBackWithTheDrivesListed) {
    // A remembered folder that no longer exists leaves the chooser as if nothing were remembered.
    SetRSPathValue(GetLocalComputerName(), m_drive + QStringLiteral("GONE/"));
    auto d = chooser();
    EXPECT_EQ(d->tvPath()->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(d->btn_OK()->Enabled());
    EXPECT_TRUE(d->lblPath()->text().isEmpty());
    EXPECT_TRUE(d->tvPath()->selectedItems().isEmpty());
}

TEST_F(frmSelDirTest, ConfirmingADriveRemembersIt) {
    auto d = chooser();
    d->ClickNode(d->node(m_drive));
    d->btn_OK_Click();
    EXPECT_EQ(d->CurrFullPath, m_drive);
    EXPECT_EQ(remembered(), m_drive);
}

TEST_F(frmSelDirTest, FoldersAreListedOnce) {
    auto d = chooser();
    QTreeWidgetItem *drive = d->node(m_drive);
    // Expanding the same node again, or collapsing and reopening it, must not add the folders a
    // second time.
    d->ExpandNode(drive);
    const int children = drive->childCount();
    EXPECT_EQ(children, 2);  // Backup and DATA
    drive->setExpanded(false);
    drive->setExpanded(true);
    d->ExpandNode(drive);
    EXPECT_EQ(drive->childCount(), children);
    QTreeWidgetItem *adf = d->node(m_drive + QStringLiteral("DATA/"));
    d->ExpandNode(adf);
    QTreeWidgetItem *file = d->node(m_drive + QStringLiteral("DATA/old.adf/"));
    // An .adf node has nothing under it to list.
    d->ExpandNode(file);
    EXPECT_EQ(file->childCount(), 0);
}

// The path label and what OK returns follow the current folder however it
// became current: the arrow keys and type-ahead as well as a click.
TEST_F(frmSelDirTest, TheKeyboardSelectionIsWhatOkReturns) {
    auto d = chooser();
    d->show();
    QTreeWidget *tree = d->tvPath();
    tree->setFocus();
    tree->setCurrentItem(d->node(m_drive));
    // Right expands the drive and Down moves to its first child, Backup, which sorts before DATA.
    QTest::keyClick(tree, Qt::Key_Right);  // expands the drive
    QTest::keyClick(tree, Qt::Key_Down);
    const QString backup = m_drive + QStringLiteral("Backup/");
    EXPECT_EQ(frmSelDir::keyOf(tree->currentItem()), backup);
    EXPECT_EQ(d->lblPath()->text(), backup);

    // Type-ahead "DA" jumps to DATA, and the label follows the current item.
    QTest::keyClicks(tree, QStringLiteral("DA"));
    const QString data = m_drive + QStringLiteral("DATA/");
    EXPECT_EQ(frmSelDir::keyOf(tree->currentItem()), data);
    EXPECT_EQ(d->lblPath()->text(), data);

    QTest::keyClick(tree, Qt::Key_Up);
    QTest::keyClick(tree, Qt::Key_Up);
    // Three Up presses go from DATA to Backup, to the drive, to the root.
    QTest::keyClick(tree, Qt::Key_Up);  // the server root leaves the label on the drive
    EXPECT_EQ(d->lblPath()->text(), m_drive);
    d->btn_OK_Click();
    EXPECT_EQ(d->CurrFullPath, m_drive);
    EXPECT_EQ(remembered(), m_drive);
}

// Enter on a folder chooses it as a double click does: the folder is
// returned and remembered. On the server root neither chooses anything.
TEST_F(frmSelDirTest, EnterOnAFolderDoesWhatADoubleClickDoes) {
    const QString backup = m_drive + QStringLiteral("Backup/");
    // Each entry chooses a node in one way: Enter on the current item, or a click followed by a
    // double click at the node's centre.
    const std::function<void(QTreeWidget *, QTreeWidgetItem *)> ways[] = {
        [](QTreeWidget *tree, QTreeWidgetItem *item) {
            tree->setCurrentItem(item);
            QTest::keyClick(tree, Qt::Key_Return);
        },
        [](QTreeWidget *tree, QTreeWidgetItem *item) {
            const QPoint at = tree->visualItemRect(item).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        },
    };
    for (const auto &way : ways) {
        // Clears the remembered folder so each way starts from an empty chooser.
        SetRSPathValue(GetLocalComputerName(), QString());
        auto d = chooser();
        d->show();
        QTreeWidget *tree = d->tvPath();
        tree->setFocus();
        // Tried on the server root first, where the dialog must stay open.
        way(tree, tree->topLevelItem(0));
        EXPECT_TRUE(d->isVisible());
        // The root and the drive are expanded so the Backup node is visible and can be clicked.
        tree->topLevelItem(0)->setExpanded(true);
        d->node(m_drive)->setExpanded(true);
        way(tree, d->node(backup));
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(d->CurrFullPath, backup);
        EXPECT_EQ(remembered(), backup);
    }
}

// The root names the server, "/" for this machine when the box is empty.
// A click into the box or leaving it lists the drives anew only when its
// text changed: the server's address typed in does, the same text does not.
TEST_F(frmSelDirTest, TheRootIsNamedAndTheDrivesAreListedAnewForAnotherServerText) {
    auto d = chooser();
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    QTreeWidgetItem *root = d->tvPath()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0),
              d->cboServerName()->currentText().isEmpty() ? QStringLiteral("/") : d->cboServerName()->currentText());
    EXPECT_FALSE(root->text(0).isEmpty());
    QDir().mkpath(m_dir.filePath(QStringLiteral("second")));
    const QString second = m_dir.filePath(QStringLiteral("second")) + QLatin1Char('/');
    // The factory now lists two drives, so a relisting shows up as a second child under the root.
    ReleaseServerComponent();
    const QString first = m_drive;
    SetServerComponentFactory([first, second] {
        return std::make_shared<ServerDrives>([=] { return QStringList{first, second}; });
    });
    QLineEdit *box = d->cboServerName()->lineEdit();
    // Clicking into the box and leaving it with the text unchanged keeps the single drive.
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(d->tvPath()->topLevelItem(0)->childCount(), 1);
    box->setFocus();
    box->selectAll();
    // Typing the server's address from ReadServerTcp changes the text, so leaving the box lists
    // the drives again.
    QTest::keyClicks(box, ReadServerTcp(d->CurrServer));
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(d->tvPath()->topLevelItem(0)->childCount(), 2);
}

// The chooser opens on the folder confirmed last time, shown selected: OK at
// once takes that folder, and a click on another folder selects that one,
// wherever the focus was when the dialog opened (the server box first).
TEST_F(frmSelDirTest, TheFolderShownSelectedIsTheFolderOkTakes) {
    const QString upgrade = m_drive + QStringLiteral("DATA/UPGRADE/");
    const QString backup = m_drive + QStringLiteral("Backup/");
    const auto open = [&] {
        SetRSPathValue(GetLocalComputerName(), upgrade);
        auto d = std::make_unique<frmSelDir>();
        d->CurrFullPath = QStringLiteral("/caller/");
        d->HandleFlag = QStringLiteral("RS");
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        // The server box has the focus when the dialog opens, yet the remembered folder is
        // current.
        EXPECT_EQ(QApplication::focusWidget(), d->cboServerName());
        EXPECT_EQ(d->lblPath()->text(), upgrade);
        EXPECT_EQ(frmSelDir::keyOf(d->tvPath()->currentItem()), upgrade);
        return d;
    };
    auto d = open();
    // OK straight away returns and remembers the folder opened on.
    click(d->btn_OK());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->CurrFullPath, upgrade);
    EXPECT_EQ(remembered(), upgrade);

    d = open();
    QTreeWidget *tree = d->tvPath();
    ASSERT_NE(d->node(backup), nullptr);
    // A click on Backup moves the label and the result there, even though the focus began in the
    // server box.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(d->node(backup)).center());
    EXPECT_EQ(d->lblPath()->text(), backup);
    click(d->btn_OK());
    EXPECT_EQ(d->CurrFullPath, backup);
    EXPECT_EQ(remembered(), backup);
}

TEST_F(frmSelDirTest, AnotherServerNameLeavesTheTreeAlone) {
    auto d = chooser();
    QTreeWidgetItem *before = d->tvPath()->topLevelItem(0);
    d->cboServerName()->setEditText(QStringLiteral("OTHER"));
    // LoadDrives with a different server name keeps the same root item instead of rebuilding the
    // tree.
    d->LoadDrives();
    EXPECT_EQ(d->tvPath()->topLevelItem(0), before);
}

TEST_F(frmSelDirTest, BrowseServerPathReturnsTheChoiceOrKeepsThePath) {
    const QString target = m_drive + QStringLiteral("Backup/");
    // The responder drives the dialog BrowseServerPath opens, checking the flag and the extension
    // it was given, then picking Backup and pressing OK.
    FolderChooserResponder previous = SetFolderChooserResponder([&](frmSelDir &d) {
        EXPECT_EQ(d.HandleFlag, QStringLiteral("RS"));
        EXPECT_EQ(d.CurrExtName, QStringLiteral(".dbb"));
        d.Form_Activate();
        d.ExpandNode(d.node(m_drive));
        d.ClickNode(d.node(target));
        d.btn_OK_Click();
    });
    QString path = QStringLiteral("/old/");
    EXPECT_TRUE(BrowseServerPath(path, 0, QStringLiteral("RS")));
    EXPECT_EQ(path, target);
    EXPECT_EQ(remembered(), target);
    // Choosing an RS folder leaves the BK folder for this computer untouched.
    EXPECT_TRUE(GetBKPathValue(GetLocalComputerName()).isEmpty());

    SetFolderChooserResponder([](frmSelDir &d) {
        d.Form_Activate();
        d.btn_Cancel_Click();
    });
    path = QStringLiteral("/old/");
    // Cancel still returns true but leaves the caller's path as it was.
    EXPECT_TRUE(BrowseServerPath(path, 0, QStringLiteral("RS")));
    EXPECT_EQ(path, QStringLiteral("/old/"));
    SetFolderChooserResponder(previous);
}

TEST_F(frmSelDirTest, TheFolderCheck) {
    const struct {
        QString path;
        bool exists;
    } cases[] = {{m_drive, true},
                 {m_drive.chopped(1), true},
                 {m_drive + QStringLiteral("DATA"), true},
                 {m_drive + QStringLiteral("missing"), false},
                 {QStringLiteral("relative/DATA"), false}};
    for (const auto &c : cases) {
        MessageScript script;
        EXPECT_EQ(CheckServerFolder(c.path, QStringLiteral("数据库文件")), c.exists) << c.path.toStdString();
        // Each refusal shows exactly one message naming the path.
        EXPECT_EQ(script.count(), c.exists ? 0 : 1);
        if (!c.exists) {
            EXPECT_EQ(script.last().prompt,
                      QStringLiteral("数据库文件路径: ") + c.path + QStringLiteral("不存在，请重新选择或输入。"));
        }
    }
    MessageScript script;
    // An empty path is refused with its own message.
    EXPECT_FALSE(CheckServerFolder(QString(), QStringLiteral("数据库文件")));
    EXPECT_EQ(script.last().prompt, QStringLiteral("路径名称不可为空，请重新输入。"));
    EXPECT_EQ(script.last().buttons, 16);
}

}  // namespace
