#include "DialogAnswerer.h"

#include <QTreeWidget>

#include "controls/SpreadsheetGrid.h"
#include "controls/zqbutton.h"
#include "dialogs/DataTypeNames.h"
#include "dialogs/frmBussinessUnits.h"
#include "dialogs/frmPApointDataType.h"
#include "dialogs/frmSetBankAccount.h"
#include "dialogs/frmSubLedgerNature.h"
#include "dialogs/frmUnit.h"
#include "platform/MessageBoxSeam.h"
#include "platform/PnwDictionary.h"
#include "upgrade/common/BusinessUnitTree.h"

namespace {

const QString kCustomer = QStringLiteral("客户");
const QString kSupplier = QStringLiteral("供应商");
const QString kFile = QStringLiteral("file");
const QString kDefault = QStringLiteral("default");
const QString kRunner = QStringLiteral("runner");

// The code of a data type the pay-item dialog offers; 0 for another text.
int typeCode(const QString &name) {
    for (const int code : DataTypeNames::kOffered)
        if (DataTypeNames::GetDataTypeName(code) == name) return code;
    return 0;
}

// The cell's text as the dialog holds it.
QString heldAt(SpreadsheetGrid *grid, int col, int row) {
    grid->setCol(col);
    grid->setRow(row);
    return grid->Text();
}

QString textAt(SpreadsheetGrid *grid, int col, int row) { return heldAt(grid, col, row).trimmed(); }

// The rows of a grid as the dialog holds them: the text of rowKey.
DialogRows gridRows(SpreadsheetGrid *grid, const std::function<QString(int)> &rowKey) {
    QStringList shown;
    for (int r = 1; r <= grid->MaxRows(); ++r) shown << rowKey(r);
    return DialogRows(shown);
}

// A note and, for a row printed like others, how it differs from them.
QString noteOf(const QString &note, const DialogRows &rows, int i) {
    const QString apart = rows.howApart(i);
    if (apart.isEmpty()) return note;
    return note.isEmpty() ? apart : note + QStringLiteral("; ") + apart;
}

bool tickedAt(SpreadsheetGrid *grid, int col, int row) {
    grid->setCol(col);
    grid->setRow(row);
    return grid->Value().toInt() == 1;
}

// While it lives, the dialog's own questions (its confirmations) are
// answered Yes and its notices with their default button, each printed as
// the runner prints every message box.
class DialogQuestions {
public:
    explicit DialogQuestions(const DialogAnswerer::Print &print) {
        m_previous = MessageBoxSeam::setResponder([print](const MessageRequest &request) {
            const int set = request.buttons & 0x0F;
            const int reply = set == MsgBox::YesNo || set == MsgBox::YesNoCancel
                                  ? MsgBox::Yes
                                  : MessageBoxSeam::defaultResult(request.buttons);
            print({QStringLiteral("message"), request.title, request.prompt,
                   QStringLiteral("answer ") + QString::number(reply)});
            return reply;
        });
    }
    ~DialogQuestions() { MessageBoxSeam::setResponder(std::move(m_previous)); }
    DialogQuestions(const DialogQuestions &) = delete;
    DialogQuestions &operator=(const DialogQuestions &) = delete;

private:
    MessageBoxSeam::Responder m_previous;
};

// OK, and when the dialog refuses it, the close picture.
void confirmOrClose(DialogFrame &d, zqbutton *ok, bool complete) {
    if (complete) emit ok->Click();
    if (d.isVisible()) emit d.closeClicked();
}

}  // namespace

DialogAnswerer::DialogAnswerer(AnswersFile &file, Print print) : m_file(file), m_print(std::move(print)) {
    m_previous = DialogSeam::setResponder([this](QDialog &dialog) { answer(dialog); });
}

DialogAnswerer::~DialogAnswerer() { DialogSeam::setResponder(std::move(m_previous)); }

void DialogAnswerer::given(const QString &source, const QString &dialog, const QString &row, const QString &answer,
                           const QString &note) {
    m_print({QStringLiteral("answer"), source, AnswersFile::line(dialog, row, answer, note)});
}

void DialogAnswerer::unanswered(const QString &dialog, const QString &row, const QString &note) {
    m_print({QStringLiteral("unanswered"), AnswersFile::line(dialog, row, QString(), note)});
}

void DialogAnswerer::strays(const QStringList &lines, const DialogRows &rows) {
    for (const QString &line : lines) {
        m_print({QStringLiteral("unmatched"), line});
        if (const QString why = rows.whyNone(m_file.rowOf(line)); !why.isEmpty()) m_whyUnmatched.insert(line, why);
    }
    m_unmatched << lines;
}

// Answers of dialog's kind that no row of the dialog shown has taken name
// rows it does not show: each is printed, and the dialog is not confirmed.
bool DialogAnswerer::allMatched(const QString &dialog, const DialogRows &rows) {
    const QStringList stray = m_file.takeRest(dialog);
    strays(stray, rows);
    return stray.isEmpty();
}

