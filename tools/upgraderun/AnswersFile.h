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
//     A "#" that begins the answer or follows a blank starts a note; an
//     empty answer leaves the question unanswered.
//   - Any other line is a reply to the next message box (OK, Cancel, Abort,
//     Retry, Ignore, Yes, No or the number 1 to 7).
//   - Blank lines and lines starting with "#" are skipped.
#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class AnswersFile {
public:
    // The file read, or none with every line it cannot take, in line order
    // ("line 3: ..."): a line that is not UTF-8, not a reply, not an answer
    // the dialog could keep.
    static std::optional<AnswersFile> parse(const QByteArray &bytes, QStringList &errors);

    // The message-box replies in order.
    QList<int> replies;

    // The answer given for a dialog's row, marking it used; none when the
    // file gives none. row is matched with its blanks collapsed.
    std::optional<QString> take(const QString &dialog, const QString &row);
    // The answer lines that matched no row of any dialog shown.
    QStringList unused() const;
    // The answer lines of dialog that no row has taken, in file order, now
    // marked taken: the rows they name were not shown.
    QStringList takeRest(const QString &dialog);
    // The file gives an answer for the row of dialog (taken or not).
    bool answers(const QString &dialog, const QString &row) const;
    // The answer lines of dialog not taken yet whose row named does not
    // pass isRow, in file order, now marked taken.
    QStringList takeStrays(const QString &dialog, const std::function<bool(const QString &row)> &isRow);
    // The line's number in the file; 0 for a line that is no answer.
    int lineNumber(const QString &line) const;

    // The known dialog words, in the order above.
    static const QStringList &dialogs();
    // The line that answers row of dialog with answer (may be empty), with
    // an optional note after it.
    static QString line(const QString &dialog, const QString &row, const QString &answer,
                        const QString &note = QString());

private:
    struct Entry {
        QString dialog;
        QString row;  // blanks collapsed
        QString answer;
        QString line;
        int number = 0;  // the line's number in the file
        bool used = false;
    };
    QHash<QString, Entry> m_entries;  // "<dialog> <row>"
    QStringList m_order;              // keys in file order
};
