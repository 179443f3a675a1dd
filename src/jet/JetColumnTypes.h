// The column types of the Jet format in one table: each type's code, its
// name, the length a definition records for it, the bytes a value takes in
// the fixed part of a row and the lengths a definition may give it. The
// writer, the reader, its checks and the table text all take their facts
// from here. Plain data, no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "jet/TableText.h"

namespace jet {

struct JetColumnType {
    uint8_t code;  // the Jet column code (JetFormat.h)
    // "Boolean", "Long", ... as the reader and the table text name it; an
    // AutoNumber is a Long column flagged so and named "AutoNumber".
    const char *name;
    std::optional<ColumnType> textType;  // its table-text type; none for the binary kinds
    // The length a definition records for it; 0 where the column's own
    // size decides (Text, Memo, OLE and the binary kinds).
    uint16_t length;
    // What a value takes of the fixed part of a row (and what libmdb reads
    // whatever length is recorded); 0 for Boolean (kept in the null mask)
    // and for the kinds whose length decides.
    uint16_t bytes;
};

// The type of a Jet code, the plain one where an AutoNumber shares it;
// nullptr for a code the format does not have.
const JetColumnType *jetColumnType(int code);
// The type of a name, "AutoNumber" included; nullptr for another name.
const JetColumnType *jetColumnTypeNamed(std::string_view name);
// The type of a table-text type.
const JetColumnType &jetColumnType(ColumnType type);
// The name of a Jet code; "Unknown" for a code the format does not have.
const char *jetTypeName(int code);
// The bytes a fixed value of the code takes (JetColumnType::bytes); 0 for
// unknown codes.
size_t jetFixedBytes(int code);
// Whether a definition may record `length` for a column of the code: a
// fixed type has its one length of bytes; Text holds 1 to 255 characters
// (two bytes each in Jet 4).
bool jetLengthFits(int code, unsigned length, bool jet3);

}  // namespace jet
