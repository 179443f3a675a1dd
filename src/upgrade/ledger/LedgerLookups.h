// The lookups the general-ledger phases make per row, each read once per
// key for one run of a phase (the mappings do not change while a phase
// runs), and the seam through which a row's item-detail combination is
// found. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

class StepKit;

namespace ado {
class Recordset;
}

namespace ledger {

// The items of one source row, as the combination routines take them.
struct RowItems {
    QString account;  // source account code
    int itemClass = 0;
    QString item;
    QString businessUnit;
    QString department;
    QString employee;
};

// A staged row's items, from its columns FAcctID, FClsID, FObjID, FCustID,
// FDeptID and FEmplID.
RowItems itemsOf(const ado::Recordset &rs);

// Finds or makes the FDetailID of a row's combination; -1 with message set
// when it cannot.
using ItemDetailFinder = std::function<int(StepKit &kit, const RowItems &row, QString &message)>;
// The finder the phases use (tests may replace it; an empty function
// restores the default).
ItemDetailFinder &itemDetailFinder();
// The combination of one item of one class, as the rate and profit phases
// ask for it; -1 with message set when it cannot.
using SingleItemFinder =
    std::function<int(StepKit &kit, int itemClass, const QString &item, const QString &account, QString &message)>;
SingleItemFinder &singleItemFinder();

class Lookups {
public:
    explicit Lookups(StepKit &kit) : m_kit(kit) {}

    // FZ8InterID of the staged row whose keyColumn is key (spelled exactly
    // so first); none (0 unless given) when there is no row or it is not
    // converted.
    int mapped(const QString &table, const QString &keyColumn, const QString &key, int none = 0);
    // The default measure unit of a target account; 0 for none.
    int accountUnit(int accountID);
    // The combination of a row's items (itemDetailFinder, once per set of
    // items); -1 with message when it cannot be found or made.
    int multiItemDetail(const RowItems &row, QString &message);
    // The combination of a row's items when it is already known here,
    // found without asking or changing the target; none otherwise.
    std::optional<int> knownMultiItemDetail(const RowItems &row) const;
    int singleItemDetail(int itemClass, const QString &item, const QString &account, QString &message);

private:
    // The ids of one key column of one staged table: a voucher entry asks
    // three tables, so the key itself is the only text hashed.
    struct KeyedIds {
        QString table;
        QString keyColumn;
        QHash<QString, std::optional<int>> ids;
    };

    StepKit &m_kit;
    std::vector<KeyedIds> m_mapped;
    QHash<int, int> m_units;
    QHash<QString, int> m_values;  // the item combinations, by a key made of their parts
};

// The source's current year and period (0 for none).
int sourceCurrentYear(StepKit &kit);
int sourceCurrentPeriod(StepKit &kit);
// The target's general-ledger start period (0 for none).
int targetStartPeriod(StepKit &kit);

}  // namespace ledger
