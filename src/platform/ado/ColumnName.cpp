/*
 * Compares and converts a column name in whichever of three forms it arrived: UTF-16 characters,
 * Latin-1 bytes or UTF-8 bytes of a literal.
 */
#include "platform/ado/ColumnName.h"

#include <algorithm>

namespace ado {

bool ColumnName::singleBytes() const {
    return latin1_ || std::all_of(bytes_, bytes_ + size_, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool ColumnName::equals(const QString &columnName) const {
    if (!bytes_) return QStringView(utf16_, size_) == QStringView(columnName);
    // UTF-8 with any byte from 0x80 up may use several bytes per character, so only a full
    // conversion can compare it.
    if (!singleBytes()) return toString() == columnName;
    if (columnName.size() != size_) return false;
    // Each byte is one character here, so the lengths must match and each byte must equal its
    // character's code: "Id" matches QString "Id".
    return std::equal(bytes_, bytes_ + size_, columnName.constData(),
                      [](char a, QChar b) { return b.unicode() == static_cast<unsigned char>(a); });
}

QString ColumnName::toString() const {
    if (!bytes_) return QString(utf16_, size_);
    return latin1_ ? QString::fromLatin1(bytes_, size_) : QString::fromUtf8(bytes_, size_);
}

QString ColumnName::view() const { return bytes_ ? toString() : QString::fromRawData(utf16_, size_); }

}  // namespace ado
