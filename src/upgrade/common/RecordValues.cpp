#include "upgrade/common/RecordValues.h"

#include "platform/PnwError.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/ValueConvert.h"

namespace record {

namespace {

const QString kSource = QStringLiteral("RecordValues");

QVariant present(const ado::Recordset &rs, const QString &field) {
    const QVariant v = rs.value(field);
    if (v.isNull()) throw PnwError(94, kSource, QStringLiteral("无效使用 Null：") + field);
    return v;
}

}  // namespace

QVariant value(const ado::Recordset &rs, const QString &field, const QVariant &fallback) {
    const QVariant v = rs.value(field);
    return v.isNull() ? fallback : v;
}

QString text(const ado::Recordset &rs, const QString &field) { return value(rs, field, QString()).toString(); }

int integer(const ado::Recordset &rs, const QString &field, int fallback) { return value(rs, field, fallback).toInt(); }

double real(const ado::Recordset &rs, const QString &field, double fallback) {
    return value(rs, field, fallback).toDouble();
}

QString requiredText(const ado::Recordset &rs, const QString &field) { return present(rs, field).toString(); }

int requiredNumber(const ado::Recordset &rs, const QString &field) {
    int out = 0;
    if (!ToLong(present(rs, field), out)) throw PnwError(13, kSource, QStringLiteral("类型不匹配：") + field);
    return out;
}

}  // namespace record
