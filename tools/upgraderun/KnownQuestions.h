// The mapping questions of an upgrade that the staged source tells before
// the first upgrade step: the rows the measure-unit, pay-item and
// bank-account dialogs will show, read from the new account set after the
// check (the source staged, the chart's levels read). The business units
// and the accounts' natures are not among them: the business-unit pool is
// what the base-data step leaves undecided, and the natures are asked in
// the check itself.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

struct KnownRow {
    QString row;   // as the dialog shows it and the answers file names it
    QString note;  // what the dialog shows beside it (a name), may be ""
};

struct KnownDialog {
    QString dialog;         // the answers file's word
    QList<KnownRow> rows;   // the rows it will show, in its order
    bool asksEvery = true;  // each row needs an answer (a pay item left open gets a type)
    // Every row an answer may name, blanks collapsed: the rows, and for a
    // bank account its code with any currency the set knows (which ones
    // the cashier pairs it with is settled by the base data, later).
    QSet<QString> named;
};

// The dialogs that will be shown, each with its rows; a dialog that will
// not be shown is left out. Raises when the set cannot be read.
QList<KnownDialog> ReadKnownQuestions(const QString &connectString);
