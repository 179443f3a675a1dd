// The mapping dialogs' keys: Escape does what the close picture does, and
// Enter on a control that has no use for it presses the dialog's default
// button (OK), which shows the focus look while no other button has the
// focus.
#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "dialogs/frmBussinessUnits.h"
#include "dialogs/frmDataType.h"
#include "dialogs/frmPApointDataType.h"
#include "dialogs/frmSetBankAccount.h"
#include "dialogs/frmSubLedgerNature.h"
#include "dialogs/frmUnit.h"
#include "foundation/Globals.h"
#include "platform/MessageScript.h"
#include "support/QtApp.h"

namespace {

PnwList accounts(const QString &name) {
    PnwList list;
    list.Add(record({{"FAcctID", "1122"}, {"FAcctName", name}, {"FIsCustomer", 0}, {"FIsSupplier", 0}}));
    return list;
}

struct KeyCase {
    const char *name;
    std::function<std::unique_ptr<DialogFrame>()> make;
    int key;
    const char *prompt;  // the message the key leads to; "" none
    bool hidden;         // the dialog has ended
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

// A table of cases on the mapping dialogs of a Standard set.
template <class Case>
class DialogCases : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ensureQtApp();
        g_SourceEdition = QStringLiteral("标准版");
    }
    void TearDown() override { ResetProgramState(); }
};

class DialogKeys : public DialogCases<KeyCase> {};

TEST_P(DialogKeys, TheKeyActsAsItsControl) {
    const KeyCase &c = GetParam();
    std::unique_ptr<DialogFrame> d = c.make();
    ASSERT_TRUE(showActive(*d));
    MessageScript messages({MsgBox::No});
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : d.get();
    QTest::keyClick(target, Qt::Key(c.key));
    if (*c.prompt) {
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.last().prompt.toStdString(), c.prompt);
    } else {
        EXPECT_EQ(messages.count(), 0);
    }
    EXPECT_EQ(!d->isVisible(), c.hidden);
}

INSTANTIATE_TEST_SUITE_P(
    MappingDialogs, DialogKeys,
    ::testing::Values(
        KeyCase{"natureEscape",
                [] {
                    auto d = std::make_unique<frmSubLedgerNature>();
                    d->setData(QVariant::fromValue(accounts("应收账款")));
                    return d;
                },
                Qt::Key_Escape, "未指定往来单位核算项目性质，这样会导致升级失败，你确定要关闭此窗口吗？", false},
        KeyCase{"natureEnter",
                [] {
                    auto d = std::make_unique<frmSubLedgerNature>();
                    d->setData(QVariant::fromValue(accounts("应收账款")));
                    return d;
                },
                Qt::Key_Return, "", true},
        KeyCase{"unitEscape", [] { return std::make_unique<frmUnit>(); }, Qt::Key_Escape,
                "未指定会计科目的计量单位，这样会导致升级失败，你确定要关闭此窗口吗？", false},
        KeyCase{"unitEnter", [] { return std::make_unique<frmUnit>(); }, Qt::Key_Return, "", true},
        KeyCase{"bankEscape",
                [] {
                    auto d = std::make_unique<frmSetBankAccount>();
                    d->setRs(recordset({"FKMID", "FKMdm", "FKMmc", "FBB"}, {{11, "1002.01", "工行", "人民币"}}));
                    return d;
                },
                Qt::Key_Escape, "没有对银行设定帐号会导致升级失败，你确定要关闭此窗口吗？", false},
        KeyCase{"businessUnitsEscape",
                [] {
                    auto d = std::make_unique<frmBussinessUnits>();
                    d->setBussinessUnits(businessUnits());
                    return d;
                },
                Qt::Key_Escape, "你还没有进行往来单位转换，系统将把这些往来单位同时升级为客户和供应商，继续吗？",
                false},
        KeyCase{"businessUnitsEnter",
                [] {
                    auto d = std::make_unique<frmBussinessUnits>();
                    d->setBussinessUnits(businessUnits());
                    return d;
                },
                // OK with no unit moved asks as the close picture does.
                Qt::Key_Return, "你还没有进行往来单位转换，系统将把这些往来单位同时升级为客户和供应商，继续吗？",
                false},
        KeyCase{"payrollEscapeIsOk",
                [] {
                    auto d = std::make_unique<frmPApointDataType>();
                    d->setRs(recordset({"FitemName", "FIsPayrollData"}, {{"基本工资", true}}));
                    return d;
                },
                Qt::Key_Escape, "第1行，有未指定数据类型的项，请指定类型", false},
        KeyCase{"payrollEnter",
                [] {
                    auto d = std::make_unique<frmPApointDataType>();
                    d->setRs(recordset({"FitemName", "FIsPayrollData"}, {{"备注", false}}));
                    return d;
                },
                Qt::Key_Return, "", true},
        KeyCase{"typePickerEscape", [] { return std::make_unique<frmDataType>(); }, Qt::Key_Escape, "", true}));