int DialogAnswerer::judgeAhead(const QList<KnownDialog> &known) {
    int open = 0;
    for (const KnownDialog &d : known) {
        QStringList shown;
        for (const KnownRow &r : d.rows) shown << r.row;
        const DialogRows rows(shown);
        strays(m_file.takeStrays(d.dialog,
                                 [&d, &rows](const QString &row) {
                                     return rows.find(row) >= 0 || d.named.contains(row.simplified());
                                 }),
               rows);
        // A type is judged by the values the step will hand the dialog, as
        // its OK judges them.
        for (int i = 0; i < rows.size(); ++i) {
            const KnownRow &r = d.rows.at(i);
            const std::optional<QString> a = d.values.isEmpty() ? std::nullopt : m_file.peek(d.dialog, rows, i);
            const int code = a ? typeCode(*a) : 0;
            if (code == 0) continue;
            const std::optional<QString> value = DataTypeValues::FirstNotHeld(code, d.values.value(r.row));
            if (!value) continue;
            const QString line = m_file.lineOf(d.dialog, rows, i);
            m_refused << line;
            m_whyRefused.insert(line, QStringLiteral("工资项目“%1”的数据“%2”不能存为“%3”类型").arg(r.row, *value, *a));
        }
        if (!d.asksEvery) continue;
        for (int i = 0; i < rows.size(); ++i) {
            if (m_file.answers(d.dialog, rows, i)) continue;
            unanswered(d.dialog, rows.printed(i), noteOf(d.rows.at(i).note, rows, i));
            ++open;
        }
    }
    return open;
}

void DialogAnswerer::answer(QDialog &dialog) {
    DialogQuestions questions(m_print);
    if (auto *d = qobject_cast<frmSubLedgerNature *>(&dialog))
        natures(*d);
    else if (auto *d = qobject_cast<frmUnit *>(&dialog))
        units(*d);
    else if (auto *d = qobject_cast<frmBussinessUnits *>(&dialog))
        businessUnits(*d);
    else if (auto *d = qobject_cast<frmPApointDataType *>(&dialog))
        payItems(*d);
    else if (auto *d = qobject_cast<frmSetBankAccount *>(&dialog))
        bankAccounts(*d);
}

// Rows: account code, name, customer box, supplier box. A row the file does
// not answer keeps the box its name ticks.
void DialogAnswerer::natures(frmSubLedgerNature &d) {
    SpreadsheetGrid *grid = d.GridSubLedger();
    const QString dialog = QStringLiteral("nature");
    const DialogRows rows = gridRows(grid, [grid](int r) { return heldAt(grid, 1, r); });
    bool complete = true;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const QString code = rows.printed(r - 1);
        const QString name = noteOf(textAt(grid, 2, r), rows, r - 1);
        if (const std::optional<QString> a = m_file.take(dialog, rows, r - 1)) {
            grid->setCol(*a == kCustomer ? 3 : 4);
            grid->setRow(r);
            grid->setValue(1);  // the dialog's rule clears the other box
            given(kFile, dialog, code, *a, name);
        } else if (tickedAt(grid, 3, r)) {
            given(kDefault, dialog, code, kCustomer, name);
        } else if (tickedAt(grid, 4, r)) {
            given(kDefault, dialog, code, kSupplier, name);
        } else {
            unanswered(dialog, code, name);
            complete = false;
        }
    }
    const bool matched = allMatched(dialog, rows);
    confirmOrClose(d, d.btn_OK(), complete && matched);
}

// Rows whose only answer is the file's: the row named by rowKey, its note
// in noteCol, the answer written into answerCol. True when every row had one.
bool DialogAnswerer::fileOnlyRows(SpreadsheetGrid *grid, const QString &dialog, const DialogRows &rows, int noteCol,
                                  int answerCol) {
    bool complete = true;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const QString row = rows.printed(r - 1);
        const QString note = noteOf(textAt(grid, noteCol, r), rows, r - 1);
        if (const std::optional<QString> a = m_file.take(dialog, rows, r - 1)) {
            grid->SetText(answerCol, r, *a);
            given(kFile, dialog, row, *a, note);
        } else {
            unanswered(dialog, row, note);
            complete = false;
        }
    }
    return complete;
}

// Rows: account code, name, unit. No unit is chosen for the operator.
void DialogAnswerer::units(frmUnit &d) {
    SpreadsheetGrid *grid = d.GridUnit();
    const QString dialog = QStringLiteral("unit");
    const DialogRows rows = gridRows(grid, [grid](int r) { return heldAt(grid, 1, r); });
    const bool complete = fileOnlyRows(grid, dialog, rows, 2, 3);
    const bool matched = allMatched(dialog, rows);
    confirmOrClose(d, d.btn_OK(), complete && matched);
}

