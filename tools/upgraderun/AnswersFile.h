// The answers file of upgraderun: replies to message boxes and answers to
// the mapping dialogs' questions, written by a person.
//   - A line "<dialog> <row> = <answer>" answers one row of a mapping
//     dialog, the row named by what the dialog shows in it:
//       nature <account code> = 客户 | 供应商
//       unit <account code> = <measure unit name>
//       businessunit <unit code> = 客户 | 供应商 | 客户 供应商
//       payitem <pay item name> = 逻辑 | 日期 | 文本 | 整数 | 实数 | 货币
//       bank <account code> <currency> = <bank account number, digits;
//                                          full-width ones count>
//     A "#" or "＃" that begins the answer or follows a blank (a full-width
//     one too) starts a note; one anywhere else refuses the line. An empty
//     answer leaves the question unanswered. A row is named as DialogRows
//     names it.
//     A line copied from the runner's "unanswered" record is taken with
//     its "unanswered" and tab in front.
//   - Any other line is a reply to the next message box (OK, Cancel, Abort,
//     Retry, Ignore, Yes, No or the number 1 to 7).
//   - Blank lines and lines starting with "#" are skipped.
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "DialogRows.h"

class AnswersFile {
public:
    // A line the file cannot take: its number, and why with the line.
    using LineError = QPair<int, QString>;
    // The lines the file can take, with every line it cannot take in errors,
    // in line order: a line that is not UTF-8, not a reply, not an answer
    // the dialog could keep. None for a file that cannot be read as text at
    // all (UTF-16), said in errors once, as line 0.
    static std::optional<AnswersFile> parse(const QByteArray &bytes, QList<LineError> &errors);

    // The message-box replies in order.
    QList<int> replies;

    // The answer given for row i of a dialog's rows, marking it used; none
    // when the file gives none.
    std::optional<QString> take(const QString &dialog, const DialogRows &rows, int i);
    // The answer lines that matched no row of any dialog shown.
    QStringList unused() const;
    // The answer lines of dialog that no row has taken, in file order, now
    // marked taken: the rows they name were not shown.
    QStringList takeRest(const QString &dialog);
    // The file gives an answer for that row (taken or not).
    bool answers(const QString &dialog, const DialogRows &rows, int i) const;
    // That answer, left untaken; none when the file gives none.
    std::optional<QString> peek(const QString &dialog, const DialogRows &rows, int i) const;
    // The file's line of that answer ("" when the file gives none).
    QString lineOf(const QString &dialog, const DialogRows &rows, int i) const;
    // The answer lines of dialog not taken yet whose row named does not
    // pass isRow, in file order, now marked taken.
    QStringList takeStrays(const QString &dialog, const std::function<bool(const QString &row)> &isRow);
    // The line's number in the file; 0 for a line that is no answer.
    int lineNumber(const QString &line) const;
    // The row the line names, as DialogRows::key gives it.
    QString rowOf(const QString &line) const;

    // The known dialog words, in the order above.
    static const QStringList &dialogs();
    // The line that answers row of dialog with answer (may be empty), with
    // an optional note after it.
    static QString line(const QString &dialog, const QString &row, const QString &answer,
                        const QString &note = QString());

private:
    struct Entry {
        QString dialog;
        QString row;  // DialogRows::key
        QString answer;
        QString line;
        int number = 0;  // the line's number in the file
        bool used = false;
    };
    const Entry *entryOf(const QString &dialog, const DialogRows &rows, int i) const;

    QHash<QString, Entry> m_entries;  // "<dialog> <row>"
    QStringList m_order;              // keys in file order
};
