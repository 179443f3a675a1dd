// A column name as the steps pass it to a recordset: a QString, a string
// literal (UTF-8) or a QLatin1String, looked at where it stands and never
// copied. It lives only for the call it is passed to.
#pragma once

#include <QLatin1String>
#include <QString>

namespace ado {

class ColumnName {
public:
    ColumnName(const QString &name) : utf16_(name.constData()), size_(name.size()) {}  // NOLINT: implicit by design
    ColumnName(QLatin1String name) : bytes_(name.data()), size_(name.size()), latin1_(true) {}  // NOLINT: as above
    template <qsizetype N>
    ColumnName(const char (&name)[N]) : bytes_(name), size_(N - 1) {}  // NOLINT: as above

    // Where the characters stand, for remembering a name between calls.
    const void *data() const { return bytes_ ? static_cast<const void *>(bytes_) : utf16_; }
    qsizetype size() const { return size_; }
    // The same characters as the name of a column.
    bool equals(const QString &columnName) const;
    QString toString() const;
    // The same without copying a QString's characters: valid while the
    // name is.
    QString view() const;

private:
    // Bytes that stand for one character each.
    bool singleBytes() const;

    const QChar *utf16_ = nullptr;
    const char *bytes_ = nullptr;
    qsizetype size_ = 0;
    bool latin1_ = false;
};

}  // namespace ado
