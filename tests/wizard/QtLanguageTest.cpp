/*
 * Checks Qt's own texts in Chinese: the stock message box buttons, the file dialog MakeFileDialog
 * builds from a FileChooserRequest, and that dialog's details view. The request's
 * "description|pattern" filter and its initial file go into the dialog, and the tests then reach
 * into the dialog's children by object name and through its file system model and proxy to read
 * what the list shows. The last test also measures column widths against their contents, both at
 * the dialog's opening size and at its minimum size.
 */
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QFileDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QMessageBox>
#include <QPushButton>

#include "wizard/FileChooserSeam.h"
#include "wizard/QtTranslations.h"

namespace {

TEST(QtLanguageTest, StockButtonsSpeakChinese) {
    // Translations must install first; Yes is compared by its first character only, so text after
    // it does not matter.
    ASSERT_TRUE(InstallQtTranslations());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().left(1), QStringLiteral("是"));
}

TEST(QtLanguageTest, TheSourceFileDialogHasTheReadOnlyBoxTicked) {
    FileChooserRequest request;
    request.title = QStringLiteral("选择账套文件");
    // The dialog must show only the part before the bar as its single name filter.
    request.filter = QStringLiteral("岫禾VEQ标准版/迷你版账套文件 (*.ais)|*.ais");
    QFileDialog *dialog = MakeFileDialog(nullptr, request);
    EXPECT_EQ(dialog->windowTitle(), request.title);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("岫禾VEQ标准版/迷你版账套文件 (*.ais)")});
    // Found by object name; renaming the box inside MakeFileDialog breaks this lookup.
    auto *readOnly = dialog->findChild<QCheckBox *>(QStringLiteral("readOnlyBox"));
    ASSERT_NE(readOnly, nullptr);
    EXPECT_TRUE(readOnly->isChecked());
    EXPECT_EQ(readOnly->text(), QStringLiteral("以只读方式打开"));
    delete dialog;
}

// Sizes, types and dates of the file list read as on a Chinese desktop,
// whatever locale the session has, and each column is wide enough for its
// heading and its texts.
TEST(QtLanguageTest, TheFileDialogListsSizesTypesAndDatesInChineseUncut) {
    QTemporaryDir dir;
    // One fixed modification time for every file gives the date column a known text.
    const QDateTime modified(QDate(2026, 12, 12), QTime(8, 51));
    const auto makeFile = [&](const QString &name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        EXPECT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    // 884736 bytes is 864 × 1024, so it shows as 864 KB; 500 bytes stays under a kilobyte and
    // shows in bytes.
    makeFile(QStringLiteral("big.ais"), 884736);
    makeFile(QStringLiteral("small.ais"), 500);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("账套备份")));
    FileChooserRequest request;
    request.title = QStringLiteral("选择账套文件");
    request.filter = QStringLiteral("账套文件 (*.ais)|*.ais");
    request.initialFile = dir.filePath(QStringLiteral("big.ais"));
    QFileDialog *dialog = MakeFileDialog(nullptr, request);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->show();
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    // Maps a path through the file system model and then the dialog's proxy, if it has one, to the
    // row the tree view shows, and returns its size, type and date texts.
    const auto row = [&](const QString &name) {
        QStringList texts;
        auto *files = qobject_cast<QFileSystemModel *>(dialog->findChild<QFileSystemModel *>());
        const QModelIndex source = files ? files->index(dir.filePath(name)) : QModelIndex();
        const QModelIndex shown = dialog->proxyModel() ? dialog->proxyModel()->mapFromSource(source) : source;
        for (int column : {1, 2, 3})
            texts << view->model()->index(shown.row(), column, shown.parent()).data().toString();
        return texts;
    };
    // The model fills rows asynchronously, so each wait polls for up to ten seconds until the
    // file's size and the folder's type appear.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(QStringLiteral("big.ais")).first().isEmpty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row(QStringLiteral("账套备份")).at(1).isEmpty(); }, 10000));
    EXPECT_EQ(row(QStringLiteral("big.ais")),
              QStringList({QStringLiteral("864 KB"), QStringLiteral("AIS 文件"), QStringLiteral("2026/12/12 08:51")}));
    EXPECT_EQ(row(QStringLiteral("small.ais")).first(), QStringLiteral("500 字节"));
    EXPECT_EQ(row(QStringLiteral("账套备份")).mid(0, 2), QStringList({QString(), QStringLiteral("文件夹")}));
    QHeaderView *header = view->header();
    const QAbstractItemView *cells = view;
    for (int column : {1, 2, 3}) {
        // Each column must be at least as wide as both its widest cell and its heading.
        EXPECT_GE(header->sectionSize(column), cells->sizeHintForColumn(column)) << column;
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    }
    // Every column is within the view, the date at its right edge included,
    // with room left for the names, also with the dialog as small as it goes.
    dialog->resize(dialog->minimumSize());
    // The short wait lets the layout settle after the resize before anything is measured.
    QTest::qWait(50);
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), view->viewport()->width());
    // The name column must still fit the file name itself.
    EXPECT_GE(header->sectionSize(0), view->fontMetrics().horizontalAdvance(QStringLiteral("big.ais")));
    delete dialog;
}

}  // namespace
