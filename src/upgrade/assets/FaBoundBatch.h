// A batch whose values travel as ? parameters: the server keeps its
// translation and runs it again for the next row, where a batch with the
// row's text, date and money values written into it is translated afresh.
#pragma once

#include <vector>

#include <QString>
#include <QVariant>

class StepKit;

// The batch in its own transaction on the kit's target, as StepKit::execute
// runs one, with its ? markers bound to values in order. On failure error
// holds the server's text and false comes back.
bool FaExecuteBound(StepKit &kit, const QString &batch, const std::vector<QVariant> &values, QString &error);

// A record's value as the batch's literal of it held it: dates and times to
// the second as text, everything else as it is (Null stays Null).
QVariant FaBoundValue(const QVariant &value);
