/*
 * Shows one grid row per payroll item from m_rs, with its source type and a combo for the target
 * type, and turns the operator's choices into a list of FItemName and FDataType codes. Load fills
 * the grid from the record set, which setRs must supply beforehand, and placeGrid sets widths and
 * headers after each load and each show. OK and the close picture both run accept_, which hides
 * the dialog only once every row has a type and that type holds each of the item's values. The
 * batch edit applies one picked type to number rows only. The grid is read through its current
 * cell, so each read moves the grid's active row and column.
 */
#include "dialogs/frmPApointDataType.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/SpreadsheetGrid.h"
#include "controls/zqbutton.h"
#include "dialogs/DataTypeNames.h"
#include "dialogs/DialogKit.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/frmDataType.h"
#include "foundation/Globals.h"
#include "platform/PnwDictionary.h"

namespace {

// Grid columns are 1-based: 1 holds the item name, 2 the source type, 3 the chosen type.
constexpr int kSourceTypeCol = 2;
constexpr int kTypeCol = 3;

// Moves the grid's current cell before reading, so a later setText without setCol or setRow writes
// to this cell.
QString cellText(SpreadsheetGrid *grid, int col, int row) {
    grid->setCol(col);
    grid->setRow(row);
    return grid->Text();
}

// The code of a type name of the list; 0 for any other text.
int offeredCode(const QString &name) {
    for (const int code : DataTypeNames::kOffered)
        if (DataTypeNames::GetDataTypeName(code) == name) return code;
    return 0;
}

}  // namespace