// Enter on the picker's list takes the selected type, as its OK does.
TEST(DialogKeysPicker, EnterTakesTheSelectedType) {
    ensureQtApp();
    frmDataType d;
    ASSERT_TRUE(showActive(d));
    d.listEntry()->setFocus();
    d.listEntry()->setCurrentRow(1);
    QTest::keyClick(d.listEntry(), Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.Chosen);
    EXPECT_EQ(d.SelectedType, 135);
}

// The default button carries the focus look until another button takes
// the focus, and gets it back when the focus leaves the buttons.
TEST(DialogKeysLook, TheDefaultButtonShowsUntilAnotherButtonHasTheFocus) {
    ensureQtApp();
    frmSubLedgerNature d;
    d.setData(QVariant::fromValue(accounts("应收账款")));
    ASSERT_TRUE(showActive(d));
    zqbutton *ok = d.btn_OK();
    zqbutton *cancel = d.btn_Cancel();
    d.GridSubLedger()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(ok->DisplayAsDefault());
    EXPECT_FALSE(cancel->DisplayAsDefault());
    cancel->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(ok->DisplayAsDefault());
    d.GridSubLedger()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(ok->DisplayAsDefault());
}

}  // namespace

// Tab in the business-unit dialog goes down the left column, then the
// buttons between the trees, then the right column, then OK and Cancel.
TEST(DialogKeysTab, BusinessUnitsTabFollowsTheLayout) {
    ensureQtApp();
    frmBussinessUnits d;
    d.setBussinessUnits(businessUnits());
    ASSERT_TRUE(showActive(d));
    QList<QWidget *> expected{d.TvBussinessUnits()};
    for (int i = 0; i < 4; ++i) expected.append(d.btnCustomer(i));
    for (int i = 0; i < 4; ++i) expected.append(d.btnSupplier(i));
    expected << d.TvCustomer() << d.TvSupplier() << d.btn_OK() << d.btn_Cancel() << d.TvBussinessUnits();
    d.TvBussinessUnits()->setFocus();
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected.at(i)) << "after Tab " << i;
    }
}

namespace {

// The four edges of r in the picture are drawn in the highlight colour
// (looked at half-way along each edge, one pixel in).
bool framedInHighlight(const QImage &picture, const QRect &r, const QColor &highlight) {
    const QPoint at[] = {{r.left() + 1, r.center().y()},
                         {r.right() - 1, r.center().y()},
                         {r.center().x(), r.top() + 1},
                         {r.center().x(), r.bottom() - 1}};
    for (const QPoint &p : at)
        if (picture.pixelColor(p).rgb() != highlight.rgb()) return false;
    return true;
}

QColor highlightOf(const QWidget *w) { return w->palette().color(QPalette::Active, QPalette::Highlight); }

}  // namespace

