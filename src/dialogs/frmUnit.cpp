/*
 * A dialog listing accounts, one grid row per row of m_data (code, name, unit), that collects a
 * measure unit name for each account. Load fills the grid; Batch fill copies the first row's unit
 * to every row; OK turns each name into a unit id through MeasureUnits, finding or creating it,
 * and writes FUnitName and FUnit back into m_data before hiding with ResultOK true. Cancel and the
 * frame's close both ask first and hide with ResultOK false. Grid rows and m_data rows are both
 * counted from 1, so a row number passes between them unchanged.
 */
#include "dialogs/frmUnit.h"

#include <exception>

#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>

#include "controls/SpreadsheetGrid.h"
#include "controls/zqbutton.h"
#include "dialogs/DialogKit.h"
#include "dialogs/MeasureUnits.h"
#include "foundation/CharacterNames.h"
#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/WaitCursor.h"

namespace {

// The unit column, the last of the three columns FillGrid sets up, which is why the stretched last
// section widens it.
constexpr int kUnitCol = 3;
// Both BatchEdit and ResolveUnits refuse this name, compared after trimming and blank folding.
const QString kReserved = QStringLiteral("*");
const QString kReservedText = QStringLiteral("不允许输入系统预留的计量单位名称。");

}  // namespace

frmUnit::frmUnit(QWidget *parent) : DialogFrame(QStringLiteral("为会计科目指定计量单位"), QSize(583, 433), 25, parent) {
    m_instruction = new QLabel(this);
    m_instruction->setObjectName(QStringLiteral("lblInstruction"));
    m_instruction->setWordWrap(true);
    m_instruction->setGeometry(14, 32, 555, 44);

    m_grid = new SpreadsheetGrid(this);
    m_grid->setObjectName(QStringLiteral("GridUnit"));
    m_grid->setGeometry(14, 80, 555, 300);
    // The unit, the last column, takes the room the grid has to its right:
    // a long unit name is not cut beside empty space.
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_batchEdit = DialogKit::button(QStringLiteral("批量填充"), this, 14, 394);
    m_ok = DialogKit::button(QStringLiteral("确定"), this, 405, 394);
    m_cancel = DialogKit::button(QStringLiteral("取消"), this, 489, 394);

    connect(m_batchEdit, &zqbutton::Click, this, &frmUnit::BatchEdit);
    connect(m_ok, &zqbutton::Click, this, &frmUnit::AcceptInput);
    connect(m_cancel, &zqbutton::Click, this, &frmUnit::ConfirmClose);
    connect(this, &DialogFrame::closeClicked, this, &frmUnit::ConfirmClose);
    // Escape is the close picture; Enter presses OK.
    setEscapeCloses(true);
    setDefaultButton(m_ok);
}

frmUnit::~frmUnit() { m_data.release(); }

void frmUnit::Load() {
    m_instruction->setText(QStringLiteral("说明：列表里面的会计科目在") + g_SourceEdition +
                           QStringLiteral("中勾选了数量金额核算选项，因此，必须指定会计科目使用的计量单位。"));
    // FillGrid's exceptions are swallowed so that EndWaitCursor always runs and the cursor is not
    // left waiting.
    BeginWaitCursor();
    try {
        FillGrid();
    } catch (...) {
        // The grid stays as far as it got.
    }
    EndWaitCursor();
}

void frmUnit::FillGrid() {
    using CellType = SpreadsheetGrid::CellType;
    m_grid->setMaxCols(3);
    m_grid->setCol(-1);
    m_grid->setRow(-1);
    m_grid->setVCentred(true);
    m_grid->setColWidth(0, 3);
    DialogKit::setUpColumn(m_grid, 1, QStringLiteral("科目编码"), 18, CellType::StaticText);
    DialogKit::setUpColumn(m_grid, 2, QStringLiteral("科目名称"), 20, CellType::StaticText);
    // An editable combo: the operator picks a name from the list or types any other.
    DialogKit::setUpColumn(m_grid, kUnitCol, QStringLiteral("计量单位"), -1, CellType::ComboBox);
    m_grid->setComboEditable(true);
    try {
        m_grid->setComboList(MeasureUnits::names());
    } catch (const std::exception &) {
        // Without the target's list the operator can still type names.
    }
    const int size = m_data.size();
    m_grid->setMaxRows(size);
    // Every unit cell starts empty, whatever FUnitName m_data may already hold.
    for (int i = 1; i <= size; ++i) {
        m_grid->SetText(1, i, m_data.field(i, QStringLiteral("FAcctID")).toString());
        m_grid->SetText(2, i, m_data.field(i, QStringLiteral("FAcctName")).toString());
        m_grid->SetText(kUnitCol, i, QString());
    }
    // With no rows there is no unit cell to put the caret on.
    if (size >= 1) m_grid->SetActiveCell(kUnitCol, 1);
}