frmPApointDataType::frmPApointDataType(QWidget *parent)
    : DialogFrame(QStringLiteral("工资项目升级:数据格式设置"), QSize(460, 336), 25, parent),
      m_rs(server::ResultSet{}, nullptr) {
    m_label1 = new QLabel(QStringLiteral("帐套名称："), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(12, 300, 72, 24);
    m_acctName = new QLineEdit(this);
    m_acctName->setObjectName(QStringLiteral("txtAcctName"));
    m_acctName->setReadOnly(true);
    m_acctName->setGeometry(84, 300, 160, 24);
    m_grid = new SpreadsheetGrid(this);
    m_grid->setObjectName(QStringLiteral("fpSpread"));
    m_batchEdit = DialogKit::button(QStringLiteral("批量修改"), this, 276, 300);
    m_ok = DialogKit::button(QStringLiteral("确定"), this, 366, 300);
    connect(m_ok, &zqbutton::Click, this, &frmPApointDataType::accept_);
    connect(this, &DialogFrame::closeClicked, this, &frmPApointDataType::accept_);
    // Escape is the close picture; Enter presses OK.
    setEscapeCloses(true);
    setDefaultButton(m_ok);
    connect(m_batchEdit, &zqbutton::Click, this, &frmPApointDataType::BatchEdit);
    // Tab as the eye reads, round from the grid above to the row below it;
    // the focus still starts on the name, where Enter confirms.
    setTabOrder(m_acctName, m_batchEdit);
    setTabOrder(m_batchEdit, m_ok);
    setTabOrder(m_ok, m_grid);
}

void frmPApointDataType::Load() {
    // Only the first settings entry is read, and only when it holds a PnwDictionary; otherwise the
    // name stays blank.
    if (g_UpgradeSettings.Count() >= 1) {
        const QVariant settings = g_UpgradeSettings.Item(1);
        if (settings.metaType() == QMetaType::fromType<PnwDictionary>())
            m_acctName->setText(settings.value<PnwDictionary>().Item(QStringLiteral("AcctName")).toString());
    }
    const int rows = m_rs.RecordCount();
    if (rows > 0) m_rs.MoveFirst();
    m_grid->setMaxRows(rows);
    m_grid->setMaxCols(3);
    QStringList names;
    for (const int code : DataTypeNames::kOffered) names << DataTypeNames::GetDataTypeName(code);
    // One record per row: the rows equal RecordCount, so MoveNext runs once after each row is
    // written.
    for (int row = 1; row <= rows; ++row) {
        const bool payroll = m_rs.value(QStringLiteral("FIsPayrollData")).toBool();
        m_grid->setRow(row);
        m_grid->setCol(1);
        m_grid->setText(m_rs.value(QStringLiteral("FitemName")).toString());
        m_grid->setCellType(SpreadsheetGrid::CellType::StaticText);
        m_grid->setCol(2);
        m_grid->setText(payroll ? QStringLiteral("数值") : QStringLiteral("文本"));
        m_grid->setCellType(SpreadsheetGrid::CellType::StaticText);
        m_grid->setCol(kTypeCol);
        m_grid->setCellType(SpreadsheetGrid::CellType::ComboBox);
        m_grid->setComboList(names);
        // Items not marked as payroll data start as text; payroll items start blank, and accept_
        // refuses until one is chosen.
        if (!payroll) m_grid->setText(QStringLiteral("文本"));
        m_rs.MoveNext();
    }
    m_grid->Refresh();
    placeGrid();
}

void frmPApointDataType::showEvent(QShowEvent *event) {
    DialogFrame::showEvent(event);
    placeGrid();
}

void frmPApointDataType::placeGrid() {
    // 120 twips from the left, 480 from the top.
    m_grid->setGeometry(8, 32, width() - 16, 258);
    static const double widths[] = {10, 12, 15};
    static const char *const headers[] = {"工资项目", "源账套数据类型", "专业版数据类型"};
    // Guards against a grid with fewer than the three columns the headers and widths are for.
    for (int col = 1; col <= 3 && col <= m_grid->MaxCols(); ++col) {
        m_grid->setColWidth(col, widths[col - 1]);
        m_grid->SetText(col, 0, QString::fromUtf8(headers[col - 1]));
    }
}

// Returns true when every type cell has text, so a true result means nothing is missing; the name
// stands as it is.
bool frmPApointDataType::IsEmpty() {
    for (int i = 1; i <= m_grid->MaxRows(); ++i) {
        m_grid->setCol(kTypeCol);
        m_grid->setRow(i);
        if (m_grid->Text().isEmpty()) {
            DialogKit::tell(QStringLiteral("第%1行，有未指定数据类型的项，请指定类型").arg(i));
            return false;
        }
    }
    return true;
}

std::optional<QString> frmPApointDataType::valueNotHeld(int row, int code) const {
    return DataTypeValues::FirstNotHeld(code, m_values.value(cellText(m_grid, 1, row)));
}

bool frmPApointDataType::HoldsValues(int row) {
    const QString type = cellText(m_grid, kTypeCol, row);
    const int code = offeredCode(type);
    if (code == 0) return true;
    const std::optional<QString> value = valueNotHeld(row, code);
    if (!value) return true;
    DialogKit::tell(QStringLiteral("第%1行，工资项目“%2”的数据“%3”不能存为“%4”类型，请指定其他类型")
                        .arg(row)
                        .arg(cellText(m_grid, 1, row), *value, type));
    return false;
}

void frmPApointDataType::accept_() {
    // A refusal names a row: the operator goes on there, its list open.
    if (!IsEmpty()) {
        // Goes back to the first row without a type, the row IsEmpty just named.
        for (int row = 1; row <= m_grid->MaxRows(); ++row)
            if (cellText(m_grid, kTypeCol, row).isEmpty()) {
                m_grid->SetActiveCell(kTypeCol, row);
                break;
            }
        return;
    }
    // Rows are checked in order; the first refusal stops the check and the dialog stays open.
    for (int row = 1; row <= m_grid->MaxRows(); ++row)
        if (!HoldsValues(row)) {
            m_grid->SetActiveCell(kTypeCol, row);
            return;
        }
    hideDialog();
}

void frmPApointDataType::BatchEdit() {
    int code = 0;
    {
        // Scoped so the picker is gone before the grid is changed.
        frmDataType picker(this);
        DialogSeam::showModal(picker);
        if (!picker.Chosen) return;
        code = picker.SelectedType;
    }
    // Any pick other than 3, 5, 11, 135 or 200 becomes 6, so an unlisted pick still lands on one
    // type.
    switch (code) {
    case 3:
    case 5:
    case 11:
    case 135:
    case 200: break;
    default: code = 6; break;
    }
    const QString name = DataTypeNames::GetDataTypeName(code);
    for (int row = 1; row <= m_grid->MaxRows(); ++row) {
        // Only items whose source values are numbers are retyped: a text
        // item (codes, names, bank accounts whose digits would read as a
        // number) keeps its type, and so does an item whose values the type
        // cannot hold.
        if (cellText(m_grid, kSourceTypeCol, row) != QStringLiteral("数值")) continue;
        if (valueNotHeld(row, code)) continue;
        m_grid->SetText(kTypeCol, row, name);
        m_grid->Refresh();
    }
}

PnwList frmPApointDataType::returndata() const {
    PnwList list;
    for (int i = 1; i <= m_grid->MaxRows(); ++i) {
        m_grid->setRow(i);
        m_grid->setCol(kTypeCol);
        int code = 6;
        // The type cell's value 0 to 4 maps to codes 11, 135, 200, 3 and 5; any other value keeps
        // 6. Example: value 1 gives code 135.
        switch (m_grid->Value().toInt()) {
        case 0: code = 11; break;
        case 1: code = 135; break;
        case 2: code = 200; break;
        case 3: code = 3; break;
        case 4: code = 5; break;
        default: break;
        }
        // Column 1 is read after the type of the same row, so each record pairs a row's name with
        // its own code.
        m_grid->setCol(1);
        PnwDictionary rec;
        rec.setItem(QStringLiteral("FDataType"), code);
        rec.setItem(QStringLiteral("FItemName"), m_grid->Text());
        list.Add(rec);
    }
    return list;
}