// Every stop of Tab shows where the focus is. In the business-unit dialog
// a tree is framed while it has the focus, the empty customer and supplier
// trees too, and only then; the buttons have their own focus look.
TEST(DialogKeysLook, EveryTreeStopShowsTheFocus) {
    ensureQtApp();
    frmBussinessUnits d;
    d.setBussinessUnits(businessUnits());
    ASSERT_TRUE(showActive(d));
    const QList<QTreeWidget *> trees{d.TvBussinessUnits(), d.TvCustomer(), d.TvSupplier()};
    d.TvBussinessUnits()->setFocus(Qt::TabFocusReason);
    for (int stop = 0; stop < 13; ++stop) {
        QApplication::processEvents();
        const QImage picture = d.grab().toImage();
        for (QTreeWidget *tree : trees) {
            const QRect around = tree->geometry().adjusted(-2, -2, 2, 2);
            EXPECT_EQ(framedInHighlight(picture, around, highlightOf(&d)), QApplication::focusWidget() == tree)
                << tree->objectName().toStdString() << " at stop " << stop;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// In a grid of boxes the current cell is framed while the grid has the
// focus: Tab from box to box shows which box Space ticks.
TEST(DialogKeysLook, TheCurrentBoxOfAGridShowsTheFocus) {
    ensureQtApp();
    frmSubLedgerNature d;
    PnwList list = accounts("应收账款");
    list.Add(record({{"FAcctID", "2202"}, {"FAcctName", "其他往来"}, {"FIsCustomer", 0}, {"FIsSupplier", 0}}));
    d.setData(QVariant::fromValue(list));
    ASSERT_TRUE(showActive(d));
    SpreadsheetGrid *grid = d.GridSubLedger();
    grid->SetActiveCell(3, 1);
    const QPoint cells[] = {{3, 1}, {4, 1}, {3, 2}, {4, 2}};
    for (const QPoint &cell : cells) {
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), grid);
        ASSERT_EQ(QPoint(grid->ActiveCol(), grid->ActiveRow()), cell);
        // Drawn whether or not the cell is also drawn selected (it is not
        // after a click elsewhere, or where the selection is drawn pale).
        grid->selectionModel()->clearSelection();
        const QImage picture = grid->viewport()->grab().toImage();
        for (const QPoint &other : cells)
            EXPECT_EQ(framedInHighlight(picture, grid->cellRect(other.x(), other.y()), highlightOf(grid)),
                      other == cell)
                << "on (" << cell.x() << ", " << cell.y() << "), cell (" << other.x() << ", " << other.y() << ")";
        QTest::keyClick(grid, Qt::Key_Tab);
    }
}

// The frame of the current box stands out from a selected cell's own
// colour: drawn in the selection's colour over a selection, it could not be
// seen.
TEST(DialogKeysLook, TheFocusFrameOnASelectedBoxCanBeSeen) {
    ensureQtApp();
    frmSubLedgerNature d;
    d.setData(QVariant::fromValue(accounts("应收账款")));
    ASSERT_TRUE(showActive(d));
    SpreadsheetGrid *grid = d.GridSubLedger();
    grid->SetActiveCell(3, 1);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    grid->selectionModel()->select(grid->currentIndex(), QItemSelectionModel::ClearAndSelect);
    const QImage picture = grid->viewport()->grab().toImage();
    const QRect cell = grid->cellRect(3, 1);
    const QColor frame = picture.pixelColor(cell.left() + 1, cell.center().y());
    const QColor fill = picture.pixelColor(cell.left() + SpreadsheetGrid::FocusFrameWidth + 2, cell.top() + 4);
    const auto apartOf = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // Drawn selected: in about the highlight colour.
    ASSERT_LT(apartOf(fill, grid->palette().color(QPalette::Active, QPalette::Highlight)), 30)
        << fill.name().toStdString();
    const int apart = apartOf(frame, fill);
    EXPECT_GT(apart, 150) << frame.name().toStdString() << " on " << fill.name().toStdString();
}

namespace {

// A dialog as the operator meets it: the controls Tab reaches after its
// grid, in the order the layout shows them, and the grid's first and last
// cells that take input.
struct TabCase {
    const char *name;
    std::function<std::unique_ptr<DialogFrame>()> make;
    std::function<SpreadsheetGrid *(DialogFrame &)> grid;
    std::function<QList<QWidget *>(DialogFrame &)> afterGrid;
    QPoint first, last;  // (column, row)
};

void PrintTo(const TabCase &c, std::ostream *os) { *os << c.name; }

bool inGrid(SpreadsheetGrid *grid) {
    QWidget *focus = QApplication::focusWidget();
    return focus == grid || grid->isAncestorOf(focus);
}

QString focusName() {
    QWidget *focus = QApplication::focusWidget();
    if (!focus) return QStringLiteral("nothing");
    if (auto *b = qobject_cast<zqbutton *>(focus)) return b->Caption();
    return focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className()) : focus->objectName();
}

// Shift+Tab as the keyboard sends it.
void backTab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier); }
void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

