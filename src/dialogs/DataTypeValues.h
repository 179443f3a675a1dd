// Whether a payroll data type keeps a pay item's source values. The source
// stores every pay value as text; the target converts it into the column
// type of the item's data type, and a value the conversion refuses or
// changes (a name as a number, "007" as 7, "1.23456" as money) is lost.
#pragma once

#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

namespace DataTypeValues {

// The source values of each pay item, by the item's name.
using ItemValues = QHash<QString, QStringList>;

// True when a column of the type (ADO code) holds the value unchanged (a
// text in the column's bytes of the code page, as the server counts); a
// code of no column type of the payroll holds any value (its column is text).
bool Holds(int code, const QString &value);
// The first value the type cannot hold; nothing when it holds them all. A
// text no type holds whole counts as held by the text type, which keeps it
// cut to its column.
std::optional<QString> FirstNotHeld(int code, const QStringList &values);

}  // namespace DataTypeValues
