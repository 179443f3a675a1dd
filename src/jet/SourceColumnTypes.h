// What the upgrade reads from an account set's tables: the one list of the
// tables it stages, in the order they are copied (and the custom "CSTM_"
// tables), with the columns the steps read and the kind of value each must
// hold. A file whose table breaks that is damaged there: a bit of a type
// code flipped turns a Long into a Single of the same size, a bit of a name
// gives a name the account set never uses, and two empty tables' definitions
// exchanged give each the other's columns. Plain data.
//
// A step that starts reading another staged column adds it here, and also
// to the generator of the sample sets (tools/samplegen/Schema.cpp, and the
// rows it writes for that table), then regenerates the bundled samples as
// samples/README.md says: account creation refuses a source whose table
// lacks a listed column, so every sample would be refused without it
// (tests/samples ties the generator's tables to this list).
#pragma once

#include <string>
#include <vector>

#include "jet/JetTableInfo.h"

namespace jet {

// Why the table's columns cannot be what the upgrade reads from it ("" when
// they can, or when the upgrade reads no table of that name): a column it
// reads of another kind, a column name outside plain ASCII (but in a custom
// class's table), a column it reads missing while an unknown column of a
// name one character away and of a fitting type stands there, or columns
// that are all another table's and not all its own. Names compare without regard to case; the types of columns it does
// not read are not looked at.
std::string sourceColumnTypeDamage(const JetTableInfo &table);

// Whether the upgrade reads a table of that name: one it stages, or a custom
// class's. The account set's own program names everything in such a table,
// properties too, in plain ASCII.
bool readByTheUpgrade(const std::string &table);

// The tables the upgrade stages, in the order account creation copies them.
std::vector<std::string> stagedTableNames();

// The columns the steps read from a table of that name (a custom class's
// its key columns), as the account set spells them; none for a table they
// do not read. GLUnit's conversion columns and GLVchDetail are never read.
std::vector<std::string> columnsTheStepsRead(const std::string &table);

// Every column the list names for a staged table, those never read too
// (their kind is still checked): the columns a source's table holds.
std::vector<std::string> listedColumns(const std::string &table);

}  // namespace jet