class DialogTabs : public DialogCases<TabCase> {};

// Tab walks the grid's input cells, leaves it after the last one and goes
// round the dialog's controls back into it; Shift+Tab on the first cell
// leaves the grid backwards.
TEST_P(DialogTabs, TabLeavesTheGridAndFollowsTheLayout) {
    const TabCase &c = GetParam();
    std::unique_ptr<DialogFrame> d = c.make();
    ASSERT_TRUE(showActive(*d));
    SpreadsheetGrid *grid = c.grid(*d);
    const QList<QWidget *> after = c.afterGrid(*d);
    grid->SetActiveCell(c.first.x(), c.first.y());
    int presses = 0;
    while (inGrid(grid) && QPoint(grid->ActiveCol(), grid->ActiveRow()) != c.last && presses < 20) {
        tab();
        ++presses;
    }
    ASSERT_TRUE(inGrid(grid)) << "left the grid after " << presses << " Tabs, on " << focusName().toStdString();
    ASSERT_EQ(QPoint(grid->ActiveCol(), grid->ActiveRow()), c.last);
    for (QWidget *next : after) {
        tab();
        EXPECT_EQ(QApplication::focusWidget(), next) << "on " << focusName().toStdString();
    }
    tab();
    EXPECT_TRUE(inGrid(grid)) << "on " << focusName().toStdString();
    // Re-entered, the grid shows where the focus is: the current cell's
    // editor is open with it, as on any cell Tab reaches; a cell without
    // an editor (a box) is drawn selected.
    if (grid->model()->flags(grid->currentIndex()) & Qt::ItemIsEditable)
        EXPECT_NE(QApplication::focusWidget(), grid) << "on " << focusName().toStdString();
    else
        EXPECT_TRUE(grid->selectionModel()->isSelected(grid->currentIndex()));

    grid->SetActiveCell(c.first.x(), c.first.y());
    backTab();
    EXPECT_EQ(QApplication::focusWidget(), after.last()) << "on " << focusName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    MappingDialogs, DialogTabs,
    ::testing::Values(
        TabCase{"nature",
                [] {
                    auto d = std::make_unique<frmSubLedgerNature>();
                    PnwList list = accounts("应收账款");
                    list.Add(record({{"FAcctID", "2202"}, {"FAcctName", "应付账款"}}));
                    d->setData(QVariant::fromValue(list));
                    return d;
                },
                [](DialogFrame &f) { return static_cast<frmSubLedgerNature &>(f).GridSubLedger(); },
                [](DialogFrame &f) {
                    auto &d = static_cast<frmSubLedgerNature &>(f);
                    return QList<QWidget *>{d.btn_SelectAllCS(), d.btn_UnSelectAllCS(),
                                            d.btn_SelectAllSP(), d.btn_UnSelectAllSP(),
                                            d.btn_OK(),          d.btn_Cancel()};
                },
                {3, 1},
                {4, 2}},
        TabCase{"unit",
                [] {
                    auto d = std::make_unique<frmUnit>();
                    PnwList list = accounts("原材料");
                    list.Add(record({{"FAcctID", "1405"}, {"FAcctName", "库存商品"}}));
                    d->setData(QVariant::fromValue(list));
                    return d;
                },
                [](DialogFrame &f) { return static_cast<frmUnit &>(f).GridUnit(); },
                [](DialogFrame &f) {
                    auto &d = static_cast<frmUnit &>(f);
                    return QList<QWidget *>{d.btnBatchEdit(), d.btn_OK(), d.btn_Cancel()};
                },
                {3, 1},
                {3, 2}},
        TabCase{"payroll",
                [] {
                    auto d = std::make_unique<frmPApointDataType>();
                    d->setRs(recordset({"FitemName", "FIsPayrollData"}, {{"基本工资", true}, {"备注", false}}));
                    return d;
                },
                [](DialogFrame &f) { return static_cast<frmPApointDataType &>(f).fpSpread(); },
                [](DialogFrame &f) {
                    auto &d = static_cast<frmPApointDataType &>(f);
                    return QList<QWidget *>{d.txtAcctName(), d.cmdBatedit(), d.cmdOK()};
                },
                {3, 1},
                {3, 2}},
        TabCase{"bank",
                [] {
                    auto d = std::make_unique<frmSetBankAccount>();
                    d->setRs(recordset({"FKMID", "FKMdm", "FKMmc", "FBB"},
                                       {{11, "1002.01", "工行", "人民币"}, {12, "1002.02", "中行", "美元"}}));
                    return d;
                },
                [](DialogFrame &f) { return static_cast<frmSetBankAccount &>(f).fpSpread(); },
                [](DialogFrame &f) { return QList<QWidget *>{static_cast<frmSetBankAccount &>(f).cmdOK()}; },
                {5, 1},
                {5, 2}}));

