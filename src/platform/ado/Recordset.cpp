/*
 * Implements recordset moves, field reads and filtering over a server result set, in two modes
 * chosen by whether the result set carries a spool. With all rows held, visible_ lists the rows
 * that pass the filter and pos_ indexes into it. With a spool, current_ holds the one fetched row
 * and pos_ only counts moves. Column lookups use names hashed once by indexColumns, plus a small
 * table keyed by where a name's characters stand, for names read again and again.
 */
#include "platform/ado/Recordset.h"

#include <QRegularExpression>
#include <QStringList>

#include "platform/ado/AdoError.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Variant.h"
#include "server/Session.h"

namespace ado {

namespace {

// One "field op value" clause of a filter.
struct Criterion {
    QString field;
    QString op;
    QVariant value;
};

// Compares a field value with a filter value: texts without regard to case,
// numbers as numbers.
int compareValues(const QVariant &a, const QVariant &b) {
    // A Null field equals only a Null filter value; against anything else, -2 makes every operator
    // fail, even <>.
    if (!a.isValid() || a.isNull()) return (!b.isValid() || b.isNull()) ? 0 : -2;
    bool okA = false, okB = false;
    double da = a.toDouble(&okA), db = b.toDouble(&okB);
    // A text field always compares as text, even when both sides look numeric: field "10" against
    // 9 compares "10" with "9" and gives -1, while a numeric field of 10 gives 1.
    if (a.typeId() != QMetaType::QString && okA && okB) return da < db ? -1 : da > db ? 1 : 0;
    QString sa = a.toString(), sb = b.toString();
    while (sa.endsWith(QLatin1Char(' '))) sa.chop(1);
    while (sb.endsWith(QLatin1Char(' '))) sb.chop(1);
    int c = QString::compare(sa, sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool matches(int c, const QString &op) {
    if (c == -2) return false;
    if (op == QLatin1String("=")) return c == 0;
    if (op == QLatin1String("<>")) return c != 0;
    if (op == QLatin1String("<")) return c < 0;
    if (op == QLatin1String(">")) return c > 0;
    if (op == QLatin1String("<=")) return c <= 0;
    // The parser only lets the six operators through, so what remains here is ">=".
    return c >= 0;
}

std::vector<Criterion> parseFilter(const QString &filter) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\[?([^\]=<>]+?)\]?\s*(<=|>=|<>|=|<|>)\s*(?:'((?:[^']|'')*)'|#([^#]*)#|([^\s]+))\s*$)"));
    std::vector<Criterion> out;
    // Clauses are joined only by AND, matched without regard to case; a filter using OR leaves a
    // part that fails the pattern and raises 3001.
    QStringList parts =
        filter.split(QRegularExpression(QStringLiteral(R"(\s+AND\s+)"), QRegularExpression::CaseInsensitiveOption));
    for (const QString &part : parts) {
        auto m = re.match(part);
        if (!m.hasMatch())
            throw AdoError(
                3001, QStringLiteral("ADODB.Recordset"),
                QStringLiteral("参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突。（%1）").arg(filter),
                0x800A0BB9u);
        Criterion c;
        c.field = m.captured(1).trimmed();
        c.op = m.captured(2);
        // Quoted values stay text with '' turned into ', #...# values stay text, a bare null is
        // Null, and any other bare word becomes a number (0 when it does not parse, so Qty>abc
        // compares with 0).
        if (m.capturedStart(3) >= 0)
            c.value = m.captured(3).replace(QStringLiteral("''"), QStringLiteral("'"));
        else if (m.capturedStart(4) >= 0)
            c.value = m.captured(4);
        else if (m.captured(5).compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
            c.value = QVariant();
        else
            c.value = m.captured(5).toDouble();
        out.push_back(c);
    }
    return out;
}

// What the provider answers when a forward-only recordset is asked to go
// back or to filter its rows.
AdoError notForwardOnly() {
    return AdoError(-2147217884, QStringLiteral("Microsoft OLE DB Provider for SQL Server"),
                    QStringLiteral("行集不支持反向提取。"), 0x80040E24u);
}

}  // namespace

Recordset::Recordset(server::ResultSet rows, std::shared_ptr<server::Session> keepAlive)
    : open_(true), rs_(std::move(rows)), session_(std::move(keepAlive)) {
    // Names are indexed before anything reads by name. A spooled set fetches its first row at once
    // so Eof is known from the start; a full set starts unfiltered at the first row.
    indexColumns();
    if (forwardOnly())
        fetch();
    else
        setFilter(QString());
}

