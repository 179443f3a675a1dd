// Reading the values of a recordset's current row, the two ways the steps
// need: lenient (a Null read as a fallback, as the phases that carry a row
// on whatever it holds) and strict (a Null where a value is needed raises,
// as reading it into a typed variable would).
#pragma once

#include <QString>
#include <QVariant>

#include "platform/ado/ColumnName.h"

namespace ado {
class Recordset;
}

namespace record {

// The field's value, or fallback when it is Null.
QVariant value(const ado::Recordset &rs, ado::ColumnName field, const QVariant &fallback = QVariant());
// The field as text, Null read as "".
QString text(const ado::Recordset &rs, ado::ColumnName field);
// The field as a whole number, Null read as fallback.
int integer(const ado::Recordset &rs, ado::ColumnName field, int fallback = 0);
// The field as a floating number, Null read as fallback.
double real(const ado::Recordset &rs, ado::ColumnName field, double fallback = 0);

// The field as text; raises PnwError 94 for Null.
QString requiredText(const ado::Recordset &rs, ado::ColumnName field);
// The field as a 32-bit whole number; raises PnwError 94 for Null and 13
// for a value that is no number.
int requiredNumber(const ado::Recordset &rs, ado::ColumnName field);

}  // namespace record
