#include "dialogs/frmSetBankAccount.h"

#include <algorithm>

#include <QEvent>

#include "controls/SpreadsheetGrid.h"
#include "controls/zqbutton.h"
#include "dialogs/BankNumbers.h"
#include "dialogs/DialogKit.h"
#include "foundation/CharacterNames.h"
#include "platform/PnwDictionary.h"

namespace {

constexpr int kNameCol = 3;
constexpr int kNumberCol = 5;
constexpr double kWidths[] = {0, 10, 12, 8, 15};
// The number keeps room for this many digits, the length of the longest
// usual bank account numbers, before a long name takes more.
constexpr int kShownDigits = 19;

}  // namespace

frmSetBankAccount::frmSetBankAccount(QWidget *parent)
    : DialogFrame(QStringLiteral("银行存款初始余额的升级:银行帐号设置"), QSize(438, 255), 25, parent),
      m_rs(server::ResultSet{}, nullptr) {
    m_grid = new SpreadsheetGrid(this);
    m_grid->setObjectName(QStringLiteral("fpSpread"));
    // The grid's room beyond the designed widths is shared out whenever
    // the room changes (a scroll bar, the row numbers' width).
    m_grid->viewport()->installEventFilter(this);
    m_ok = DialogKit::button(QStringLiteral("确定"), this, 344, 220);
    connect(m_ok, &zqbutton::Click, this, &frmSetBankAccount::cmdOK_Click);
    connect(this, &DialogFrame::closeClicked, this, &frmSetBankAccount::ConfirmClose);
    // Escape is the close picture; Enter presses OK.
    setEscapeCloses(true);
    setDefaultButton(m_ok);
    connect(m_grid, &SpreadsheetGrid::KeyPress, this, &frmSetBankAccount::onKeyPress);
    connect(m_grid, &SpreadsheetGrid::Pasting, this, &frmSetBankAccount::onPasting);
}

void frmSetBankAccount::Load() {
    const int rows = m_rs.RecordCount();
    m_grid->setMaxRows(rows);
    m_grid->setMaxCols(5);
    if (rows > 0) m_rs.MoveFirst();
    static const char *const fields[] = {"FKMID", "FKMdm", "FKMmc", "FBB"};
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= 4; ++col) {
            m_grid->setCol(col);
            m_grid->setRow(row);
            m_grid->setCellType(SpreadsheetGrid::CellType::StaticText);
            m_grid->setText(m_rs.value(QString::fromLatin1(fields[col - 1])).toString());
        }
        m_rs.MoveNext();
    }
    m_grid->Refresh();
    placeGrid();
    // The operator starts on the first number, the only cells that take typing.
    if (rows > 0) m_grid->SetActiveCell(kNumberCol, 1);
}

void frmSetBankAccount::showEvent(QShowEvent *event) {
    DialogFrame::showEvent(event);
    placeGrid();
}

void frmSetBankAccount::placeGrid() {
    // 120 twips from the left, 480 from the top.
    m_grid->setGeometry(8, 32, width() - 16, 180);
    static const char *const headers[] = {"总账科目ID", "科目代码", "科目名称", "币别", "银行帐号"};
    for (int col = 1; col <= 5 && col <= m_grid->MaxCols(); ++col)
        m_grid->SetText(col, 0, QString::fromUtf8(headers[col - 1]));
    shareRoom();
    setTabOrder(m_grid, m_ok);
}

void frmSetBankAccount::shareRoom() {
    if (m_grid->MaxCols() < kNumberCol) return;
    int used = 0;
    for (int col = 1; col <= kNumberCol; ++col) {
        m_grid->setColWidth(col, kWidths[col - 1]);
        if (m_grid->isColumnShown(col)) used += m_grid->columnWidth(col - 1);
    }
    const int spare = m_grid->viewport()->width() - used;
    if (spare <= 0) return;
    // The name, which tells two accounts of one code apart, and the number
    // share the room: the name grows as far as its longest text needs
    // while the number keeps room for a usual number; the number takes
    // the rest.
    const int nameWidth = m_grid->columnWidth(kNameCol - 1);
    const int numberWidth = m_grid->columnWidth(kNumberCol - 1);
    int nameNeeds = nameWidth;
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (const QTableWidgetItem *name = m_grid->item(row, kNameCol - 1))
            nameNeeds = std::max(nameNeeds, m_grid->widthFor(name->text()));
    const int numberNeeds = std::max(numberWidth, m_grid->widthFor(QString(kShownDigits, QLatin1Char('0'))));
    const int forName = std::min(nameNeeds - nameWidth, std::max(0, spare - (numberNeeds - numberWidth)));
    m_grid->setColumnWidth(kNameCol - 1, nameWidth + forName);
    m_grid->setColumnWidth(kNumberCol - 1, numberWidth + spare - forName);
}

