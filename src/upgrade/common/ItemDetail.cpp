/*
 * Finds or creates the T_ItemDetail combination that stands for the auxiliary items of one source
 * row. Each Hook entry point turns its class and item codes into a list of (target class, item id)
 * pairs, looking the ids up through the staged mappings or T_Item. findOrInsert then builds one
 * WHERE condition from that list. It returns the existing FDetailID when the condition matches a
 * row; otherwise it inserts the row and its T_ItemDetailV rows in one batch and reads the id back.
 * Any failure inside a Hook is caught and returned as -1, with the error's description in message.
 */
#include "upgrade/common/ItemDetail.h"

#include <QList>
#include <QPair>

#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/Messages.h"
#include "foundation/SqlText.h"
#include "foundation/clsDataInfo.h"
#include "platform/PnwError.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/LookupFailure.h"
#include "upgrade/common/UpgradeGlobals.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// (target class, item id) in the order the combination names them.
using Entries = QList<QPair<int, int>>;

// Raised whenever a combination cannot be read: no recordset, an FDetailID that is not an integer,
// or no row even after the insert.
const QString kHookFailed = QStringLiteral("下挂科目核算项目错误。");

// Every error raised here is a PnwError numbered -1; the Hook functions catch it as std::exception
// and turn it into their message.
[[noreturn]] void fail(const QString &source, const QString &text) { throw PnwError(-1, source, text); }

QString customerMissing(const QString &account, const QString &code) {
    return QStringLiteral("会计科目（") + account + QStringLiteral("）下挂了客户核算项目，但客户不存在：") + code;
}
QString supplierMissing(const QString &account, const QString &code) {
    return QStringLiteral("会计科目（") + account + QStringLiteral("）下挂了供应商核算项目，但供应商不存在：") + code;
}
QString departmentMissing(const QString &code) {
    return QStringLiteral("使用了代码为") + code +
           QStringLiteral("的部门核算项目，但此部门未成功升级，请联系技术人员。");
}
QString employeeMissing(const QString &code) {
    return QStringLiteral("使用了代码为") + code +
           QStringLiteral("的职员核算项目，但此职员未成功升级，请联系技术人员。");
}
QString customItemMissing(const QString &code) {
    return QStringLiteral("使用了代码为") + code +
           QStringLiteral("的自定义核算项目，但此核算项目未成功升级，请联系技术人员。");
}

// An item id as looked up; 0 (no such item) and -2 (not converted) never
// go into a combination. (A failed query raised before.)
int requireItem(int value, const QString &source, const QString &notFound) {
    // Also rejects -1, so callers must settle "*" before calling this; 0 (no row) and -2 (not
    // converted) both end the hook with the notFound text.
    if (value <= 0) fail(source, notFound);
    return value;
}

// The business-unit classes of an account with the unit's ids.
void addBusinessUnit(clsDataInfo &dataInfo, const QString &connectString, const QString &account, const QString &code,
                     const QString &source, Entries &entries) {
    // Nature 0 adds only class 1 from the unit's FZ8InterID, nature 1 only class 8 from its
    // supplier column, and 2 (or unrecorded) adds both, customer first; "*" gives -1 for each
    // without a lookup. Example: nature 2 and a unit mapped to 40 and 41 gives (1,40),(8,41).
    const int nature = GetSubLedgerNature(account);
    const bool all = code == QLatin1String("*");
    if (nature != 1) {
        const int id = all ? -1 : GetObjZ8InterID(dataInfo, connectString, 1, code, 0, true);
        entries.append({1, all ? -1 : requireItem(id, source, customerMissing(account, code))});
    }
    if (nature != 0) {
        const int id = all ? -1 : GetObjZ8InterID(dataInfo, connectString, 1, code, 1, true);
        entries.append({8, all ? -1 : requireItem(id, source, supplierMissing(account, code))});
    }
}

// The custom class's target class, 0 when it was not converted.
int customClass(int sourceClass) {
    // Uses its own clsDataInfo against the target connection, not the caller's. A refused read
    // raises out of here; "0" for an unconverted class and text that does not parse both give 0.
    clsDataInfo own;
    int id = 0;
    if (!ToLong(GetZ8InterIDByID(own, g_TargetConnectString, QStringLiteral("AIS_GLCls"), QStringLiteral("FClsID"),
                                 sourceClass, false),
                id))
        return 0;
    return id;
}

// The pairs are appended in list order. Example: (1,40),(8,41) gives " FDetailCount = 2 AND F1 =
// 40 AND F8 = 41".
QString conditionOf(const Entries &entries) {
    QString condition =
        SqlText(" FDetailCount = {FDetailCount}").arg("FDetailCount", static_cast<int>(entries.size())).str();
    for (const auto &[c, v] : entries)
        condition += SqlText(" AND F{itemClass} = {itemID}").arg("itemClass", c).arg("itemID", v).str();
    return condition;
}

