/*
 * Reads one field of a recordset's current row in one of two ways. The lenient readers return a
 * fallback, or empty text, for Null. The strict readers go through present, which raises PnwError
 * 94 naming the field. requiredNumber also raises 13 when ToLong cannot convert the value.
 */
#include "upgrade/common/RecordValues.h"

#include "platform/PnwError.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/ValueConvert.h"

namespace record {

namespace {

const QString kSource = QStringLiteral("RecordValues");

QVariant present(const ado::Recordset &rs, ado::ColumnName field) {
    const QVariant v = rs.value(field);
    // The message carries the field's name, so the log shows which column was Null.
    if (v.isNull()) throw PnwError(94, kSource, QStringLiteral("无效使用 Null：") + field.toString());
    return v;
}

}  // namespace

QVariant value(const ado::Recordset &rs, ado::ColumnName field, const QVariant &fallback) {
    const QVariant v = rs.value(field);
    return v.isNull() ? fallback : v;
}

// The typed readers convert the value itself and hand back the fallback as
// it is: per-row reads make no variant of it.
QString text(const ado::Recordset &rs, ado::ColumnName field) {
    const QVariant v = rs.value(field);
    return v.isNull() ? QString() : v.toString();
}

int integer(const ado::Recordset &rs, ado::ColumnName field, int fallback) {
    const QVariant v = rs.value(field);
    return v.isNull() ? fallback : v.toInt();
}

double real(const ado::Recordset &rs, ado::ColumnName field, double fallback) {
    const QVariant v = rs.value(field);
    return v.isNull() ? fallback : v.toDouble();
}

QString requiredText(const ado::Recordset &rs, ado::ColumnName field) { return present(rs, field).toString(); }

int requiredNumber(const ado::Recordset &rs, ado::ColumnName field) {
    int out = 0;
    // Null is checked before conversion, so a Null field gives 94 and never 13; a value ToLong
    // cannot convert, such as "abc", gives 13.
    if (!ToLong(present(rs, field), out))
        throw PnwError(13, kSource, QStringLiteral("类型不匹配：") + field.toString());
    return out;
}

}  // namespace record
