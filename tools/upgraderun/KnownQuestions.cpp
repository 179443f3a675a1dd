#include "KnownQuestions.h"

#include <QHash>
#include <QStringList>

#include "platform/PnwError.h"
#include "upgrade/base/BaseDataAskers.h"
#include "upgrade/common/AccountLookups.h"
#include "upgrade/common/BusinessUnitTree.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/UpgradeGlobals.h"
#include "upgrade/payroll_cashier/CashierBankAccounts.h"
#include "upgrade/payroll_cashier/PayrollDataTypeAsker.h"
#include "upgrade/payroll_cashier/clsCn.h"

namespace {

ado::Recordset read(StepKit &kit, const QString &sql) {
    std::optional<ado::Recordset> rs = kit.query(sql);
    if (!rs) throw PnwError(-1, QStringLiteral("upgraderun"), QStringLiteral("读取新账套失败：") + sql);
    return std::move(*rs);
}

KnownDialog dialogOf(const QString &dialog) {
    KnownDialog d;
    d.dialog = dialog;
    return d;
}

void add(KnownDialog &d, const QString &row, const QString &note) { d.rows << KnownRow{row, note}; }

// Rows: the quantity accounts without a unit, by code, with their names.
KnownDialog units(StepKit &kit) {
    KnownDialog d = dialogOf(QStringLiteral("unit"));
    for (ado::Recordset rs = read(kit, QuantityAccountsWithoutUnitQuery()); !rs.Eof(); rs.MoveNext())
        add(d, record::text(rs, "FAcctID").trimmed(), record::text(rs, "FAcctName"));
    return d;
}

// Rows: the new pay items by name, with their staged values (the values
// the payroll step hands the dialog: of every source item the step brings
// in under that name).
KnownDialog payItems(StepKit &kit) {
    KnownDialog d = dialogOf(QStringLiteral("payitem"));
    d.asksEvery = false;
    for (ado::Recordset rs = read(kit, NewPayItemsQuery()); !rs.Eof(); rs.MoveNext())
        add(d, record::text(rs, "FitemName"), QString());  // as the dialog shows it, its blanks too
    if (d.rows.isEmpty()) return d;
    // Before the step, its new items are the names the target lacks.
    for (ado::Recordset rs = read(kit, PayItemValuesQuery(QStringLiteral("NOT IN (SELECT FitemName FROM t_PAItem)")));
         !rs.Eof(); rs.MoveNext())
        d.values[record::text(rs, "FitemName")] << record::text(rs, "Fdata");
    return d;
}

// Rows: the business units the base data leaves undecided, by the code the
// dialog's tree shows, with their names: sorted by the base data's own
// functions, by the natures the check settled.
KnownDialog businessUnits(StepKit &kit) {
    KnownDialog d = dialogOf(QStringLiteral("businessunit"));
    d.asksEvery = false;
    ado::Recordset units = read(kit, BusinessUnitsQuery());
    if (units.RecordCount() == 0) return d;
    PnwDictionary customerKeys, supplierKeys;
    SortUsedBusinessUnits(kit.data(), kit.connectString(), customerKeys, supplierKeys);
    PnwList customerTree, supplierTree, undecided;
    BuildBusinessUnitTreeData(&units, customerTree, supplierTree, undecided, customerKeys, supplierKeys);
    for (int i = 1; i <= undecided.Count(); ++i) {
        const PnwDictionary node = undecided.DictionaryItem(i);
        add(d, NodeDisplayID(node.Item(QStringLiteral("FObjID")).toString()),
            node.Item(QStringLiteral("FObjName")).toString());
    }
    return d;
}

// The currency names the base data will give the target: RMB keeps the
// target's own name, every other currency the source's; an account without
// a foreign currency takes the base currency, one marked "*" every currency.
class CurrencyNames {
public:
    explicit CurrencyNames(StepKit &kit) {
        m_rmb = kit.scalar(QStringLiteral("SELECT FName FROM t_Currency WHERE FCurrencyID = 1")).toString().trimmed();
        for (ado::Recordset rs = read(kit, QStringLiteral("SELECT FCyID, FCyName FROM AIS_GLCy ORDER BY FCyID"));
             !rs.Eof(); rs.MoveNext())
            m_source.insert(record::text(rs, "FCyID").trimmed(), record::text(rs, "FCyName").trimmed());
        const QString base = kit.scalar(QStringLiteral("SELECT FBaseCy FROM AIS_GLPref")).toString().trimmed();
        m_base = base != QLatin1String("RMB") && m_source.contains(base) ? m_source.value(base) : m_rmb;
        m_every << m_base << m_rmb;
        for (auto it = m_source.cbegin(); it != m_source.cend(); ++it)
            if (it.key() != QLatin1String("*") && it.key() != QLatin1String("RMB")) m_every << it.value();
        for (ado::Recordset rs =
                 read(kit, QStringLiteral("SELECT FName FROM t_Currency WHERE FCurrencyID NOT IN (0, 1) ORDER BY "
                                          "FCurrencyID"));
             !rs.Eof(); rs.MoveNext())
            m_every << record::text(rs, "FName").trimmed();
        m_every.removeDuplicates();
        m_every.removeAll(QString());
    }
    // The currencies an account of this foreign currency is paired with.
    QStringList of(const QString &foreign) const {
        if (foreign.isEmpty()) return {m_base};
        if (foreign == QLatin1String("*")) return m_source.contains(foreign) ? m_every : QStringList();
        if (foreign == QLatin1String("RMB")) return {m_rmb};
        return m_source.contains(foreign) ? QStringList{m_source.value(foreign)} : QStringList();
    }
    const QStringList &every() const { return m_every; }

private:
    QString m_rmb, m_base;
    QHash<QString, QString> m_source;
    QStringList m_every;
};

// Rows: the cashier's bank accounts, by their target number and currency,
// with their names.
KnownDialog bankAccounts(StepKit &kit) {
    KnownDialog d = dialogOf(QStringLiteral("bank"));
    clsCn cashier;
    if (!cashier.ConvertsCashier(kit)) return d;
    const CurrencyNames currencies(kit);
    ado::Recordset rs =
        read(kit, QStringLiteral("SELECT a.FAcctID, a.FAcctName, ISNULL(a.FForCy, '') AS FForCy FROM "
                                 "AIS_GLAcct a WHERE ") +
                      CashierBankAccountCondition(QStringLiteral("a")) + QStringLiteral(" ORDER BY a.FAcctID"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString number =
            ParseAccountNumber(g_AcctLevelCount, g_AcctLevelLengths, record::text(rs, "FAcctID").trimmed(), kit.data(),
                               kit.connectString())
                .number;
        if (number.isEmpty() || IsCashAccountNumber(number)) continue;
        for (const QString &currency : currencies.of(record::text(rs, "FForCy").trimmed()))
            add(d, number + QLatin1Char(' ') + currency, record::text(rs, "FAcctName"));
        for (const QString &currency : currencies.every())
            d.named.insert((number + QLatin1Char(' ') + currency).simplified());
    }
    return d;
}

}  // namespace

QList<KnownDialog> ReadKnownQuestions(const QString &connectString, bool withBusinessUnits) {
    StepKit kit(nullptr, nullptr, connectString);
    QList<KnownDialog> known;
    QList<KnownDialog> read = {units(kit), payItems(kit), bankAccounts(kit)};
    if (withBusinessUnits) read << businessUnits(kit);
    for (const KnownDialog &d : read)
        if (!d.rows.isEmpty()) known << d;
    return known;
}