// Escape does what the close picture does wherever the focus is: on a
// drawn button, a tree, a list, a field, or in a grid cell with its editor
// open. The close question is answered No, so the dialog stays.
TEST(DialogKeysEscape, EscapeIsTheClosePictureWhereverTheFocusIs) {
    ensureQtApp();
    g_SourceEdition = QStringLiteral("标准版");
    const std::function<std::unique_ptr<DialogFrame>()> makers[] = {
        [] {
            auto d = std::make_unique<frmSubLedgerNature>();
            d->setData(QVariant::fromValue(accounts("应收账款")));
            return d;
        },
        [] {
            auto d = std::make_unique<frmUnit>();
            d->setData(QVariant::fromValue(accounts("原材料")));
            return d;
        },
        [] {
            auto d = std::make_unique<frmPApointDataType>();
            d->setRs(recordset({"FitemName", "FIsPayrollData"}, {{"基本工资", true}}));
            return d;
        },
        [] {
            auto d = std::make_unique<frmSetBankAccount>();
            d->setRs(recordset({"FKMID", "FKMdm", "FKMmc", "FBB"}, {{11, "1002.01", "工行", "人民币"}}));
            return d;
        },
        [] {
            auto d = std::make_unique<frmBussinessUnits>();
            d->setBussinessUnits(businessUnits());
            return d;
        },
    };
    for (const auto &make : makers) {
        std::unique_ptr<DialogFrame> d = make();
        ASSERT_TRUE(showActive(*d));
        MessageScript messages({MsgBox::No});
        QTest::mouseClick(d->ImgClose(), Qt::LeftButton);
        ASSERT_EQ(messages.count(), 1) << d->windowTitle().toStdString();
        const QString closeSays = messages.last().prompt;
        ASSERT_TRUE(d->isVisible());

        // The controls that take the focus; a grid's cell editors come and
        // go with its active cell, which each grid's turn opens.
        const auto inGridCell = [](const QWidget *w) {
            for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                if (qobject_cast<const SpreadsheetGrid *>(p)) return true;
            return false;
        };
        QList<QWidget *> places;
        for (QWidget *w : d->findChildren<QWidget *>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(d.get()) && w->isEnabled() && !inGridCell(w))
                places << w;
        for (QWidget *place : places) {
            QString where = place->objectName();
            if (auto *grid = qobject_cast<SpreadsheetGrid *>(place)) {
                // The last column takes input in every grid: its editor opens.
                grid->SetActiveCell(grid->MaxCols(), 1);
            } else {
                place->setFocus();
                if (auto *b = qobject_cast<zqbutton *>(place)) where = b->Caption();
            }
            QApplication::processEvents();
            const int before = messages.count();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_EQ(messages.count(), before + 1) << d->windowTitle().toStdString() << ": Escape on "
                                                    << where.toStdString() << " (" << focusName().toStdString() << ")";
            EXPECT_EQ(messages.last().prompt, closeSays);
            EXPECT_TRUE(d->isVisible());
        }
    }
}

}  // namespace
