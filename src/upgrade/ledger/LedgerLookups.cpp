/*
 * Caches what the general-ledger phases look up row by row. A Lookups object, made over a StepKit
 * for one phase run, keeps three caches: staged-row mappings by table and key column, default
 * units by account, and item-detail combinations by a key joined from their parts. A mapping that
 * finds nothing is cached too. A combination that could not be found (-1) is asked for again on
 * its next row. The combination finders are program-wide function objects; while they are empty,
 * HookMultiItemDetail and HookSingleItemDetail answer.
 */
#include "upgrade/ledger/LedgerLookups.h"

#include <QVariant>

#include <algorithm>

#include "platform/ado/Recordset.h"
#include "upgrade/common/AccountLookups.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/ItemDetail.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/UpgradeGlobals.h"

namespace ledger {

RowItems itemsOf(const ado::Recordset &rs) {
    RowItems row;
    row.account = record::text(rs, "FAcctID");
    row.itemClass = record::integer(rs, "FClsID");
    row.item = record::text(rs, "FObjID");
    row.businessUnit = record::text(rs, "FCustID");
    row.department = record::text(rs, "FDeptID");
    row.employee = record::text(rs, "FEmplID");
    return row;
}

namespace {

// The parts joined by U+0001, made in one piece: every voucher entry with
// items looks its combination up.
QString cacheKeyOf(std::initializer_list<QStringView> parts) {
    // Reserves one separator per part (one more than the key uses) plus each part's length, so the
    // key is allocated once: parts single, 1001, 3 and A7 reserve 4 + 13 = 17 and use 16.
    qsizetype size = qsizetype(parts.size());
    for (QStringView part : parts) size += part.size();
    QString key;
    key.reserve(size);
    bool first = true;
    for (QStringView part : parts) {
        // U+0001 between the parts keeps the parts ab and c apart from the parts a and bc.
        if (!first) key.append(QChar(1));
        key.append(part);
        first = false;
    }
    return key;
}

int defaultItemDetail(StepKit &kit, const RowItems &row, QString &message) {
    return HookMultiItemDetail(kit.data(), kit.connectString(), row.account, row.itemClass, row.item, row.businessUnit,
                               row.department, row.employee, message);
}

int defaultSingleItem(StepKit &kit, int itemClass, const QString &item, const QString &account, QString &message) {
    return HookSingleItemDetail(kit.data(), kit.connectString(), itemClass, item, account, message);
}

}  // namespace

ItemDetailFinder &itemDetailFinder() {
    // A function-local static gives one finder for the program, built empty on first use, so the
    // default hook runs until a test assigns a finder.
    static ItemDetailFinder finder;
    return finder;
}

SingleItemFinder &singleItemFinder() {
    static SingleItemFinder finder;
    return finder;
}

int Lookups::mapped(const QString &table, const QString &keyColumn, const QString &key, int none) {
    auto kind = std::find_if(m_mapped.begin(), m_mapped.end(),
                             [&](const KeyedIds &k) { return k.table == table && k.keyColumn == keyColumn; });
    // The first request for a table and key column appends an empty entry; the entries are
    // searched in order.
    if (kind == m_mapped.end()) kind = m_mapped.insert(m_mapped.end(), {table, keyColumn, {}});
    const auto it = kind->ids.constFind(key);
    // A cached miss returns the none of this call, not the one given when the miss was stored.
    if (it != kind->ids.constEnd()) return it->value_or(none);
    const std::optional<int> id =
        FindZ8InterIDByName(m_kit.data(), m_kit.connectString(), table, keyColumn, key, false);
    // Misses (nullopt) are stored too, so a key that has no converted row is read only once per
    // phase.
    kind->ids.insert(key, id);
    return id.value_or(none);
}

int Lookups::accountUnit(int accountID) {
    const auto it = m_units.constFind(accountID);
    if (it != m_units.constEnd()) return *it;
    const int id = GetAccountDefaultUnit(m_kit.data(), m_kit.connectString(), accountID);
    // Every answer is kept, 0 as well.
    m_units.insert(accountID, id);
    return id;
}

namespace {

QString detailKeyOf(const RowItems &row) {
    return cacheKeyOf({u"detail", row.account, QString::number(row.itemClass), row.item, row.businessUnit,
                       row.department, row.employee});
}

}  // namespace

std::optional<int> Lookups::knownMultiItemDetail(const RowItems &row) const {
    // Only reads the cache: no finder runs and nothing is stored.
    const auto it = m_values.constFind(detailKeyOf(row));
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

int Lookups::multiItemDetail(const RowItems &row, QString &message) {
    const QString cacheKey = detailKeyOf(row);
    const auto it = m_values.constFind(cacheKey);
    if (it != m_values.constEnd()) return *it;
    const ItemDetailFinder &finder = itemDetailFinder();
    // An empty finder means the default hook answers.
    const int id = finder ? finder(m_kit, row, message) : defaultItemDetail(m_kit, row, message);
    // -1 is not kept, so a later row with the same items asks again and gets its own message.
    if (id >= 0) m_values.insert(cacheKey, id);
    return id;
}

int Lookups::singleItemDetail(int itemClass, const QString &item, const QString &account, QString &message) {
    // The single prefix keeps these keys apart from the detail keys that share m_values.
    const QString cacheKey = cacheKeyOf({u"single", account, QString::number(itemClass), item});
    const auto it = m_values.constFind(cacheKey);
    if (it != m_values.constEnd()) return *it;
    const SingleItemFinder &finder = singleItemFinder();
    const int id = finder ? finder(m_kit, itemClass, item, account, message)
                          : defaultSingleItem(m_kit, itemClass, item, account, message);
    if (id >= 0) m_values.insert(cacheKey, id);
    return id;
}

int sourceCurrentYear(StepKit &kit) { return GetCurrentYear(kit.data(), kit.connectString(), 2); }
int sourceCurrentPeriod(StepKit &kit) { return GetCurrentPeriod(kit.data(), kit.connectString(), 2); }
int targetStartPeriod(StepKit &kit) { return GetStartPeriod(kit.data(), kit.connectString(), 1); }

}  // namespace ledger