// The pool's units go to the customer and supplier trees as the file says,
// each side with its ">" button; OK then makes the units left over both
// kinds, as the dialog does (and with nothing moved, its close does). With
// answers naming units the pool does not hold, the dialog is closed instead.
void DialogAnswerer::businessUnits(frmBussinessUnits &d) {
    const QString dialog = QStringLiteral("businessunit");
    QTreeWidget *pool = d.TvBussinessUnits();
    QStringList ids, fromFile, shown;
    QHash<QString, QString> names, answers;
    for (QTreeWidgetItemIterator it(pool); *it; ++it) {
        const QString key = frmBussinessUnits::keyOf(*it);
        if (!key.startsWith(QStringLiteral("t_"))) continue;
        const QString id = key.mid(2);
        ids << id;
        const QString text = (*it)->text(0);
        names.insert(id, text.mid(id.size() + 1).chopped(1));
        // The file names a unit by the code the tree shows.
        shown << NodeDisplayID(id);
    }
    const DialogRows rows(shown);
    for (int i = 0; i < ids.size(); ++i) {
        if (const std::optional<QString> a = m_file.take(dialog, rows, i)) {
            answers.insert(ids.at(i), *a);
            fromFile << ids.at(i);
        }
    }
    for (const bool customer : {true, false}) {
        bool any = false;
        for (const QString &id : fromFile) {
            if (!answers.value(id).contains(customer ? kCustomer : kSupplier)) continue;
            if (QTreeWidgetItem *node = d.node(pool, QStringLiteral("t_") + id)) {
                node->setCheckState(0, Qt::Checked);
                any = true;
            }
        }
        if (any) emit(customer ? d.btnCustomer(0) : d.btnSupplier(0))->Click();
    }
    if (allMatched(dialog, rows)) emit d.btn_OK()->Click();
    if (d.isVisible()) emit d.closeClicked();
    const auto holds = [](const PnwList &list, const QString &id) {
        for (int i = 1; i <= list.Count(); ++i)
            if (list.DictionaryItem(i).Item(QStringLiteral("FObjID")).toString() == id) return true;
        return false;
    };
    const PnwList customers = d.Customer(), suppliers = d.Supplier();
    for (int i = 0; i < ids.size(); ++i) {
        const QString &id = ids.at(i);
        QStringList sides;
        if (holds(customers, id)) sides << kCustomer;
        if (holds(suppliers, id)) sides << kSupplier;
        given(fromFile.contains(id) ? kFile : kDefault, dialog, rows.printed(i), sides.join(QLatin1Char(' ')),
              noteOf(names.value(id), rows, i));
    }
}

// Rows: item name, source type, data type. Items that are not payroll
// figures start as text; the others start untyped, and OK refuses an
// untyped row: the runner types one the file leaves open as money, what
// the dialog's result gives a row without a type. A type that cannot hold
// the item's values is refused with the dialog's own message; like a stray
// answer, it leaves the dialog unconfirmed and the run fails.
void DialogAnswerer::payItems(frmPApointDataType &d) {
    SpreadsheetGrid *grid = d.fpSpread();
    const QString dialog = QStringLiteral("payitem");
    // Two items may differ only by their blanks ("交通补贴" and "交通补贴　"):
    // each is its own row.
    const DialogRows rows = gridRows(grid, [grid](int r) { return heldAt(grid, 1, r); });
    bool refused = false;
    for (int r = 1; r <= grid->MaxRows(); ++r) {
        const QString item = rows.printed(r - 1);
        const QString note = rows.howApart(r - 1);
        const QString shown = textAt(grid, 3, r);
        if (const std::optional<QString> a = m_file.take(dialog, rows, r - 1)) {
            grid->SetText(3, r, *a);
            if (d.HoldsValues(r)) {
                given(kFile, dialog, item, *a, note);
                continue;
            }
            // The row keeps its own type, but that is no answer of the dialog's:
            // the refusal is what the run reports.
            grid->SetText(3, r, shown);
            m_refused << AnswersFile::line(dialog, item, *a, note);
            refused = true;
            continue;
        }
        if (!shown.isEmpty()) {
            given(kDefault, dialog, item, shown, note);
        } else {
            const QString money = QStringLiteral("货币");
            grid->SetText(3, r, money);
            given(kRunner, dialog, item, money, note);
        }
    }
    // Its close picture is OK too: with a stray or refused answer it is left unconfirmed.
    if (allMatched(dialog, rows) && !refused) emit d.cmdOK()->Click();
}

// Rows: ledger account id (hidden), account code, name, currency, number.
// No number is made up for the operator.
void DialogAnswerer::bankAccounts(frmSetBankAccount &d) {
    SpreadsheetGrid *grid = d.fpSpread();
    const QString dialog = QStringLiteral("bank");
    const DialogRows rows =
        gridRows(grid, [grid](int r) { return textAt(grid, 2, r) + QLatin1Char(' ') + textAt(grid, 4, r); });
    const bool complete = fileOnlyRows(grid, dialog, rows, 3, 5);
    const bool matched = allMatched(dialog, rows);
    confirmOrClose(d, d.cmdOK(), complete && matched);
}