void Recordset::Open(const QString &sql, Connection &connection, int cursorType, int lockType) {
    if (open_) throw objectOpen();
    // Forward-only needs both the cursor type and a server-side connection; otherwise every row is
    // fetched.
    Recordset r = cursorType == adOpenForwardOnly && connection.CursorLocation == adUseServer
                      ? connection.executeForwardOnly(sql)
                      : connection.Execute(sql);
    *this = std::move(r);
    // Set after the move, because the move overwrote it with the returned recordset's value.
    LockType = lockType;
    if (!open_) {
        // A batch without rows still gives an open, empty recordset.
        open_ = true;
        session_ = connection.session();
        setFilter(QString());
    }
}

void Recordset::Close() {
    if (!open_) throw objectClosed();
    open_ = false;
    // Replacing the result set drops its rows and any spool; indexColumns then rebuilds the name
    // tables from the now-empty columns.
    rs_ = server::ResultSet();
    indexColumns();
    visible_.clear();
    current_.clear();
    session_.reset();
}

int Recordset::State() const { return open_ ? adStateOpen : adStateClosed; }

void Recordset::requireOpen() const {
    if (!open_) throw objectClosed();
}

void Recordset::requireCurrent() const {
    requireOpen();
    // pos_ goes below zero after MovePrevious from the first row; Eof covers moving past the last.
    if (Eof() || pos_ < 0) throw noCurrentRecord();
}

void Recordset::fetch() {
    // The spool fills current_ and answers false past the last row; current_ is then emptied so no
    // earlier row stays readable.
    spoolEnded_ = !rs_.spool->next(current_);
    if (spoolEnded_) current_.clear();
}

const std::vector<server::Value> &Recordset::currentRow() const {
    // A full set maps the position through visible_, so the filter decides which stored row is
    // current; callers check the position first through requireCurrent.
    return forwardOnly() ? current_ : rs_.rows[size_t(visible_[size_t(pos_)])];
}

int Recordset::RecordCount() const {
    requireOpen();
    return forwardOnly() ? -1 : int(visible_.size());
}

bool Recordset::Eof() const {
    requireOpen();
    return forwardOnly() ? spoolEnded_ : pos_ >= int(visible_.size());
}

bool Recordset::BOF() const {
    requireOpen();
    // Forward-only is at BOF only when the set is empty: the first fetch already ended and no move
    // was made.
    if (forwardOnly()) return pos_ == 0 && spoolEnded_;
    return pos_ < 0 || visible_.empty();
}

void Recordset::MoveFirst() {
    requireOpen();
    if (forwardOnly()) {
        // Only where it already stands: the rows before are gone.
        if (pos_ == 0 && spoolEnded_) throw noCurrentRecord();
        // After any MoveNext pos_ is above zero, and returning to the first row would mean going
        // back.
        if (pos_ != 0) throw notForwardOnly();
        return;
    }
    if (visible_.empty()) throw noCurrentRecord();
    pos_ = 0;
}

void Recordset::MoveLast() {
    requireOpen();
    if (forwardOnly()) throw notForwardOnly();
    if (visible_.empty()) throw noCurrentRecord();
    pos_ = int(visible_.size()) - 1;
}

void Recordset::MoveNext() {
    requireOpen();
    // Eof is checked before moving, so reaching Eof is allowed and moving on from it fails: with
    // two rows, pos_ goes 0, 1, 2 (Eof), then throws.
    if (Eof()) throw noCurrentRecord();
    ++pos_;
    // In forward-only mode pos_ only counts moves; the row comes from the spool.
    if (forwardOnly()) fetch();
}

void Recordset::MovePrevious() {
    requireOpen();
    if (forwardOnly()) throw notForwardOnly();
    // From the first row, one MovePrevious is allowed and reaches -1 (BOF); the next one throws.
    if (pos_ < 0) throw noCurrentRecord();
    --pos_;
}

int Recordset::fieldCount() const {
    requireOpen();
    return int(rs_.columns.size());
}

// Steps read fields by name for every row: the names are converted and
// hashed once per recordset.
void Recordset::indexColumns() {
    // The remembered table refers to columns, so it is emptied along with them and made again at
    // the next read by name.
    names_.clear();
    byName_.clear();
    byExact_.clear();
    remembered_.clear();
    rememberedCount_ = 0;
    names_.reserve(rs_.columns.size());
    std::vector<QString> folded;
    folded.reserve(rs_.columns.size());
    for (const auto &c : rs_.columns) {
        names_.push_back(QString::fromStdString(c.name));
        folded.push_back(names_.back().toCaseFolded());
    }
    // The first of several columns of one name wins.
    for (size_t i = folded.size(); i-- > 0;) byName_.insert(folded[i], int(i));
    // Steps mostly ask with the name as the query spells it: found without
    // folding, with the answer the folded lookup gives.
    for (size_t i = 0; i < names_.size(); ++i) byExact_.insert(names_[i], byName_.value(folded[i]));
}

int Recordset::columnIndex(const QString &name) const {
    if (auto exact = byExact_.constFind(name); exact != byExact_.constEnd()) return exact.value();
    auto it = byName_.constFind(name.toCaseFolded());
    return it == byName_.constEnd() ? -1 : it.value();
}

