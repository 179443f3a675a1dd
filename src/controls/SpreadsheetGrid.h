// A small spreadsheet grid for the mapping dialogs. Columns and rows count
// from 1; row 0 is the header row and column 0 the row-header column. Cell
// operations address the cells named by Col and Row (the addressing cell,
// apart from the active cell that has the focus); -1 in either means every
// column or every row of the other. Cell formats given to a whole column
// (Row -1) or to every cell also apply to rows added later.
// Cell types: static text (read-only), edit cell, check box (value 1 ticked,
// 0 clear) and combo box (value the 0-based position of the chosen entry,
// -1 for a text not in the list; writing an entry's text chooses it; typing
// other texts only when the combo allows it).
// Tab and Shift+Tab (Ctrl+Tab too) go from one cell that takes input (an
// edit, combo or check-box cell) to the next in reading order and, past the
// last one or before the first, leave the grid for the dialog's next or
// previous control; the arrow keys still reach every cell. An open cell
// editor leaves Escape to the window, where a dialog makes it its close,
// and stays open while another window (a message box) has the focus.
// CheckChanged is raised for every change of a check box's value, by the
// operator or by code. KeyPress is raised for every character typed into the
// grid (Enter 13, Backspace 8, Ctrl+letter 1 to 26, and what the platform
// gives other keys: Delete is 127 on X11), text an input method
// commits included, one character at a time; a handler that sets the code
// to 0 swallows the key. Pasting is raised with the text before it lands in
// an edit or combo cell, however it comes (Ctrl+V or Shift+Insert, the
// editor's menu, a drop, the middle button); a handler may change what
// lands, and one that empties it refuses the paste (the cell is left as
// it was). Ctrl+Y redoes in a cell's editor as Ctrl+Shift+Z does, where the
// platform's keys do not have it. A paste is taken as the cell's first key
// too, on a current cell whose editor is not open yet. A cell too narrow for its text
// shows the whole text as its tooltip. The current cell of a focused grid is
// framed in the highlight colour (over a selected cell, drawn in that
// colour, in the selected text's). UI thread only.
#pragma once

#include <QStringList>
#include <QTableWidget>
#include <QVariant>
#include <QVector>

class QDropEvent;
class QLineEdit;

class SpreadsheetGrid : public QTableWidget {
    Q_OBJECT
public:
    enum class CellType { Edit, StaticText, CheckBox, ComboBox };
    enum class HAlign { Left, Center };

    // The current cell of a grid that has the focus is framed this wide in
    // the palette's highlight colour (the selected text's over a selection).
    static constexpr int FocusFrameWidth = 2;

    explicit SpreadsheetGrid(QWidget *parent = nullptr);
    ~SpreadsheetGrid() override;

    int MaxCols() const { return columnCount(); }
    void setMaxCols(int cols);
    int MaxRows() const { return rowCount(); }
    void setMaxRows(int rows);

    // The addressing cell.
    int Col() const { return m_col; }
    void setCol(int col) { m_col = col; }
    int Row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    // Text and value of the addressed cell (the first one when a range is
    // addressed); writing them addresses every cell of the range. Row 0
    // holds the column headers.
    QString Text() const;
    void setText(const QString &text);
    QVariant Value() const;
    void setValue(const QVariant &value);
    void SetText(int col, int row, const QString &text);

    // Width in character units; 0 hides the column. Column 0 is the
    // row-header column.
    void setColWidth(int col, double units);
    double ColWidth(int col) const;
    bool isColumnShown(int col) const { return col >= 1 && col <= columnCount() && !isColumnHidden(col - 1); }
    // The width in pixels a column needs to show text whole on one line.
    int widthFor(const QString &text) const;

    // Formats of the addressed cells.
    void setCellType(CellType type);
    CellType cellType() const;
    // The entries of the addressed combo cells, in order, and whether the
    // operator may type a text that is not among them.
    void setComboList(const QStringList &entries);
    QStringList comboList() const;
    void setComboEditable(bool editable);
    void setHAlign(HAlign align);
    HAlign hAlign() const;
    // Texts of the addressed cells drawn centred in height.
    void setVCentred(bool centred);

    // The active cell gets the focus; a row or column out of range is
    // ignored.
    void SetActiveCell(int col, int row);
    int ActiveCol() const { return currentColumn() + 1; }
    int ActiveRow() const { return currentRow() + 1; }

    // Commits an open cell editor, so that reads see what was typed.
    void commitEditing();
    // Makes the cell active with its editor open and the caret after its
    // text: typing goes on where the number ends.
    void editAtEnd(int col, int row);
    // Sends a key to the focused part of the grid as if typed (for example
    // Tab to move on to the next cell).
    void sendKey(int qtKey);
    void Refresh();

    // The cell of the grid at (col, row), for tests and the dialogs' own
    // drawing; nullptr outside the grid.
    QRect cellRect(int col, int row) const;

signals:
    void CheckChanged(int col, int row);
    void KeyPress(int *keyAscii);
    void Pasting(QString *text);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    friend class SpreadsheetGridDelegate;
    struct Format {
        CellType type = CellType::Edit;
        QStringList entries;
        bool editable = false;
        HAlign align = HAlign::Left;
        bool vCentred = true;
    };
    // True when the key was swallowed (and replaced, if the handler said so).
    bool filterKey(QObject *target, QKeyEvent *event);
    // The same for the text an input method commits, character by character.
    bool filterCommit(QObject *target, QInputMethodEvent *event);
    // True when a paste into the line edit target was changed by a handler
    // of Pasting and has landed as changed.
    bool filterPaste(QObject *target);
    // Lands text in edit as a paste does, through the handlers of Pasting.
    void pasteThroughRule(QLineEdit *edit, QString text);
    // The editor's own menu, its paste going through the handlers of Pasting.
    void showEditorMenu(QLineEdit *edit, const QPoint &at);
    // True when text dropped on edit was changed by a handler of Pasting and
    // has landed as changed.
    bool filterDrop(QLineEdit *edit, QDropEvent *event);
    // Opens the current cell's editor for a paste that reaches the grid
    // itself and hands the key on to it; false when the cell takes none.
    bool pasteIntoNewEditor(QKeyEvent *event);
    // Shows the whole text of a cell its column cuts; false for a cell that
    // shows all of it.
    bool showCutText(const QHelpEvent *event);
    // The first cell after from (before it when not forward) that takes
    // input; from invalid starts before the first cell (after the last).
    // Invalid when there is none.
    QModelIndex inputCellAfter(const QModelIndex &from, bool forward) const;
    QList<QTableWidgetItem *> addressed() const;
    QTableWidgetItem *cell(int col, int row) const;
    void applyFormat(QTableWidgetItem *item, const Format &format);
    Format formatOf(const QTableWidgetItem *item) const;
    template <typename F>
    void forAddressedFormats(F change);
    void onItemChanged(QTableWidgetItem *item);
    int charWidth() const;

    int m_col = 1;
    int m_row = 1;
    Format m_allFormat;
    QVector<Format> m_colFormats;  // index col - 1
    int m_quiet = 0;
    QWidget *m_editor = nullptr;
    QPersistentModelIndex m_editorIndex;
};
