/*
 * Looks up Jet column types in one constant table, by code, by name or by table-text type, and
 * derives names, fixed byte counts and length checks from its rows. Each lookup scans the rows in
 * order and returns the first match. So a code shared by Long and AutoNumber always finds Long,
 * and AutoNumber is reached only by name or by table-text type.
 */
#include "jet/JetColumnTypes.h"

#include "jet/JetFormat.h"

namespace jet {

using namespace format;

namespace {

constexpr JetColumnType kTypes[] = {
    // code      name          table-text type          length bytes
    {kBool, "Boolean", ColumnType::Boolean, 1, 0},
    {kByte, "Byte", ColumnType::Byte, 1, 1},
    {kInt, "Integer", ColumnType::Integer, 2, 2},
    {kLong, "Long", ColumnType::Long, 4, 4},
    {kLong, "AutoNumber", ColumnType::AutoNumber, 4, 4},
    {kMoney, "Currency", ColumnType::Currency, 8, 8},
    {kFloat, "Single", ColumnType::Single, 4, 4},
    {kDouble, "Double", ColumnType::Double, 8, 8},
    {kDateTime, "DateTime", ColumnType::DateTime, 8, 8},
    {kBinary, "Binary", std::nullopt, 0, 0},
    {kText, "Text", ColumnType::Text, 0, 0},
    {kOle, "OLE", ColumnType::OLE, 0, 0},
    {kMemo, "Memo", ColumnType::Memo, 0, 0},
    {kUnknown0D, "Unknown0D", std::nullopt, 0, 0},
    {kUnknown0E, "Unknown0E", std::nullopt, 0, 0},
    {kGuid, "GUID", std::nullopt, 16, 16},
    {kNumeric, "Decimal", std::nullopt, 17, 17},
    {kUnknown11, "Unknown11", std::nullopt, 0, 0},
    {kComplex, "Complex", std::nullopt, 0, 0},
};

constexpr unsigned kMaxTextCharacters = 255;

}  // namespace

const JetColumnType *jetColumnType(int code) {
    for (const auto &t : kTypes)
        if (t.code == code) return &t;
    return nullptr;
}

// The comparison is exact and case-sensitive, so "long" finds nothing.
const JetColumnType *jetColumnTypeNamed(std::string_view name) {
    for (const auto &t : kTypes)
        if (name == t.name) return &t;
    return nullptr;
}

const JetColumnType &jetColumnType(ColumnType type) {
    for (const auto &t : kTypes)
        if (t.textType == type) return t;
    return kTypes[0];  // every table-text type has its row
}

const char *jetTypeName(int code) {
    const JetColumnType *t = jetColumnType(code);
    return t ? t->name : "Unknown";
}

size_t jetFixedBytes(int code) {
    const JetColumnType *t = jetColumnType(code);
    return t ? t->bytes : 0;
}

// For example, in Jet 4 a Text length of 100 passes, while 101 (odd) and 512 (over 510) fail. In
// Jet 3 any length from 1 to 255 passes.
bool jetLengthFits(int code, unsigned length, bool jet3) {
    // Jet 4 keeps two bytes a character.
    if (code == kText) return length >= 1 && length <= kMaxTextCharacters * (jet3 ? 1 : 2) && (jet3 || length % 2 == 0);
    const size_t bytes = jetFixedBytes(code);
    // A code with no fixed width accepts any length: Boolean, Binary, Memo and unknown codes all
    // have bytes 0. Long accepts only 4.
    return !bytes || length == bytes;
}

}  // namespace jet