// The FDetailID of the combination, or -1 when there is none (no recordset
// raises the hook failure).
int findCombination(clsDataInfo &dataInfo, const QString &connectString, const QString &condition,
                    const QString &source) {
    QString error;
    auto rs = dataInfo.GetRs(
        connectString, SqlText(" SELECT FDetailID FROM T_ItemDetail WHERE {condition}").raw("condition", condition),
        true, error);
    // A missing recordset raises the hook failure, while an empty one returns -1 so the caller
    // inserts.
    if (!rs) fail(source, kHookFailed);
    if (rs->Eof()) return -1;
    int id = 0;
    if (!ToLong(rs->value(QStringLiteral("FDetailID")), id)) fail(source, kHookFailed);
    return id;
}

// Finds the combination of entries or makes it, the T_ItemDetail row and
// its T_ItemDetailV rows in one batch.
int findOrInsert(clsDataInfo &dataInfo, const QString &connectString, const Entries &entries, const QString &source,
                 const QString &insertFailed) {
    // Looking first means repeated calls with the same items reuse one T_ItemDetail row.
    const QString condition = conditionOf(entries);
    int id = findCombination(dataInfo, connectString, condition, source);
    if (id >= 0) return id;

    // One column and one value per entry, then one T_ItemDetailV row each.
    QString columns;
    QString values;
    QString perClass;
    for (const auto &[c, v] : entries) {
        columns += SqlText(", F{itemClass}").arg("itemClass", c).str();
        values += SqlText(", {itemID}").arg("itemID", v).str();
        // Each T_ItemDetailV insert finds its FDetailID through the same condition, so it attaches
        // to the row inserted earlier in the batch without needing the new identity; this relies
        // on the T_ItemDetail insert coming first in the batch.
        perClass += SqlText(" INSERT INTO T_ItemDetailV(FDetailID, FItemClassID, FItemID) "
                            " SELECT FDetailID, {FItemClassID},{FItemID} FROM T_ItemDetail WHERE {condition}\r\n")
                        .arg("FItemClassID", c)
                        .arg("FItemID", v)
                        .raw("condition", condition)
                        .str();
    }
    // One ExecuteSQL call carries everything; for example (1,40),(8,41) inserts (FDetailCount, F1,
    // F8) VALUES(2, 40, 41), followed by two T_ItemDetailV rows.
    const QString batch =
        SqlText(" INSERT INTO T_ItemDetail(FDetailCount{columns})\r\n VALUES({FDetailCount}{values})\r\n{perClass}")
            .raw("columns", columns)
            .arg("FDetailCount", static_cast<int>(entries.size()))
            .raw("values", values)
            .raw("perClass", perClass);
    QString error;
    // A refused batch raises with insertFailed, then the server's text on the next line.
    if (!dataInfo.ExecuteSQL(connectString, batch, error)) fail(source, insertFailed + kCrLf + error);
    // Reads the new id back by the same condition; finding no row at this point raises the hook
    // failure.
    id = findCombination(dataInfo, connectString, condition, source);
    if (id < 0) fail(source, kHookFailed);
    return id;
}

}  // namespace

int GetSubLedgerNature(const QString &account) {
    // An account absent from g_SubLedgerNatures, or one whose recorded value is not an integer,
    // counts as 2.
    if (!g_SubLedgerNatures.Exists(account)) return 2;
    int nature = 2;
    if (!ToLong(g_SubLedgerNatures.Item(account), nature)) return 2;
    return nature;
}

int MapItemClassID(int sourceClass, const QString &item, const QString &account) {
    (void)item;
    // Natures 1 and 2 both map to the supplier class 8; only nature 0 keeps class 1. Example: an
    // unrecorded account gives nature 2 and so class 8.
    if (sourceClass == 1) return GetSubLedgerNature(account) != 0 ? 8 : 1;
    if (sourceClass == 2 || sourceClass == 3) return sourceClass;
    // Any other class goes through the custom-class mapping, whose refused read raises out of this
    // function.
    return customClass(sourceClass);
}

int GetItemIDByShortNumber(clsDataInfo &dataInfo, const QString &connectString, int itemClass,
                           const QString &shortNumber) {
    QString code = shortNumber;
    // Dots are removed here from the given code and on the server from FShortNumber, so "1.02" and
    // "10.2" both compare as "102".
    code.remove(QLatin1Char('.'));
    const QString sql = SqlText(" SELECT FItemID FROM T_Item \r\n"
                                " WHERE REPLACE(FShortNumber,'.','') = {code} AND FItemClassID = {cls}")
                            .arg("code", code)
                            .arg("cls", itemClass)
                            .str();
    ado::Recordset rs = ReadLookup(dataInfo, connectString, sql, QStringLiteral("modBusiness.GetItemIDByShortNumber"),
                                   QStringLiteral("读取代码为") + shortNumber + QStringLiteral("的核算项目"));
    // No row gives 0; a row whose FItemID is not an integer gives -2, which requireItem rejects
    // like an unconverted item. A refused query has already raised through ReadLookup.
    if (rs.Eof()) return 0;
    int id = 0;
    return ToLong(rs.value(QStringLiteral("FItemID")), id) ? id : -2;
}