// Reads the unit typed in row 1 and copies it to every row, in the grid and in FUnitName; FUnit is
// left for OK to resolve. An empty name changes nothing. Text reads the cell under Col and Row, so
// the current cell is saved first and restored at the end.
void frmUnit::BatchEdit() {
    const int keepCol = m_grid->Col(), keepRow = m_grid->Row();
    m_grid->setCol(kUnitCol);
    m_grid->setRow(1);
    // Trimming and WithPlainBlanks together give, for example, "条<no-break space>箱 " the value "条
    // 箱", the same name ResolveUnits will build.
    const QString name = WithPlainBlanks(m_grid->Text().trimmed());
    if (name == kReserved) {
        DialogKit::tell(kReservedText);
    } else if (!name.isEmpty()) {
        for (int i = 1; i <= m_grid->MaxRows(); ++i) {
            m_grid->SetText(kUnitCol, i, name);
            m_data.setField(i, QStringLiteral("FUnitName"), name);
        }
    }
    m_grid->setCol(keepCol);
    m_grid->setRow(keepRow);
}

void frmUnit::AcceptInput() {
    // Window messages run while the units resolve: a second OK meanwhile
    // does not start a second resolution.
    if (m_accepting) return;
    m_accepting = true;
    BeginWaitCursor();
    QString reason;
    int failingRow = 0;
    if (!ResolveUnits(reason, failingRow)) {
        DialogKit::tell(QStringLiteral("计量单位输入错误。原因：") + reason);
        m_grid->SetActiveCell(kUnitCol, failingRow);
    } else {
        QCoreApplication::processEvents();
        if (const int row = FindRowWithoutUnit()) {
            DialogKit::tell(QStringLiteral("请为所有会计科目指定计量单位。"));
            m_grid->SetActiveCell(kUnitCol, row);
        } else {
            hideDialog();
            m_resultOK = true;
        }
    }
    EndWaitCursor();
    m_accepting = false;
}

// Goes through the rows in order and stops at the first one it cannot resolve, setting reason and
// failingRow; the rows before it keep the FUnitName and FUnit already written. For rows "条", "箱",
// "条" only two lookups run, and row 3 takes row 1's cached id.
bool frmUnit::ResolveUnits(QString &reason, int &failingRow) {
    const int keepCol = m_grid->Col(), keepRow = m_grid->Row();
    // One lookup per distinct name and OK.
    QHash<QString, int> cache;
    bool ok = true;
    for (int i = 1; i <= m_grid->MaxRows(); ++i) {
        m_grid->setCol(kUnitCol);
        m_grid->setRow(i);
        // "条 箱" typed with a no-break space is the unit "条 箱", not a
        // second one that prints alike.
        const QString name = WithPlainBlanks(m_grid->Text().trimmed());
        if (name.isEmpty()) {
            reason = QStringLiteral("非法的计量单位名称。");
        } else if (name == kReserved) {
            reason = kReservedText;
        } else if (const QString hidden = HiddenCharacters(name); !hidden.isEmpty()) {
            // "条" with a zero-width space after it would become a second
            // unit that looks like "条".
            reason = QStringLiteral("计量单位名称不能含有看不见的字符") + CharacterWords(hidden) + QStringLiteral("。");
        } else if (name.size() > MeasureUnits::kMaxNameLength) {
            // Refused before anything of it is written.
            reason = MeasureUnits::nameLengthRule() + QStringLiteral("。");
        } else if (!cache.contains(name)) {
            try {
                MeasureUnitInfo ids = MeasureUnits::find(name);
                // An empty number means the name is not in the target yet, so it is created; if
                // creation fails, unitID is set to -1 and the name stays out of the cache.
                if (ids.number.isEmpty() && !MeasureUnits::create(name, ids, reason)) ids.unitID = -1;
                if (ids.unitID >= 0) cache.insert(name, ids.unitID);
            } catch (const std::exception &e) {
                reason = QStringLiteral("新增计量单位失败。原因：\r\n") + ErrorDescription(e) + QStringLiteral("\r\n");
            }
        }
        // This one test covers every refusal above: an empty, reserved, hidden-character or
        // overlong name is never added to the cache, so it always fails here, as does a failed
        // lookup.
        if (!cache.contains(name)) {
            failingRow = i;
            ok = false;
            break;
        }
        // FUnitName stores the folded name, not the raw cell text.
        m_data.setField(i, QStringLiteral("FUnitName"), name);
        m_data.setField(i, QStringLiteral("FUnit"), cache.value(name));
        QCoreApplication::processEvents();
    }
    m_grid->setCol(keepCol);
    m_grid->setRow(keepRow);
    return ok;
}

// Returns the first row, counted from 1, whose FUnitName is empty, or 0 when every row has one;
// AcceptInput reads 0 as false.
int frmUnit::FindRowWithoutUnit() {
    for (int i = 1; i <= m_data.size(); ++i) {
        if (m_data.field(i, QStringLiteral("FUnitName")).toString().isEmpty()) return i;
        QCoreApplication::processEvents();
    }
    return 0;
}

// Answering No leaves the dialog open with its input kept.
void frmUnit::ConfirmClose() {
    if (!DialogKit::askYes(QStringLiteral("未指定会计科目的计量单位，这样会导致升级失败，你确定要关闭此窗口吗？")))
        return;
    hideDialog();
    m_resultOK = false;
}