int Recordset::columnIndex(ColumnName name) const {
    // Made at the first read by name, so recordsets never read by name cost nothing.
    if (remembered_.empty()) remembered_.resize(kRemembered);
    const auto where = reinterpret_cast<quintptr>(name.data());
    // The low three address bits are mostly alignment, so higher bits are mixed into one of the 64
    // slots; collisions probe on to the next slot.
    size_t at = size_t((where >> 3) ^ (where >> 11)) % kRemembered;
    // An empty slot ends the probe; because the table is never more than half full, one is always
    // reached.
    for (; remembered_[at].at; at = (at + 1) % kRemembered) {
        if (remembered_[at].at != name.data()) continue;
        // The same address may now hold other characters (freed and reused memory), so the name is
        // checked again before the kept column is trusted.
        if (name.equals(names_[size_t(remembered_[at].column)])) return remembered_[at].column;
        break;  // other characters stand there now: the place is taken over
    }
    const int column = columnIndex(name.view());
    // Only names spelled exactly as their column are kept, so a hit never needs folding; an
    // unknown name returns -1 and is not kept.
    if (column < 0 || !name.equals(names_[size_t(column)])) return column;
    // The probe stopped at a slot for this address whose characters changed: that slot takes the
    // new column without adding to the count.
    if (remembered_[at].at) {
        remembered_[at].column = column;
    } else if (rememberedCount_ < kRemembered / 2) {
        remembered_[at] = {name.data(), column};
        ++rememberedCount_;
    }
    return column;
}

Field Recordset::makeField(int column, bool withValue) const {
    const auto &meta = rs_.columns[size_t(column)];
    Field f;
    f.Name = names_[size_t(column)];
    f.Type = adoType(meta.type);
    f.DefinedSize = meta.type.definedSize();
    // Precision is given only for decimal and money; every other type reports 0.
    f.Precision =
        meta.type.base == server::Base::Decimal || meta.type.base == server::Base::Money ? meta.type.precision : 0;
    f.NumericScale = meta.type.scale;
    // Without a value, a field can be described with no current row.
    if (withValue) f.Value = toVariant(currentRow()[size_t(column)], meta.type);
    return f;
}

Field Recordset::Fields(int index) const {
    requireOpen();
    // The index is checked before the current row, so a bad index on an empty set raises
    // item-not-found, not no-current-record.
    if (index < 0 || index >= int(rs_.columns.size())) throw itemNotFound(QString::number(index));
    requireCurrent();
    return makeField(index, true);
}

int Recordset::namedColumn(ColumnName name) const {
    requireOpen();
    const int i = columnIndex(name);
    if (i < 0) throw itemNotFound(name.toString());
    return i;
}

QVariant Recordset::value(ColumnName name) const {
    const int i = namedColumn(name);
    // The name is checked before the row, in the same order as Fields.
    requireCurrent();
    return toVariant(currentRow()[size_t(i)], rs_.columns[size_t(i)].type);
}

Field Recordset::Fields(const QString &name) const { return Fields(namedColumn(ColumnName(name))); }

void Recordset::setFilter(const QString &filter) {
    if (forwardOnly()) {
        // Forward-only accepts only an empty filter or "0", both taken as none; anything else
        // fails as moving back would.
        if (!filter.trimmed().isEmpty() && filter.trimmed() != QLatin1String("0")) throw notForwardOnly();
        filter_.clear();
        return;
    }
    filter_ = filter.trimmed();
    visible_.clear();
    // "0" clears the filter just as "" does, and the position returns to the first row.
    if (filter_.isEmpty() || filter_ == QLatin1String("0")) {
        filter_.clear();
        for (size_t i = 0; i < rs_.rows.size(); ++i) visible_.push_back(int(i));
        pos_ = 0;
        return;
    }
    // Each clause's field is resolved once, without regard to case, before any row is scanned.
    std::vector<Criterion> crit = parseFilter(filter_);
    std::vector<int> cols;
    for (const auto &c : crit) {
        int i = columnIndex(c.field);
        if (i < 0) throw itemNotFound(c.field);
        cols.push_back(i);
    }
    for (size_t r = 0; r < rs_.rows.size(); ++r) {
        bool ok = true;
        for (size_t k = 0; k < crit.size() && ok; ++k) {
            const auto &meta = rs_.columns[size_t(cols[k])];
            QVariant v = toVariant(rs_.rows[r][size_t(cols[k])], meta.type);
            // A row must pass every clause, and checking stops at the first that fails; values are
            // compared as toVariant gives them, the same as Fields returns.
            ok = matches(compareValues(v, crit[k].value), crit[k].op);
        }
        if (ok) visible_.push_back(int(r));
    }
    // With no visible rows, position 0 is at once Eof.
    pos_ = 0;
}

}  // namespace ado
