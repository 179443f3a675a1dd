/*
 * Converts values between the server's column form and QVariant, and maps server column types to
 * ADO type constants. On the way in, toVariant picks a conversion by the column's base type and
 * falls back to the value's own kind for types it does not list. Datetime text goes through a
 * fixed-layout parser with a per-thread cache, then Qt's format parser, and stays as a string if
 * both reject it. On the way out, toServerValue chooses the server value's kind from the
 * QVariant's type, and toServerValues applies it to a whole argument list in order.
 */
#include "platform/ado/Variant.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdlib>
#include <functional>

#include "platform/ado/AdoTypes.h"

namespace ado {

namespace {

// The server's own datetime text, "yyyy-MM-dd HH:mm:ss.zzz", read without
// the general format parser: recordsets read it for every date cell. An
// invalid QDateTime for any other shape.
QDateTime serverDateTime(const std::string &text) {
    if (text.size() != 23) return {};
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd.ddd";
    // One slot per 'd' in the shape: 4 year, 2 month, 2 day, 2 hour, 2 minute, 2 second and 3
    // millisecond digits, 17 in all.
    int digits[17];
    int n = 0;
    for (std::size_t i = 0; i < 23; ++i) {
        const char c = text[i];
        if (kShape[i] == 'd') {
            if (c < '0' || c > '9') return {};
            digits[n++] = c - '0';
        } else if (c != kShape[i]) {
            return {};
        }
    }
    // Reads count digits from index from as one decimal number; number(14, 3) on a text ending
    // ".045" gives 45.
    const auto number = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) value = value * 10 + digits[i];
        return value;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2), number(14, 3));
    // A text with the right shape can still name a month 13 or an hour 25; QDate and QTime reject
    // those, and the caller gets an invalid QDateTime.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

// Making a local time asks the C library for the zone, which looks at the
// zone file each time: recordsets read the same few dates row after row,
// so the last conversion of each text is kept, for as long as TZ stays
// the same.
QDateTime localDateTime(const std::string &text) {
    struct Kept {
        std::string text;
        QDateTime at;
    };
    // Slots are chosen by hash with no chaining, so two texts that collide simply replace each
    // other. Being thread_local, the array needs no locking.
    thread_local std::array<Kept, 256> kept;
    thread_local std::string zone;
    thread_local bool zoneSet = false;
    const char *tz = std::getenv("TZ");
    // Clears every slot when TZ appears, disappears or changes value, since kept results were made
    // under the old zone.
    if ((tz != nullptr) != zoneSet || (tz && zone != tz)) {
        kept.fill({});
        zoneSet = tz != nullptr;
        zone = tz ? tz : "";
    }
    Kept &slot = kept[std::hash<std::string>{}(text) % kept.size()];
    if (slot.text != text) {
        QDateTime at = serverDateTime(text);
        // Invalid results are never stored, so a malformed text is parsed again on each call and
        // the slot keeps its previous entry.
        if (!at.isValid()) return at;
        slot = {text, std::move(at)};
    }
    return slot.at;
}

}  // namespace

QVariant toVariant(const server::Value &v, const server::SqlType &type) {
    using server::Base;
    if (v.isNull()) return QVariant();
    switch (type.base) {
    // The server may send a bit as an int or a real; any nonzero value is true.
    case Base::Bit: return QVariant(v.kind == server::Value::Kind::Int ? v.i != 0 : v.d != 0);
    case Base::TinyInt:
    case Base::SmallInt:
    // A real value is cut toward zero by the qint64 cast before narrowing to int.
    case Base::Int: return QVariant(int(v.kind == server::Value::Kind::Int ? v.i : qint64(v.d)));
    case Base::BigInt: return QVariant(qlonglong(v.kind == server::Value::Kind::Int ? v.i : qint64(v.d)));
    // binary(8), most significant byte first, as the server hands it.
    case Base::Timestamp: return QVariant(QByteArray(v.s.data(), qsizetype(v.s.size())));
    case Base::Money:
    case Base::Decimal:
    case Base::Float:
    case Base::Real: return QVariant(v.kind == server::Value::Kind::Int ? double(v.i) : v.d);
    case Base::DateTime: {
        // If the fast path rejects the text, Qt's parser is tried with the same layout. Text that
        // fails both reaches the caller as a string, not a null.
        QDateTime dt = localDateTime(v.s);
        if (!dt.isValid())
            dt = QDateTime::fromString(QString::fromStdString(v.s), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        return dt.isValid() ? QVariant(dt) : QVariant(QString::fromStdString(v.s));
    }
    case Base::Image: return QVariant(QByteArray(v.s.data(), qsizetype(v.s.size())));
    default: break;
    }
    // VarChar, Text, UniqueIdentifier and the other unlisted bases take the value's own kind.
    switch (v.kind) {
    case server::Value::Kind::Int: return QVariant(qlonglong(v.i));
    case server::Value::Kind::Real: return QVariant(v.d);
    case server::Value::Kind::Blob: return QVariant(QByteArray(v.s.data(), qsizetype(v.s.size())));
    default: return QVariant(QString::fromUtf8(v.s.data(), qsizetype(v.s.size())));
    }
}

int adoType(const server::SqlType &type) {
    using server::Base;
    switch (type.base) {
    case Base::Bit: return adBoolean;
    case Base::TinyInt: return adUnsignedTinyInt;
    case Base::SmallInt: return adSmallInt;
    case Base::Int: return adInteger;
    case Base::BigInt: return adBigInt;
    case Base::Money: return adCurrency;
    case Base::Decimal: return adNumeric;
    case Base::Real: return adSingle;
    case Base::Float: return adDouble;
    case Base::DateTime: return adDBTimeStamp;
    case Base::VarChar: return adVarChar;
    case Base::NVarChar: return adVarWChar;
    case Base::Text: return adLongVarChar;
    case Base::NText: return adLongVarWChar;
    case Base::Image: return adLongVarBinary;
    case Base::Timestamp: return adBinary;
    case Base::UniqueIdentifier: return adGUID;
    case Base::Null: return adVariant;
    }
    // Reached only for a base value outside the enumerators the switch names.
    return adVariant;
}

server::Value toServerValue(const QVariant &v) {
    // An invalid QVariant and a null one both become a server null.
    if (!v.isValid() || v.isNull()) return server::Value::null();
    switch (v.typeId()) {
    // Booleans are sent as the integers 1 and 0, the form the Bit case above reads back.
    case QMetaType::Bool: return server::Value::fromInt(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return server::Value::fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return server::Value::fromReal(v.toDouble());
    case QMetaType::QByteArray: {
        QByteArray b = v.toByteArray();
        return server::Value::fromBlob(std::string(b.constData(), size_t(b.size())));
    }
    // Written in the same layout serverDateTime parses, so a date sent and read back takes the
    // fast path.
    case QMetaType::QDateTime:
        return server::Value::fromText(
            v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toStdString());
    default: return server::Value::fromText(v.toString().toStdString());
    }
}

std::vector<server::Value> toServerValues(const std::vector<QVariant> &values) {
    std::vector<server::Value> out;
    out.reserve(values.size());
    for (const auto &v : values) out.push_back(toServerValue(v));
    return out;
}

}  // namespace ado
