#include <functional>

#include <QAbstractButton>
#include <QClipboard>
#include <QHelpEvent>
#include <QMessageBox>
#include <QTimer>
#include <QInputMethodEvent>
#include <QToolTip>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QDropEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QContextMenuEvent>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "dialogs/DialogScript.h"
#include "dialogs/frmSetBankAccount.h"
#include "platform/MessageScript.h"
#include "support/QStringPrint.h"
#include "support/QtApp.h"

namespace {

class frmSetBankAccountTest : public ::testing::Test {
protected:
    void SetUp() override { ensureQtApp(); }

    std::unique_ptr<frmSetBankAccount> open() {
        auto d = std::make_unique<frmSetBankAccount>();
        d->setRs(recordset({"FKMID", "FKMdm", "FKMmc", "FBB", "FOther"},
                           {{11, "1002.01", "工行", "人民币", "x"}, {12, "1002.02", "中行", "美元", "y"}}));
        active = showActive(*d);
        return d;
    }
    // Types into the number cell of a row: the first key opens its editor.
    static void typeInto(frmSetBankAccount &d, int row, const QString &keys) {
        d.fpSpread()->SetActiveCell(5, row);
        for (const QChar ch : keys) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    }
    // The tooltip a cell shows under the pointer: its whole text when the
    // cell cuts it, none otherwise.
    static QString tipOf(SpreadsheetGrid *g, int col, int row) {
        // The tip of the last probe goes at once, not after its fade delay.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel")) w->hide();
        const QPoint at = g->cellRect(col, row).center();
        QHelpEvent help(QEvent::ToolTip, at, g->viewport()->mapToGlobal(at));
        QApplication::sendEvent(g->viewport(), &help);
        const QString tip = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return tip;
    }
    bool active = false;
};

TEST_F(frmSetBankAccountTest, TheGridShowsTheAccountsWithTheIdHidden) {
    auto d = open();
    SpreadsheetGrid *g = d->fpSpread();
    ASSERT_EQ(g->MaxRows(), 2);
    ASSERT_EQ(g->MaxCols(), 5);
    const QStringList headers = {"总账科目ID", "科目代码", "科目名称", "币别", "银行帐号"};
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(cellText(g, c, 0), headers[c - 1]);
    EXPECT_EQ(cellText(g, 1, 2), "12");
    EXPECT_EQ(cellText(g, 3, 2), "中行");
    EXPECT_EQ(cellText(g, 4, 1), "人民币");
    EXPECT_EQ(cellText(g, 5, 1), "");
    EXPECT_FALSE(g->isColumnShown(1));
    EXPECT_NEAR(g->ColWidth(2), 10, 0.5);
    // The number: its width at least, and the room the grid has besides.
    EXPECT_GE(g->ColWidth(5), 15 - 0.5);
    g->setCol(4);
    g->setRow(1);
    EXPECT_EQ(g->cellType(), SpreadsheetGrid::CellType::StaticText);
    g->setCol(5);
    EXPECT_EQ(g->cellType(), SpreadsheetGrid::CellType::Edit);
    EXPECT_EQ(d->lblCaption()->text(), "银行存款初始余额的升级:银行帐号设置");
}

TEST_F(frmSetBankAccountTest, OnlyDigitsAndBackspaceCanBeTypedAndEnterMovesOn) {
    auto d = open();
    ASSERT_TRUE(active);
    typeInto(*d, 1, "62a 2-8");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();  // the Tab that Enter sends
    EXPECT_EQ(cellText(d->fpSpread(), 5, 1), "622");
    EXPECT_EQ(d->fpSpread()->ActiveRow(), 2);  // moved on to the next row's number
    EXPECT_EQ(d->fpSpread()->ActiveCol(), 5);

    // Text committed by an input method is typed text too: only its digits
    // pass, full-width ones as the same digits.
    typeInto(*d, 2, "7");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("a８3-中5 "));
    QApplication::sendEvent(QApplication::focusWidget(), &composed);
    EXPECT_EQ(cellText(d->fpSpread(), 5, 2), "7835");
}

// A key as the X11 platform sends it, text included: Delete types U+007F,
// Backspace U+0008, Ctrl with a letter the letter's control character, the
// moving keys nothing.
void x11Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QString text;
    if (key == Qt::Key_Delete)
        text = QString(QChar(0x7f));
    else if (key == Qt::Key_Backspace)
        text = QString(QChar(0x08));
    else if (key >= Qt::Key_A && key <= Qt::Key_Z)
        text = QString(QChar((mods & Qt::ControlModifier) ? key - Qt::Key_A + 1 : key));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        text = QString(QChar(key));
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, mods);
}

