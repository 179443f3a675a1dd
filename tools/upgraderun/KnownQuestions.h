// The mapping questions of an upgrade that the staged source tells before
// the first upgrade step: the rows the measure-unit, pay-item, bank-account
// and business-unit dialogs will show, read from the new account set after
// the check (the source staged, the chart's levels read), with the staged
// values of each new pay item. The business-unit pool is what the
// accounts' natures leave undecided: it is known once the check has
// settled the natures. The natures themselves are asked in the check.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "dialogs/DataTypeValues.h"

struct KnownRow {
    QString row;   // as the dialog shows it and the answers file names it
    QString note;  // what the dialog shows beside it (a name), may be ""
};

struct KnownDialog {
    QString dialog;         // the answers file's word
    QList<KnownRow> rows;   // the rows it will show, in its order
    bool asksEvery = true;  // each row needs an answer (a pay item left open gets a type)
    // The rows an answer may name besides rows, blanks collapsed: for a
    // bank account its code with any currency the set knows (which ones
    // the cashier pairs it with is settled by the base data, later).
    QSet<QString> named;
    // The pay items' staged values, by item name: what the answered type
    // must hold.
    DataTypeValues::ItemValues values;
};

// The dialogs that will be shown, each with its rows; a dialog that will
// not be shown is left out, and so is the business-unit dialog unless
// withBusinessUnits (the natures are settled). Raises when the set cannot
// be read.
QList<KnownDialog> ReadKnownQuestions(const QString &connectString, bool withBusinessUnits);
