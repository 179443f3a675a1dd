// The rows of one mapping dialog as the answers file names them. A row is
// printed as the dialog shows it, its blanks collapsed; rows that print
// alike (names that differ only by a trailing blank, or by a full-width or
// no-break blank where another has a plain one) are printed each with its
// place among them, "交通补贴 [2]", and said apart by their blanks. An
// answer names a row by that printed form, or by the row's text as the
// dialog holds it where that text is one row's alone.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DialogRows {
public:
    // The rows exactly as the dialog holds them, in its order.
    explicit DialogRows(const QStringList &shown);

    int size() const { return int(m_shown.size()); }
    // How row i (from 0) is printed.
    QString printed(int i) const { return m_printed.at(i); }
    // How row i differs from the rows printed like it ("" for a row printed
    // alone), in the words the dialogs name blanks by.
    QString howApart(int i) const { return m_apart.at(i); }
    // The row an answer names (the row as the answers file keys it); -1
    // when none.
    int find(const QString &named) const;
    // Why an answer naming no row names none, where a row is near it
    // (several rows print as it, or one differs from it only by the width
    // of its characters); "" otherwise.
    QString whyNone(const QString &named) const;

    // The row of an answers-file line as the file keys it: its plain blanks
    // (space, tab) at the ends dropped and inside collapsed into one; any
    // other blank stays, as the dialog holds it.
    static QString key(const QString &row);

private:
    QStringList m_shown, m_printed, m_apart;
    // Looked up by find: a row's own text where it is one row's alone, its
    // printed form, and the form a person reads of a row printed alone.
    QHash<QString, int> m_byOwnText, m_byPrinted, m_byLook;
};