bool frmSetBankAccount::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize) shareRoom();
    return DialogFrame::eventFilter(watched, event);
}

void frmSetBankAccount::onKeyPress(int *keyAscii) {
    const int key = *keyAscii;
    if (key == 13) {
        // Enter moves on as Tab does, once this key is done with; on the
        // last number there is nothing to move on to, and it confirms.
        *keyAscii = 0;
        const bool last = m_grid->ActiveRow() == m_grid->MaxRows() && m_grid->ActiveCol() == kNumberCol;
        QMetaObject::invokeMethod(
            this,
            [this, last] {
                if (!last) {
                    m_grid->sendKey(Qt::Key_Tab);
                    return;
                }
                m_grid->commitEditing();
                cmdOK_Click();
            },
            Qt::QueuedConnection);
        return;
    }
    // A full-width digit is typed as the same digit.
    if (const char16_t digit = BankNumbers::digitOf(char32_t(key))) {
        *keyAscii = digit;
        return;
    }
    // A control character is an editing key, never typed text: Backspace,
    // Delete (U+007F on X11, with Shift or Ctrl too), Ctrl with a letter
    // (select all, copy, paste, cut, undo, redo, the X11 line keys) pass as
    // a text field has them. Escape types nothing; the dialog takes it as
    // its close picture.
    const bool editingKey = key < 0x20 || key == 0x7f;
    if (!editingKey) *keyAscii = 0;
}

void frmSetBankAccount::onPasting(QString *text) {
    // The one rule of the number's answers: blanks, dashes and line breaks
    // are dropped (at either end without a word, a number copied from a
    // spreadsheet cell ends in a line break); a text that is no number
    // lands not at all.
    const BankNumbers::Reading reading = BankNumbers::read(*text);
    *text = reading.digits;
    QString word;
    if (!reading.refusal.isEmpty())
        word = reading.refusal + QStringLiteral("，未粘贴。");
    else if (!reading.dropped.isEmpty())
        word = QStringLiteral("银行帐号只能是数字，粘贴的内容中的%1未粘贴。").arg(CharacterWords(reading.dropped));
    if (word.isEmpty()) return;
    // Told once the paste is done with.
    QMetaObject::invokeMethod(
        this, [word] { DialogKit::tell(word); }, Qt::QueuedConnection);
}

void frmSetBankAccount::cmdOK_Click() {
    if (!CheckData()) return;
    hideDialog();
    m_resultOK = true;
}

bool frmSetBankAccount::CheckData() {
    // The refused number's editor is open again, the caret at its end, so
    // that the next key mends the number instead of replacing it.
    const auto refuse = [this](int row, const QString &why) {
        DialogKit::tell(why);
        m_grid->editAtEnd(kNumberCol, row);
        return false;
    };
    for (int i = 1; i <= m_grid->MaxRows(); ++i) {
        m_grid->setCol(kNumberCol);
        m_grid->setRow(i);
        // Blanks and line breaks at either end go as a paste drops them.
        const QString number = BankNumbers::withoutEnds(m_grid->Text());
        if (number.isEmpty()) return refuse(i, QStringLiteral("第%1行，银行帐号为空！").arg(i));
        // What no key filter saw (a number set by a program) is held to the
        // same rule here.
        QString others;
        BankNumbers::digitsOf(number, &others);
        if (!others.isEmpty())
            return refuse(
                i, QStringLiteral("第%1行，银行帐号只能是数字，不能含有%2。").arg(i).arg(CharacterWords(others)));
        if (number.size() > BankNumbers::kMaxLength)
            return refuse(i, QStringLiteral("第%1行，").arg(i) + BankNumbers::lengthRule() + QStringLiteral("。"));
    }
    return true;
}

PnwList frmSetBankAccount::returndata() const {
    PnwList list;
    for (int i = 1; i <= m_grid->MaxRows(); ++i) {
        PnwDictionary rec;
        m_grid->setRow(i);
        m_grid->setCol(kNumberCol);
        rec.setItem(QStringLiteral("FYHZH"), BankNumbers::digitsOf(m_grid->Text()));
        m_grid->setCol(1);
        rec.setItem(QStringLiteral("FKMID"), m_grid->Text());
        m_grid->setCol(4);
        rec.setItem(QStringLiteral("FBB"), m_grid->Text());
        list.Add(rec);
    }
    return list;
}

void frmSetBankAccount::ConfirmClose() {
    if (!DialogKit::askYes(QStringLiteral("没有对银行设定帐号会导致升级失败，你确定要关闭此窗口吗？"))) return;
    hideDialog();
    m_resultOK = false;
}
