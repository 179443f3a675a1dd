// Answers the mapping dialogs of an upgraderun run from the answers file,
// acting on each real dialog as its operator would: it fills the rows the
// file answers, keeps what the dialog itself starts with for the others,
// and confirms with OK. A question that neither the file nor the dialog
// answers leaves the dialog closed without confirming (its close picture,
// the confirmation answered Yes), which the step then reports as it does
// for an operator who closed it. So do answers for the dialog shown that
// name rows it does not show (a mistyped code): the run must not go on as
// if they were given. One record is printed per question, and one per
// such answer:
//   "answer <tab> file|default|runner <tab> <answers-file line>"
//   "unanswered <tab> <answers-file line with an empty answer>"
//   "unmatched <tab> <answers-file line>"
// A record is handed over as its fields; the printer escapes them.
// While it lives it is the dialog seam's responder. UI thread only.
#pragma once

#include <functional>

#include <QHash>
#include <QStringList>

#include "AnswersFile.h"
#include "KnownQuestions.h"
#include "dialogs/DialogSeam.h"

class frmBussinessUnits;
class frmPApointDataType;
class frmSetBankAccount;
class frmSubLedgerNature;
class frmUnit;
class QDialog;
class SpreadsheetGrid;

class DialogAnswerer {
public:
    using Print = std::function<void(const QStringList &fields)>;

    DialogAnswerer(AnswersFile &file, Print print);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer &) = delete;
    DialogAnswerer &operator=(const DialogAnswerer &) = delete;

    // Before the first upgrade step, with the dialogs the upgrade will show:
    // each answer for one of them that names none of its rows is printed
    // and kept as unmatched, each pay-item type that cannot hold its item's
    // staged values is kept as refused, and each of their rows the file
    // leaves open is printed as unanswered. Returns how many rows were left
    // open.
    int judgeAhead(const QList<KnownDialog> &known);
    // The answer lines that named a row their dialog did not show.
    const QStringList &unmatched() const { return m_unmatched; }
    // The answer lines whose type could not hold the values of their row.
    const QStringList &refused() const { return m_refused; }
    // Why a refused line was refused, where it was judged ahead ("" else).
    QString whyRefused(const QString &line) const { return m_whyRefused.value(line); }
    // Why an unmatched line names no row, where a row is near it ("" else).
    QString whyUnmatched(const QString &line) const { return m_whyUnmatched.value(line); }

private:
    void answer(QDialog &dialog);
    void natures(frmSubLedgerNature &d);
    void units(frmUnit &d);
    void businessUnits(frmBussinessUnits &d);
    void payItems(frmPApointDataType &d);
    void bankAccounts(frmSetBankAccount &d);
    bool fileOnlyRows(SpreadsheetGrid *grid, const QString &dialog, const DialogRows &rows, int noteCol, int answerCol);
    void given(const QString &source, const QString &dialog, const QString &row, const QString &answer,
               const QString &note);
    void unanswered(const QString &dialog, const QString &row, const QString &note);
    bool allMatched(const QString &dialog, const DialogRows &rows);
    void strays(const QStringList &lines, const DialogRows &rows);

    AnswersFile &m_file;
    Print m_print;
    DialogSeam::Responder m_previous;
    QStringList m_unmatched;
    QStringList m_refused;
    QHash<QString, QString> m_whyRefused;
    QHash<QString, QString> m_whyUnmatched;
};