// Every editing key a text field has works in a number, sent with the text
// the X11 platform gives it: a number mended the usual way is the number
// meant.
TEST_F(frmSetBankAccountTest, TheEditingKeysWorkAsAnX11DesktopSendsThem) {
    using K = Qt::Key;
    constexpr auto ctrl = Qt::ControlModifier;
    constexpr auto shift = Qt::ShiftModifier;
    const struct Case {
        const char *how;
        std::function<void()> keys;
        QString number, clipboard;
    } cases[] = {
        {"Home, Right x4, Delete, 9",
         [&] {
             x11Key(K::Key_Home);
             for (int i = 0; i < 4; ++i) x11Key(K::Key_Right);
             x11Key(K::Key_Delete);
             x11Key(K::Key_9);
         },
         QStringLiteral("6222920200112233"), QString()},
        {"End, Backspace", [&] { x11Key(K::Key_End), x11Key(K::Key_Backspace); }, QStringLiteral("622202020011223"),
         QString()},
        {"Ctrl+A, Delete", [&] { x11Key(K::Key_A, ctrl), x11Key(K::Key_Delete); }, QString(), QString()},
        {"Home, Shift+End, Shift+Delete cuts",
         [&] { x11Key(K::Key_Home), x11Key(K::Key_End, shift), x11Key(K::Key_Delete, shift); }, QString(),
         QStringLiteral("6222020200112233")},
        {"Home, Ctrl+Delete", [&] { x11Key(K::Key_Home), x11Key(K::Key_Delete, ctrl); }, QString(), QString()},
        {"Ctrl+Backspace", [&] { x11Key(K::Key_Backspace, ctrl); }, QString(), QString()},
        {"Ctrl+Left, Shift+Right, Delete",
         [&] { x11Key(K::Key_Left, ctrl), x11Key(K::Key_Right, shift), x11Key(K::Key_Delete); },
         QStringLiteral("222020200112233"), QString()},
        {"Left x2, Shift+Left, Backspace",
         [&] { x11Key(K::Key_Left), x11Key(K::Key_Left), x11Key(K::Key_Left, shift), x11Key(K::Key_Backspace); },
         QStringLiteral("622202020011233"), QString()},
        {"Ctrl+A, Delete, Ctrl+Z undoes",
         [&] { x11Key(K::Key_A, ctrl), x11Key(K::Key_Delete), x11Key(K::Key_Z, ctrl); },
         QStringLiteral("6222020200112233"), QString()},
        {"Ctrl+Shift+Z redoes",
         [&] {
             x11Key(K::Key_A, ctrl), x11Key(K::Key_Delete), x11Key(K::Key_Z, ctrl);
             x11Key(K::Key_Z, ctrl | shift);
         },
         QString(), QString()},
        {"Ctrl+Y redoes",
         [&] { x11Key(K::Key_A, ctrl), x11Key(K::Key_Delete), x11Key(K::Key_Z, ctrl), x11Key(K::Key_Y, ctrl); },
         QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        auto d = open();
        ASSERT_TRUE(active);
        MessageScript messages;
        QApplication::clipboard()->clear();
        typeInto(*d, 1, QStringLiteral("6222020200112233"));
        c.keys();
        EXPECT_EQ(cellText(d->fpSpread(), 5, 1), c.number);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(messages.count(), 0);
    }
}

// Text dropped on an open number goes through the paste rule: only its
// digits land.
TEST_F(frmSetBankAccountTest, ADropOnAnOpenNumberKeepsItsDigits) {
    auto d = open();
    ASSERT_TRUE(active);
    MessageScript messages;
    typeInto(*d, 1, QStringLiteral("6"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(editor));
    QMimeData dropped;
    dropped.setText(QStringLiteral("222 0202"));
    // As a drag brings it: it enters the editor, then is dropped there.
    const QPoint at(editor->rect().right() - 1, editor->rect().center().y());
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
    QApplication::processEvents();  // a word on a paste comes once the digits are in
    EXPECT_EQ(cellText(d->fpSpread(), 5, 1), QStringLiteral("62220202"));
}

// On an X11 desktop (the test runs itself there on a virtual screen): its
// own keys for a text field work in a number (Ctrl+K cuts to the end), Ctrl+Y
// redoes as on Windows, and the middle button's paste of the selection
// keeps the rule.
TEST_F(frmSetBankAccountTest, OnAnX11DesktopItsKeysAndTheMiddleButtonWork) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            GTEST_SKIP() << "no xvfb-run to make an X11 screen";
        QProcess x11;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // What the X11 libraries keep until the process ends is no leak of
        // ours; the offscreen runs watch ours.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        x11.setProcessEnvironment(env);
        x11.setProcessChannelMode(QProcess::MergedChannels);
        x11.start(QStringLiteral("xvfb-run"),
                  {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=frmSetBankAccountTest.OnAnX11DesktopItsKeysAndTheMiddleButtonWork")});
        ASSERT_TRUE(x11.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(x11.readAll());
        EXPECT_EQ(x11.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    using K = Qt::Key;
    constexpr auto ctrl = Qt::ControlModifier;
    const auto middleClick = [](const QString &selection) {
        QApplication::clipboard()->setText(selection, QClipboard::Selection);
        QWidget *editor = QApplication::focusWidget();
        QTest::mouseClick(editor, Qt::MiddleButton, Qt::NoModifier, QPoint(editor->width() - 2, editor->height() / 2));
    };
    const struct Case {
        const char *how;
        std::function<void()> keys;
        QString number;
    } cases[] = {
        {"Home, Right, Ctrl+K", [&] { x11Key(K::Key_Home), x11Key(K::Key_Right), x11Key(K::Key_K, ctrl); }, "6"},
        {"Ctrl+A, Delete, Ctrl+Z, Ctrl+Y",
         [&] { x11Key(K::Key_A, ctrl), x11Key(K::Key_Delete), x11Key(K::Key_Z, ctrl), x11Key(K::Key_Y, ctrl); },
         QString()},
        {"the middle button pastes the selection's digits", [&] { middleClick(QStringLiteral("4563 5120")); },
         QStringLiteral("622202020011223345635120")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        auto d = open();
        ASSERT_TRUE(active);
        MessageScript messages;
        typeInto(*d, 1, QStringLiteral("6222020200112233"));
        c.keys();
        QApplication::processEvents();  // a word on a paste comes once the digits are in
        EXPECT_EQ(cellText(d->fpSpread(), 5, 1), c.number);
    }
}

// The focus starts on the first number, and Tab and Enter go from number
// to number: the operator types the numbers one after the other without
// landing on a cell that takes no typing.
TEST_F(frmSetBankAccountTest, TheFocusStartsOnTheFirstNumberAndGoesFromNumberToNumber) {
    auto d = std::make_unique<frmSetBankAccount>();
    d->setRs(recordset(
        {"FKMID", "FKMdm", "FKMmc", "FBB"},
        {{11, "1002.01", "工行", "人民币"}, {12, "1002.02", "中行", "美元"}, {13, "1002.03", "建行", "港币"}}));
    ASSERT_TRUE(showActive(*d));
    SpreadsheetGrid *g = d->fpSpread();
    const auto type = [](const char *keys) {
        for (const char *k = keys; *k; ++k) QTest::keyClick(QApplication::focusWidget(), *k);
    };
    type("11");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();  // the Tab that Enter sends
    type("22");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type("33");
    EXPECT_EQ(cellText(g, 5, 1), "11");
    EXPECT_EQ(cellText(g, 5, 2), "22");
    EXPECT_EQ(cellText(g, 5, 3), "33");
    EXPECT_EQ(g->ActiveCol(), 5);
    EXPECT_EQ(g->ActiveRow(), 3);
}

// A number pasted as the dialog opens lands in the first number cell, also
// when the cell it starts on is made active again (it is current already):
// the cell's editor holds the focus.
TEST_F(frmSetBankAccountTest, APasteAsTheDialogOpensLandsInTheFirstNumber) {
    QApplication::clipboard()->setText("6222021001");
    auto d = open();
    ASSERT_TRUE(active);
    d->fpSpread()->SetActiveCell(5, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(cellText(d->fpSpread(), 5, 1), "6222021001");
}

// The dialog is shown as a step shows it (loaded, then shown): the first
// number is highlighted and a paste is the operator's first key.
TEST_F(frmSetBankAccountTest, APasteAsTheFirstKeyLandsInTheFirstNumber) {
    QApplication::clipboard()->setText("6222021001");
    auto d = std::make_unique<frmSetBankAccount>();
    d->setRs(recordset({"FKMID", "FKMdm", "FKMmc", "FBB"}, {{11, "1002.01", "工行", "人民币"}}));
    d->ensureLoaded();
    ASSERT_TRUE(showActive(*d));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(cellText(d->fpSpread(), 5, 1), "6222021001");
}

// Enter on an empty last number names the empty row and opens its editor;
// a paste then lands there.
TEST_F(frmSetBankAccountTest, APasteAfterEnterOnAnEmptyNumberStillLands) {
    QApplication::clipboard()->setText("6222021001");
    auto d = open();
    ASSERT_TRUE(active);
    MessageScript messages;
    d->fpSpread()->SetActiveCell(5, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(messages.count(), 1);
    // The refused number's editor is open, as it is after OK's refusal.
    ASSERT_TRUE(d->fpSpread()->isAncestorOf(QApplication::focusWidget()));
    const int row = d->fpSpread()->ActiveRow();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(cellText(d->fpSpread(), 5, row), "6222021001");
}

// Enter on the last number confirms: with a number missing the dialog
// names the row and stays; with every number typed it ends accepted.
TEST_F(frmSetBankAccountTest, EnterOnTheLastNumberConfirms) {
    auto d = open();
    ASSERT_TRUE(active);
    MessageScript messages;
    typeInto(*d, 2, "95588");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().prompt, "第1行，银行帐号为空！");
    EXPECT_TRUE(d->isVisible());
    typeInto(*d, 1, "622");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());  // moved on to the next row
    d->fpSpread()->SetActiveCell(5, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->ResultOK());
    EXPECT_EQ(recordAt(d->returndata(), 2).Item("FYHZH"), "95588");
}

// OK looks one way while the focus is in the grid and another while the
// focus is on it: the focus is always seen.
TEST_F(frmSetBankAccountTest, TheFocusOnOkIsSeen) {
    auto d = open();
    ASSERT_TRUE(active);
    d->fpSpread()->SetActiveCell(5, 1);
    QApplication::processEvents();
    const QImage inGrid = d->cmdOK()->grab().toImage();
    d->cmdOK()->setFocus();
    QApplication::processEvents();
    const QImage onOk = d->cmdOK()->grab().toImage();
    EXPECT_NE(inGrid, onOk);
}

// A cell too narrow for its text shows all of it as a tooltip; a cell whose
// text fits shows none. The designed widths stay the least.
TEST_F(frmSetBankAccountTest, ACutCellShowsItsFullTextAsATooltip) {
    frmSetBankAccount d;
    const QString longName = QStringLiteral("中国工商银行上海市分行浦东支行营业部");
    d.setRs(recordset({"FKMID", "FKMdm", "FKMmc", "FBB"},
                      {{11, "1002.01", longName, "人民币"}, {12, "1002.02", "中行", "美元"}}));
    ASSERT_TRUE(showActive(d));
    SpreadsheetGrid *g = d.fpSpread();
    EXPECT_GE(g->ColWidth(3), 12 - 0.5);
    const auto tooltipAt = [g](int col, int row) { return tipOf(g, col, row); };
    EXPECT_EQ(tooltipAt(3, 1), longName);
    EXPECT_EQ(tooltipAt(3, 2), QString());
    EXPECT_EQ(tooltipAt(2, 1), QString());
    g->SetText(5, 1, QStringLiteral("6222 0202 0000 1234 5678 9012"));
    EXPECT_EQ(tooltipAt(5, 1), QStringLiteral("6222 0202 0000 1234 5678 9012"));
    EXPECT_GE(g->ColWidth(3), 12 - 0.5);
    QToolTip::hideText();
}

// The number column takes the room the grid has to its right: a typed
// number of 19 digits is shown whole on one line, not cut (or wrapped)
// beside an empty half.
TEST_F(frmSetBankAccountTest, ATypedNumberIsShownWholeWhileTheGridHasRoom) {
    auto d = open();
    ASSERT_TRUE(active);
    const QString number = QStringLiteral("6222020200112233445");
    typeInto(*d, 1, number);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    SpreadsheetGrid *g = d->fpSpread();
    EXPECT_EQ(cellText(g, 5, 1), number);
    // The text and the cell's margins on both sides.
    EXPECT_GE(g->cellRect(5, 1).width(), g->fontMetrics().horizontalAdvance(number) + 8);
    EXPECT_GE(g->ColWidth(5), 15 - 0.5);
    EXPECT_EQ(tipOf(g, 5, 1), QString());
}

// The account name, which tells two accounts of one code apart, and the
// number share the grid's room: at the dialog's size the names of a bank
// account and a number of 19 digits show whole, and the columns fill the
// grid. The designed widths are the least each column gets.
TEST_F(frmSetBankAccountTest, TheNameAndTheNumberShareTheRoom) {
    frmSetBankAccount d;
    d.setRs(recordset({"FKMID", "FKMdm", "FKMmc", "FBB"},
                      {{11, "1002.01", "工商银行浦东支行", "人民币"}, {12, "1002.02", "中国银行美元户", "美元"}}));
    ASSERT_TRUE(showActive(d));
    SpreadsheetGrid *g = d.fpSpread();
    const QString number = QStringLiteral("6222020200112233445");
    g->SetText(5, 1, number);
    for (int row = 1; row <= 2; ++row) {
        EXPECT_EQ(tipOf(g, 3, row), QString()) << "row " << row;
        EXPECT_GE(g->cellRect(3, row).width(), g->fontMetrics().horizontalAdvance(cellText(g, 3, row)) + 6)
            << "row " << row;
    }
    EXPECT_EQ(tipOf(g, 5, 1), QString());
    EXPECT_GE(g->cellRect(5, 1).width(), g->fontMetrics().horizontalAdvance(number) + 6);
    const double designed[] = {0, 10, 12, 8, 15};
    for (int col = 2; col <= 5; ++col) EXPECT_GE(g->ColWidth(col), designed[col - 1] - 0.5) << "column " << col;
    EXPECT_EQ(g->columnViewportPosition(4) + g->columnWidth(4), g->viewport()->width());
}

TEST_F(frmSetBankAccountTest, CopyAndPasteKeysPassAndAPasteKeepsItsDigitsWithAWord) {
    auto d = open();
    ASSERT_TRUE(active);
    MessageScript messages;
    QApplication::clipboard()->setText("1-2 ");
    typeInto(*d, 2, "9");
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "912");
    QApplication::processEvents();  // the word comes once the digits are in
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().prompt, "银行帐号只能是数字，粘贴的内容中的“-”未粘贴。");
    EXPECT_EQ(messages.last().buttons, 64);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "912");
    EXPECT_EQ(cellText(d->fpSpread(), 5, 2), "912");
}

// A paste is named as the user reads it: blanks and line breaks at either
// end (a number copied from a spreadsheet cell ends in one) are dropped
// without a word; what is left out inside is named, blanks, line breaks and
// tabs by their words, a character that cannot be seen by its code.
TEST_F(frmSetBankAccountTest, APasteIsToldInTheWordsAUserReadsItBy) {
    const struct Case {
        QString clipboard, number, says;
    } cases[] = {
        {QStringLiteral("4563512088\n"), "4563512088", ""},
        {QStringLiteral(" \t4563512088\r\n"), "4563512088", ""},
        {QStringLiteral("4563 5120\t8876\r\n"), "456351208876",
         "银行帐号只能是数字，粘贴的内容中的空格、制表符未粘贴。"},
        {QStringLiteral("4563\r\n5120-8876"), "456351208876", "银行帐号只能是数字，粘贴的内容中的换行、“-”未粘贴。"},
        // A character that is neither a digit, a blank nor a dash: no part
        // of a number, and the paste lands not at all.
        {QStringLiteral("4563\u200B5120 "), "", "银行帐号只能是数字，不能含有U+200B，未粘贴。"},
        // A no-break space shows as a blank.
        {QStringLiteral("4563\u00A05120"), "45635120", "银行帐号只能是数字，粘贴的内容中的空格未粘贴。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        auto d = open();
        ASSERT_TRUE(active);
        MessageScript messages;
        QApplication::clipboard()->setText(c.clipboard);
        d->fpSpread()->SetActiveCell(5, 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(cellText(d->fpSpread(), 5, 1), c.number);
        EXPECT_EQ(messages.count(), c.says.isEmpty() ? 0 : 1);
        if (messages.count() == 1) {
            EXPECT_EQ(messages.last().prompt, c.says);
        }
    }
}

// The one rule of the number's pastes and answers: blanks of every kind,
// dashes and line breaks are dropped; a text holding a letter or a decimal
// point is no bank number and is refused whole, the cell left as it was (a
// spreadsheet's scientific display, whose digits would be another number,
// said so).
TEST_F(frmSetBankAccountTest, APasteThatIsNoNumberIsRefusedWholeAndTheCellKept) {
    const struct Case {
        QString clipboard, number, says;
    } cases[] = {
        {QStringLiteral("6.22202E+15\r\n"), "1234",
         "“6.22202E+15”不是银行帐号：这是电子表格以科学记数法显示的数，复制出的不是完整的帐号，未粘贴。"},
        {QStringLiteral("６.２２２０２Ｅ＋１５"), "1234",
         "“６.２２２０２Ｅ＋１５”不是银行帐号：这是电子表格以科学记数法显示的数，复制出的不是完整的帐号，未粘贴。"},
        {QStringLiteral("6.22202e15"), "1234",
         "“6.22202e15”不是银行帐号：这是电子表格以科学记数法显示的数，复制出的不是完整的帐号，未粘贴。"},
        {QStringLiteral("6222O2020"), "1234", "“6222O2020”不是银行帐号，未粘贴。"},
        {QStringLiteral("工行 6222"), "1234", "“工行 6222”不是银行帐号，未粘贴。"},
        {QStringLiteral("4563.00"), "1234", "“4563.00”不是银行帐号，未粘贴。"},
        {QStringLiteral("4563．00"), "1234", "“4563．00”不是银行帐号，未粘贴。"},
        {QStringLiteral("+4563"), "1234", "银行帐号只能是数字，不能含有“+”，未粘贴。"},
        {QStringLiteral("6222\u3000０２０２"), "123462220202", "银行帐号只能是数字，粘贴的内容中的全角空格未粘贴。"},
        {QStringLiteral("6222\u00A00202\u20020011\u200A2233"), "12346222020200112233",
         "银行帐号只能是数字，粘贴的内容中的空格未粘贴。"},
        {QStringLiteral("6222－0202—0011"), "1234622202020011", "银行帐号只能是数字，粘贴的内容中的“－”、“—”未粘贴。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        auto d = open();
        ASSERT_TRUE(active);
        MessageScript messages;
        typeInto(*d, 1, "1234");
        QApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(cellText(d->fpSpread(), 5, 1), c.number);
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().prompt, c.says);
    }
    // Selected whole, a refused paste leaves the number too.
    auto d = open();
    ASSERT_TRUE(active);
    MessageScript messages;
    typeInto(*d, 1, "1234");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("6.22202E+15"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(cellText(d->fpSpread(), 5, 1), "1234");
}

// A box that takes the focus from the number being entered (the word on a
// paste, the close question answered 否) gives it back: the number's editor
// is open again, the caret at its end, and the next digit goes after it.
TEST_F(frmSetBankAccountTest, TypingGoesOnAfterTheNumberOnceABoxIsClosed) {
    const MessageBoxSeam::Responder scripted = MessageBoxSeam::setResponder(nullptr);
    const struct Case {
        const char *how;
        std::function<void()> raise;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"the word on a paste",
         [] {
             QApplication::clipboard()->setText(QStringLiteral("4563 5120-8876"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
         },
         QMessageBox::Ok},
        {"the close question",
         [] {
             QApplication::clipboard()->setText(QStringLiteral("456351208876"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         },
         QMessageBox::No},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        auto d = open();
        ASSERT_TRUE(active);
        d->fpSpread()->SetActiveCell(5, 1);
        // The operator presses the box's button once it shows.
        bool answered = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            watch.stop();
            answered = true;
            QTest::mouseClick(box->button(c.answer), Qt::LeftButton);
        });
        watch.start(10);
        c.raise();
        QTRY_VERIFY_WITH_TIMEOUT(answered, 2000);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        QApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        auto *editor = qobject_cast<QLineEdit *>(focus);
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_EQ(editor->cursorPosition(), 12);
        }
        QTest::keyClick(focus, '9');
        EXPECT_EQ(cellText(d->fpSpread(), 5, 1), "4563512088769");
        EXPECT_TRUE(d->isVisible());
    }
    MessageBoxSeam::setResponder(scripted);
}

// A number is stored as its digits however it was entered: typed, typed in
// full width (as an input method in full-width mode types it), committed by
// an input method, or pasted. Only a paste that loses characters says so.
TEST_F(frmSetBankAccountTest, ANumberIsItsDigitsHoweverItIsEntered) {
    const QString spaced = QStringLiteral("6222 0202 0011 2233");
    struct Case {
        const char *how;
        QString input, stored;
        bool told;
    } cases[] = {
        {"typed", spaced, "6222020200112233", false},
        {"typed in full width", QStringLiteral("６２２２ ０２０２"), "62220202", false},
        {"committed", QStringLiteral("a８3-中5 "), "835", false},
        {"pasted", QStringLiteral("4563 5120-8876"), "456351208876", true},
        {"pasted in full width", QStringLiteral("６２２２０２０２"), "62220202", false},
        {"pasted with a full-width blank", QStringLiteral("6222\u30000202"), "62220202", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        auto d = open();
        ASSERT_TRUE(active);
        MessageScript messages;
        d->fpSpread()->SetActiveCell(5, 1);
        if (QString(c.how).startsWith("pasted")) {
            QApplication::clipboard()->setText(c.input);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else if (QString(c.how) == "committed") {
            QInputMethodEvent composed;
            composed.setCommitString(c.input);
            QApplication::sendEvent(QApplication::focusWidget(), &composed);
        } else {
            for (const QChar ch : c.input) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(QApplication::focusWidget(), &key);
            }
        }
        QApplication::processEvents();
        EXPECT_EQ(messages.count(), c.told ? 1 : 0);
        if (c.told && messages.count() == 1) {
            EXPECT_TRUE(messages.last().prompt.startsWith("银行帐号只能是数字"));
        }
        d->fpSpread()->SetText(5, 2, "1");
        click(d->cmdOK());
        EXPECT_TRUE(d->ResultOK());
        EXPECT_EQ(recordAt(d->returndata(), 1).Item("FYHZH").toString(), c.stored);
    }
}

// A number that no key filter saw (dropped in, pasted from the editor's
// menu) is checked at OK: a character other than a digit, or more digits
// than the target's column holds, names the row and keeps the dialog open.
TEST_F(frmSetBankAccountTest, OkRefusesANumberTheTargetCannotHold) {
    struct Case {
        QString number, says;
    } cases[] = {
        {QStringLiteral("6222-0202"), QStringLiteral("第1行，银行帐号只能是数字，不能含有“-”。")},
        {QStringLiteral("6222\u200B"), QStringLiteral("第1行，银行帐号只能是数字，不能含有U+200B。")},
        // Blanks by the words a user reads them by, not by their codes.
        {QStringLiteral("6222 0202"), QStringLiteral("第1行，银行帐号只能是数字，不能含有空格。")},
        {QStringLiteral("6222\u30000202"), QStringLiteral("第1行，银行帐号只能是数字，不能含有全角空格。")},
        {QString(256, QLatin1Char('6')), QStringLiteral("第1行，银行帐号最长255个字符。")},
    };
    for (const Case &c : cases) {
        auto d = open();
        MessageScript messages;
        d->fpSpread()->SetText(5, 1, c.number);
        d->fpSpread()->SetText(5, 2, "1");
        click(d->cmdOK());
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().prompt, c.says);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->ResultOK());
    }
    auto d = open();
    d->fpSpread()->SetText(5, 1, QString(255, QLatin1Char('6')));
    d->fpSpread()->SetText(5, 2, QStringLiteral("９５５８８"));
    click(d->cmdOK());
    EXPECT_TRUE(d->ResultOK());
    EXPECT_EQ(recordAt(d->returndata(), 2).Item("FYHZH").toString(), "95588");
}

// Blanks and line breaks at either end of a number are dropped at OK, as a
// paste and the answers file drop them.
TEST_F(frmSetBankAccountTest, OkDropsBlanksAtTheEnds) {
    auto d = open();
    MessageScript messages;
    d->fpSpread()->SetText(5, 1, QStringLiteral(" 6222020200112233\r\n"));
    d->fpSpread()->SetText(5, 2, QStringLiteral("\u30009558 "));
    click(d->cmdOK());
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(d->ResultOK());
    EXPECT_EQ(recordAt(d->returndata(), 1).Item("FYHZH").toString(), "6222020200112233");
    EXPECT_EQ(recordAt(d->returndata(), 2).Item("FYHZH").toString(), "9558");
}

// After OK's refusal the refused number's editor is open, the caret at its
// end: the next digit goes after the number instead of replacing it.
TEST_F(frmSetBankAccountTest, AfterOksRefusalTypingGoesOnInTheRefusedNumber) {
    const struct Case {
        QString first, second;
        int row;
        QString after;
    } cases[] = {
        {QStringLiteral("6222-0202"), QStringLiteral("1"), 1, QStringLiteral("6222-02029")},
        {QStringLiteral("6222"), QString(), 2, QStringLiteral("9")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after.toStdString());
        auto d = open();
        ASSERT_TRUE(active);
        MessageScript messages;
        d->fpSpread()->SetText(5, 1, c.first);
        d->fpSpread()->SetText(5, 2, c.second);
        click(d->cmdOK());
        ASSERT_EQ(messages.count(), 1);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(d->fpSpread()->ActiveRow(), c.row);
        EXPECT_EQ(editor->cursorPosition(), editor->text().size());
        EXPECT_FALSE(editor->hasSelectedText());
        QTest::keyClick(editor, '9');
        EXPECT_EQ(cellText(d->fpSpread(), 5, c.row), c.after);
    }
}

// The editing keys a user has everywhere work in a number (select all,
// cut, undo), and every way of pasting goes through the one paste rule: the
// editor's menu too. "Select all, paste the right number" replaces the
// number.
TEST_F(frmSetBankAccountTest, TheEditingKeysWorkAndEveryPasteKeepsTheRule) {
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    const auto paste = [key](const QString &text) {
        QApplication::clipboard()->setText(text);
        key(Qt::Key_V);
    };
    // The editor's own right-click menu, its 粘贴 clicked.
    const auto pasteFromMenu = [](const QString &text) {
        QApplication::clipboard()->setText(text);
        QWidget *editor = QApplication::focusWidget();
        bool clicked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) return;
            watch.stop();
            for (QAction *action : menu->actions())
                if (action->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste"))) {
                    clicked = true;
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                }
            if (menu->isVisible()) menu->close();
        });
        watch.start(10);
        const QPoint at = editor->rect().center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
        QApplication::sendEvent(editor, &menuEvent);
        EXPECT_TRUE(clicked);
    };
    const struct Case {
        const char *how;
        std::function<void()> keys;
        QString number, clipboard, says;
    } cases[] = {
        {"Ctrl+A then a paste replaces the number",
         [&] {
             paste(QStringLiteral("6222020200112233"));
             key(Qt::Key_A);
             paste(QStringLiteral("6222020200112234"));
         },
         QStringLiteral("6222020200112234"), QStringLiteral("6222020200112234"), QString()},
        {"Ctrl+A then Ctrl+X cuts the number",
         [&] {
             paste(QStringLiteral("6222"));
             key(Qt::Key_A);
             key(Qt::Key_X);
         },
         QString(), QStringLiteral("6222"), QString()},
        {"Ctrl+Z undoes the last paste",
         [&] {
             paste(QStringLiteral("6222"));
             key(Qt::Key_A);
             paste(QStringLiteral("4563"));
             key(Qt::Key_Z);
         },
         QStringLiteral("6222"), QStringLiteral("4563"), QString()},
        {"the menu's paste keeps the digits and tells the rest", [&] { pasteFromMenu(QStringLiteral("4563 5120\n")); },
         QStringLiteral("45635120"), QStringLiteral("4563 5120\n"),
         QStringLiteral("银行帐号只能是数字，粘贴的内容中的空格未粘贴。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        auto d = open();
        ASSERT_TRUE(active);
        MessageScript messages;
        d->fpSpread()->SetActiveCell(5, 1);
        c.keys();
        QApplication::processEvents();  // a word on a paste comes once the digits are in
        EXPECT_EQ(cellText(d->fpSpread(), 5, 1), c.number);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        EXPECT_EQ(messages.count(), c.says.isEmpty() ? 0 : 1);
        if (!c.says.isEmpty() && messages.count() == 1) {
            EXPECT_EQ(messages.last().prompt, c.says);
        }
    }
}

TEST_F(frmSetBankAccountTest, OkTellsTheFirstEmptyRowThenHidesWithTheNumbers) {
    auto d = open();
    d->fpSpread()->SetText(5, 1, "6222");
    MessageScript messages;
    click(d->cmdOK());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().prompt, "第2行，银行帐号为空！");
    EXPECT_EQ(messages.last().buttons, 64);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->ResultOK());
    d->fpSpread()->SetText(5, 2, "9558");
    click(d->cmdOK());
    EXPECT_EQ(messages.count(), 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->ResultOK());
    const PnwList out = d->returndata();
    ASSERT_EQ(out.Count(), 2);
    EXPECT_EQ(recordAt(out, 1).Item("FYHZH"), QVariant("6222"));
    EXPECT_EQ(recordAt(out, 1).Item("FKMID"), QVariant("11"));
    EXPECT_EQ(recordAt(out, 1).Item("FBB"), QVariant("人民币"));
    EXPECT_EQ(recordAt(out, 2).Item("FYHZH"), QVariant("9558"));
    EXPECT_EQ(recordAt(out, 2).Item("FKMID"), QVariant("12"));
}

TEST_F(frmSetBankAccountTest, ClosingAsksAndYesHidesWithoutResult) {
    auto d = open();
    d->fpSpread()->SetText(5, 1, "6222");
    MessageScript messages({MsgBox::No, MsgBox::Yes});
    QTest::mouseClick(d->ImgClose(), Qt::LeftButton);
    EXPECT_EQ(messages.last().prompt, "没有对银行设定帐号会导致升级失败，你确定要关闭此窗口吗？");
    EXPECT_EQ(messages.last().buttons, 68);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(cellText(d->fpSpread(), 5, 1), "6222");
    QTest::mouseClick(d->ImgClose(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->ResultOK());
}

TEST_F(frmSetBankAccountTest, WithoutRowsReturndataIsEmptyAndTheSeamRunsIt) {
    frmSetBankAccount d;  // rs never set: the empty recordset of the window
    DialogScript script;
    script.add<frmSetBankAccount>([](frmSetBankAccount &dialog) { click(dialog.cmdOK()); });
    DialogSeam::showModal(d);
    EXPECT_TRUE(d.ResultOK());
    EXPECT_EQ(d.returndata().Count(), 0);
}

}  // namespace