int HookItemDetailByID(clsDataInfo &dataInfo, const QString &connectString, int targetClass, int itemID,
                       QString &message) {
    try {
        // The single pair is used exactly as given: no lookup and no "*" handling happens here.
        return findOrInsert(dataInfo, connectString, {{targetClass, itemID}},
                            QStringLiteral("modBusiness.HookItemDetailByID"),
                            QStringLiteral("Failed to insert item detail."));
    } catch (const std::exception &e) {
        message = ErrorDescription(e);
        return -1;
    }
}

int HookSingleItemDetail(clsDataInfo &dataInfo, const QString &connectString, int itemClass, const QString &item,
                         const QString &account, QString &message) {
    const QString source = QStringLiteral("modBusiness.HookSingleItemDetail");
    try {
        // Class 0 raises with an empty source, unlike the other failures in this function.
        if (itemClass == 0) fail(QString(), QStringLiteral("核算项目类别不存在。"));
        const bool all = item == QLatin1String("*");
        Entries entries;
        if (itemClass == 1) {
            addBusinessUnit(dataInfo, connectString, account, item, source, entries);
        } else if (itemClass == 2 || itemClass == 3) {
            // Departments and employees are looked up in T_Item by short number, not through the
            // staged mapping.
            const int id = all ? -1 : GetItemIDByShortNumber(dataInfo, connectString, itemClass, item);
            entries.append(
                {itemClass,
                 all ? -1 : requireItem(id, source, itemClass == 2 ? departmentMissing(item) : employeeMissing(item))});
        } else {
            // No account is passed because MapItemClassID uses it only for class 1. A target of 0
            // means the custom class was not converted.
            const int target = MapItemClassID(itemClass, item, QString());
            if (target <= 0) fail(source, QStringLiteral("核算项目类别不存在。"));
            // The staged item is looked up under the source class, while the entry records the
            // target class.
            const int id = all ? -1 : GetObjZ8InterID(dataInfo, connectString, itemClass, item, 0, false);
            entries.append({target, all ? -1 : requireItem(id, source, customItemMissing(item))});
        }
        return findOrInsert(dataInfo, connectString, entries, source, QStringLiteral("Failed to insert item detail."));
    } catch (const std::exception &e) {
        message = ErrorDescription(e);
        return -1;
    }
}

int HookMultiItemDetail(clsDataInfo &dataInfo, const QString &connectString, const QString &account, int itemClass,
                        const QString &item, const QString &businessUnit, const QString &department,
                        const QString &employee, QString &message) {
    const QString source = QStringLiteral("modBusiness.HookMultiItemDetail");
    // An empty code or "*" adds no extra class, but "*" as the row's own item still yields -1 for
    // that class.
    auto given = [](const QString &code) { return !code.isEmpty() && code != QLatin1String("*"); };
    try {
        // The row's own class comes first, then business unit, department and employee in that
        // order. Each extra class is added only when its code is given and it is not already the
        // row's class. Example: itemClass 2, item "01" and employee "05" give classes 2 and 3.
        QList<int> classes{itemClass};
        if (given(businessUnit) && itemClass != 1) classes.append(1);
        if (given(department) && itemClass != 2) classes.append(2);
        if (given(employee) && itemClass != 3) classes.append(3);

        Entries entries;
        for (int cls : classes) {
            // Class 0 (no class for the row's item) is skipped, leaving only the extra classes.
            if (cls == 0) continue;
            if (cls == 1) {
                // A given business-unit code replaces item even when class 1 is the row's own
                // class.
                addBusinessUnit(dataInfo, connectString, account, given(businessUnit) ? businessUnit : item, source,
                                entries);
            } else if (cls == 2 || cls == 3) {
                // When cls is the row's own class, a given department or employee code replaces
                // item. Unlike HookSingleItemDetail, the id comes from the staged mapping (which
                // 2), not from T_Item.
                const QString &own = cls == 2 ? department : employee;
                const QString code = given(own) ? own : item;
                const int id = code == QLatin1String("*")
                                   ? -1
                                   : requireItem(GetObjZ8InterID(dataInfo, connectString, cls, code, 2, false), source,
                                                 cls == 2 ? departmentMissing(code) : employeeMissing(code));
                entries.append({cls, id});
            } else {
                // Custom classes always use item; an unmapped class raises with the custom-item
                // text.
                const int target = customClass(cls);
                if (target <= 0) fail(source, customItemMissing(item));
                const int id = item == QLatin1String("*")
                                   ? -1
                                   : requireItem(GetObjZ8InterID(dataInfo, connectString, cls, item, 2, false), source,
                                                 customItemMissing(item));
                entries.append({target, id});
            }
        }
        // With class 0 and no extra code the list is empty, and the condition is just "
        // FDetailCount = 0".
        return findOrInsert(dataInfo, connectString, entries, source, QStringLiteral("新增科目核算项目记录错误。"));
    } catch (const std::exception &e) {
        message = ErrorDescription(e);
        return -1;
    }
}
