// The chart of accounts: every staged account becomes one T_Account row
// with its dotted number, parent and root, currency, flags, measure unit
// and the combination of the item classes it carries; its new FAccountID
// is mapped back into AIS_GLAcct.
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/StepKit.h"

#include <cmath>

#include <QList>
#include <QStringList>

#include "foundation/ErrorText.h"
#include "foundation/Progress.h"
#include "foundation/SqlText.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseDataAskers.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/common/AccountLookups.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/ItemDetail.h"
#include "upgrade/common/LookupFailure.h"
#include "upgrade/common/MeasureUnits.h"
#include "upgrade/common/UpgradeGlobals.h"
#include "upgrade/common/ValueConvert.h"

namespace {

// The heading of every log entry of the accounts phase and the name of its detail table.
const QString kProject = QStringLiteral("会计科目");
// One message for every failed lookup while building item details; BuildItemDetail catches it and
// hands its text back through message.
const QString kHookFailed = QStringLiteral("下挂科目核算项目错误。");

// ToText with an empty default.
QString text(const QVariant &value) { return PnwConvert::ToText(value, QString()); }
// A null value reads as false; otherwise QVariant::toBool decides.
bool flag(const QVariant &value) { return !value.isNull() && value.toBool(); }
// ToLong's success is ignored; n starts at 0.
int whole(const QVariant &value) {
    int n = 0;
    ToLong(value, n);
    return n;
}

// The target classes an account carries, in the order of its source
// classes: its main class, then customer, department and employee when
// it carries several. Business units by the account's nature: customer,
// supplier, or both.
QList<int> targetClasses(StepKit &kit, const QString &account, int mainClass, bool several, bool customer,
                         bool department, bool employee) {
    // The main class comes first; with several, classes 1, 2 and 3 are appended only when flagged
    // and not already the main class, so none is listed twice. E.g. main 2 with customer and
    // department set gives {2, 1}.
    QList<int> sourceClasses{mainClass};
    if (several) {
        if (customer && mainClass != 1) sourceClasses.append(1);
        if (department && mainClass != 2) sourceClasses.append(2);
        if (employee && mainClass != 3) sourceClasses.append(3);
    }
    QList<int> classes;
    for (int c : sourceClasses) {
        // Class 0 stands for no main class and is dropped, so an account that only has flags set
        // still gets those classes.
        if (c == 0) continue;
        // Nature 1 gives only 8, nature 0 only 1, and any other value both. E.g. {2, 1} with
        // nature 2 becomes {2, 1, 8}.
        if (c == 1) {
            const int nature = GetSubLedgerNature(account);
            if (nature != 1) classes.append(1);
            if (nature != 0) classes.append(8);
        } else if (c == 2 || c == 3) {
            classes.append(c);
        } else {
            // Any other class takes its target id from AIS_GLCls.FZ8InterID; a missing row, an
            // unreadable value or one not above 0 raises kHookFailed.
            QString error;
            auto rs = kit.data().GetRs(
                kit.connectString(),
                SqlText(" SELECT FZ8InterID FROM AIS_GLCls WHERE FClsID = {FClsID}").arg("FClsID", c), true, error);
            int target = 0;
            if (!rs || rs->Eof() || !ToLong(rs->value(QStringLiteral("FZ8InterID")), target) || target <= 0)
                throw PnwError(-1, QStringLiteral("clsBaseSys.BuildItemDetail"), kHookFailed);
            classes.append(target);
        }
    }
    return classes;
}

// The first FDetailID matching condition, or -1 when no row matches; a failed read or an
// unreadable id raises. condition is inserted raw, so it must already be SQL text.
int firstDetailID(StepKit &kit, const QString &condition) {
    QString error;
    auto rs = kit.data().GetRs(
        kit.connectString(),
        SqlText(" SELECT FDetailID FROM T_ItemDetail WHERE {condition}").raw("condition", condition), true, error);
    if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys.BuildItemDetail"), kHookFailed);
    if (rs->Eof()) return -1;
    int id = 0;
    if (!ToLong(rs->value(QStringLiteral("FDetailID")), id))
        throw PnwError(-1, QStringLiteral("clsBaseSys.BuildItemDetail"), kHookFailed);
    return id;
}

// The combination of whole classes (every value -1) that an account
// carries, found or made with its per-class rows in one batch. -1 with
// message set on failure.
int BuildItemDetail(StepKit &kit, const QString &account, int mainClass, bool several, const QVariant &customer,
                    const QVariant &department, const QVariant &employee, QString &message) {
    // Every raise inside, including those of targetClasses and firstDetailID, ends as -1 with
    // message set.
    try {
        const QList<int> classes =
            targetClasses(kit, account, mainClass, several, flag(customer), flag(department), flag(employee));
        // A combination with exactly this many classes and a nonzero column for each of them, e.g.
        // for {2, 1, 8}: FDetailCount = 3 and the three class columns <> 0.
        QString condition =
            SqlText(" FDetailCount = {FDetailCount}").arg("FDetailCount", static_cast<int>(classes.size())).str();
        for (int c : classes) condition += SqlText(" AND {column} <> 0 ").raw("column", ItemDetailColumn(c)).str();
        int id = firstDetailID(kit, condition);
        // A matching combination is reused, so accounts that carry the same classes share one
        // FDetailID.
        if (id >= 0) return id;

        // One column holding -1 per class, then one T_ItemDetailV row each.
        QString columns;
        QString values;
        QString perClass;
        for (int c : classes) {
            columns += SqlText(", {column}").raw("column", ItemDetailColumn(c)).str();
            values += QStringLiteral(", -1");
            // Each T_ItemDetailV insert finds the new row's id by the same condition, so it must
            // come after the T_ItemDetail insert in the batch.
            perClass += SqlText(" INSERT INTO T_ItemDetailV(FDetailID, FItemClassID, FItemID)  SELECT FDetailID, "
                                "{FItemClassID}, -1 FROM T_ItemDetail WHERE {condition}\r\n")
                            .arg("FItemClassID", c)
                            .raw("condition", condition)
                            .str();
        }
        const QString batch =
            SqlText(" INSERT INTO T_ItemDetail(FDetailCount{columns})\r\n VALUES({FDetailCount}{values})\r\n{perClass}")
                .raw("columns", columns)
                .arg("FDetailCount", static_cast<int>(classes.size()))
                .raw("values", values)
                .raw("perClass", perClass);
        QString error;
        if (!kit.execute(batch, error))
            throw PnwError(-1, QStringLiteral("clsBaseSys.BuildItemDetail"),
                           QStringLiteral("新增科目核算项目记录错误。") + kCrLf + error);
        // The id is read back after the batch; finding none counts as a failure.
        id = firstDetailID(kit, condition);
        if (id < 0) throw PnwError(-1, QStringLiteral("clsBaseSys.BuildItemDetail"), kHookFailed);
        return id;
    } catch (const std::exception &e) {
        // The caught exception's description becomes message for the caller's log line.
        message = ErrorDescription(e);
        return -1;
    }
}

// Asks the operator for the unit of every quantity account that has none;
// unitMap gets account code -> FMeasureUnitID. False when the operator did
// not confirm; a failed read of the accounts raises with its cause.
bool GetQuantityAccountUnits(StepKit &kit, PnwDictionary &unitMap) {
    // Per the comment above, a failed read raises out of this function instead of returning.
    ado::Recordset rs =
        ReadLookup(kit.data(), kit.connectString(), QuantityAccountsWithoutUnitQuery(),
                   QStringLiteral("clsBaseSys.SpecifyUnit"), QStringLiteral("读取未指定计量单位的数量金额核算科目"));
    // With no such account the operator is not asked and unitMap stays empty.
    if (rs.Eof()) return true;
    PnwList records;
    // Each row is copied with its four fields, so the asker can read and change FUnit.
    for (; !rs.Eof(); rs.MoveNext()) {
        PnwDictionary record;
        for (const char *field : {"FAcctID", "FAcctName", "FUnit", "FUnitName"})
            record.setItem(QString::fromLatin1(field), rs.value(QString::fromLatin1(field)));
        records.Add(record);
    }
    // If the operator does not confirm, unitMap is left untouched.
    if (!QuantityUnitAskerHook()(records)) return false;
    // Indexes run from 1 to Count; each account code maps to the FUnit the asker left in its
    // record.
    for (int i = 1; i <= records.Count(); ++i) {
        const PnwDictionary record = records.DictionaryItem(i);
        unitMap.setItem(text(record.Item(QStringLiteral("FAcctID"))), record.Item(QStringLiteral("FUnit")));
        LetEventsRun();
    }
    return true;
}

// The last account id the target has used (its ICMaxNum counter): the next
// account takes one more, and each account's batch moves the counter on.
int lastAccountID(StepKit &kit) {
    QString error;
    auto maxNum =
        kit.data().GetRs(kit.connectString(),
                         QStringLiteral("SELECT FMaxNum FROM ICMaxNum WHERE FTableName = N'T_Account' "), true, error);
    int lastID = 0;
    if (!maxNum || maxNum->Eof() ||
        (!maxNum->value(QStringLiteral("FMaxNum")).isNull() &&
         !ToLong(maxNum->value(QStringLiteral("FMaxNum")), lastID)))
        throw PnwError(-1, QStringLiteral("clsBaseSys.UpgradeAccounts"),
                       QStringLiteral("ICMaxNum 中没有 T_Account 的记录。"));
    return lastID;
}

// The account carries items: a main class, business units, departments or
// employees.
bool carriesItems(const ado::Recordset &rs) {
    // FClsID is read as 0 when null, so only a real main class or a set flag counts.
    return whole(rs.value(QStringLiteral("FClsID"))) != 0 || flag(rs.value(QStringLiteral("FCustomer"))) ||
           flag(rs.value(QStringLiteral("FDepartment"))) || flag(rs.value(QStringLiteral("FEmployee")));
}

// The T_Account row of the current source account under accountID; a
// currency or unit without its target is added to unmapped.
QString accountInsert(StepKit &kit, const ado::Recordset &rs, const QString &code, const QString &name,
                      const AccountNumberInfo &info, int accountID, const PnwDictionary &unitMap,
                      QStringList &unmapped) {
    // Without a foreign currency the account takes currency 1; otherwise the mapped id, which the
    // query gives as -1 when AIS_GLCy has no match. Such an account is still written, and its code
    // is listed.
    int currency = 1;
    if (!text(rs.value(QStringLiteral("FForCy"))).isEmpty()) {
        currency = whole(rs.value(QStringLiteral("FCurrencyID")));
        if (currency == -1) unmapped << code + QStringLiteral("（币别）");
    }
    const bool cash = IsCashAccountNumber(info.number) || flag(rs.value(QStringLiteral("FIsCash")));
    const QVariant unitValue = rs.value(QStringLiteral("FUnit"));
    const QString unit = text(unitValue);
    // FQtyAux counts when it reads as a nonzero number or as true.
    const bool quantities =
        whole(rs.value(QStringLiteral("FQtyAux"))) != 0 || flag(rs.value(QStringLiteral("FQtyAux")));
    int unitID = 0, unitGroupID = 0;
    // A named unit other than "*" uses its mapped unit and group, where -1 means no match.
    // Otherwise a quantity account takes the unit chosen in unitMap, listed when
    // GetMeasureUnitInfo gives 0; any other account keeps 0 and 0.
    if (!unitValue.isNull() && !unit.isEmpty() && unit != QLatin1String("*")) {
        unitID = whole(rs.value(QStringLiteral("FUnitID")));
        unitGroupID = whole(rs.value(QStringLiteral("FUnitGroupID")));
        if (unitID == -1 || unitGroupID == -1) unmapped << code + QStringLiteral("（计量单位）");
    } else if (quantities) {
        const MeasureUnitInfo chosen = GetMeasureUnitInfo(kit.data(), kit.connectString(), whole(unitMap.Item(code)));
        unitID = chosen.unitID;
        unitGroupID = chosen.unitGroupID;
        if (unitID == 0) unmapped << code + QStringLiteral("（计量单位）");
    }
    // carries limits FContact: the transfer flag counts only on an account that carries items.
    const bool carries = carriesItems(rs);
    const QString helper = text(rs.value(QStringLiteral("FHelperCode")));

    // FDetailID is written as 0 and set later by accountBatch. A root of 0 falls back to the
    // account's own id; FDC "D" gives 1, any other value -1; an empty helper code is written as
    // null; FIsBank needs both FIsBankAc and FBank.
    return SqlText(
               SqlBatch(
                   R"sql( INSERT INTO T_Account(FAccountID, FNumber, FName, FLevel, FDetail, FParentID, FRootID, FGroupID, FDC, FHelperCode, FCurrencyID, FAdjustRate, FQuantities, FUnitGroupID, FMeasureUnitID, FIsCash, FIsBank, FJournal, FDetailID, FFullName, FContact)
 VALUES({id}, {number}, {name}, {level}, {detail}, {parent}, {root}, {group}, {dc}, {helper}, {currency}, {adjust}, {quantities}, {unitGroup}, {unit}, {cash}, {bank}, {journal}, 0, {fullName}, {contact} )
)sql"))
        .arg("id", accountID)
        .text("number", info.number)
        .arg("name", name)
        .arg("level", whole(rs.value(QStringLiteral("FLevel"))))
        .arg("detail", flag(rs.value(QStringLiteral("FDetail"))) ? 1 : 0)
        .arg("parent", info.parentID)
        .arg("root", info.rootID == 0 ? accountID : info.rootID)
        .arg("group", whole(rs.value(QStringLiteral("FGroup"))))
        .arg("dc", text(rs.value(QStringLiteral("FDC"))) == QLatin1String("D") ? 1 : -1)
        .arg("helper", helper.isEmpty() ? QVariant() : QVariant(helper))
        .arg("currency", currency)
        .arg("adjust", flag(rs.value(QStringLiteral("FRateAdj"))) ? 1 : 0)
        .arg("quantities", quantities ? 1 : 0)
        .arg("unitGroup", unitGroupID)
        .arg("unit", unitID)
        .arg("cash", cash ? 1 : 0)
        .arg("bank", flag(rs.value(QStringLiteral("FIsBankAc"))) && flag(rs.value(QStringLiteral("FBank"))) ? 1 : 0)
        .arg("journal", flag(rs.value(QStringLiteral("FJrnl"))) ? 1 : 0)
        .arg("fullName", QString(info.fullName).remove(QLatin1Char('\'')))
        .arg("contact", flag(rs.value(QStringLiteral("FTrans"))) && carries ? 1 : 0)
        .str();
}

// The account's whole batch: its row, its item detail when it carries
// items, and the counter moved to its id. "" with failure set when its item
// detail cannot be made.
QString accountBatch(StepKit &kit, const ado::Recordset &rs, const QString &code, const QString &name,
                     const AccountNumberInfo &info, int accountID, const PnwDictionary &unitMap, QStringList &unmapped,
                     QString &failure) {
    // The row's currency and unit checks run first, so unmapped may grow even when the item detail
    // then fails.
    QString batch = accountInsert(kit, rs, code, name, info, accountID, unitMap, unmapped);
    if (carriesItems(rs)) {
        QString message;
        const int detailID =
            BuildItemDetail(kit, code, whole(rs.value(QStringLiteral("FClsID"))),
                            flag(rs.value(QStringLiteral("FMutiCls"))), rs.value(QStringLiteral("FCustomer")),
                            rs.value(QStringLiteral("FDepartment")), rs.value(QStringLiteral("FEmployee")), message);
        // The empty batch tells UpgradeAccounts to stop; failure names the account code.
        if (detailID < 0) {
            failure = QStringLiteral("会计科目（") + code + QStringLiteral("）：") + message + kCrLf;
            return QString();
        }
        // The FDetailID update follows the insert within the same batch, so the row already exists
        // when it runs.
        batch += kCrLf + SqlText(" UPDATE T_Account SET FDetailID = {detail} WHERE FAccountID = '{id}'")
                             .arg("detail", detailID)
                             .arg("id", accountID)
                             .str();
    }
    // The counter is set to this id at the end of the account's batch, so the next ICMaxNum read
    // starts after it.
    return batch + kCrLf +
           SqlText(" UPDATE ICMaxNum SET FMaxNum = {id} WHERE FTableName = N'T_Account'").arg("id", accountID).str();
}

}  // namespace

// The query reads every staged account with its mapped currency, unit and unit group, where -1
// means no match and FClsID 0 means none. It reads FGroup 600 as 601. Rows come ordered by code,
// and each is written as one batch before the next is read.
int clsBaseSys::UpgradeAccounts(StepKit &kit) {
    QString error;
    auto rs = kit.data().GetRs(
        kit.connectString(),
        SqlBatch(
            R"sql(SELECT DISTINCT T1.FAcctID, T1.FAcctName, ISNULL(T1.FHelperCode, '') AS FHelperCode, CASE WHEN T1.FGroup = 600 THEN 601 ELSE T1.FGroup END AS FGroup, T1.FDC, ISNULL(T1.FForCy, '') AS FForCy, ISNULL(T3.FZ8InterID, -1) AS FCurrencyID, T1.FRateAdj, T1.FJrnl, T1.FDetail, T1.FIsCash, T1.FIsBankAc, T1.FBank, T1.FTrans, T1.FQtyAux, T1.FUnit, ISNULL(T2.FZ8InterID, -1) AS FUnitID, ISNULL(T2.FZ8InterID_2, -1) AS FUnitGroupID, ISNULL(T1.FClsID, 0) AS FClsID, T1.FLevel, T1.FMutiCls, T1.FCustomer, T1.FDepartment, T1.FEmployee
 FROM AIS_GLAcct T1
 LEFT JOIN AIS_GLUnit T2 ON T1.FUnit = T2.FUnit 
 LEFT JOIN AIS_GLCy T3 ON T1.FForCy = T3.FCyID 
 ORDER BY FAcctID )sql"),
        true, error);
    // A failed read is logged and returns 2 before anything is written.
    if (!rs) {
        WriteUpgradeLog(kProject, QStringLiteral("获取源账套会计科目资料时发生错误。"), QString(), 2);
        return 2;
    }
    // One row per written account, holding its code and its name as read.
    DetailTable detail(kProject, {QStringLiteral("代码"), QStringLiteral("名称")});

    PnwDictionary unitMap;
    // An unconfirmed unit choice raises out of this phase before any account is written.
    if (!GetQuantityAccountUnits(kit, unitMap))
        throw PnwError(-1, QStringLiteral("SpecifyUnit"),
                       QStringLiteral("某些会计科目勾选了数量金额核算，但是未正确指定计量单位。"));

    // Read once; from here on the id advances locally, and each batch stores it back to ICMaxNum.
    int lastID = lastAccountID(kit);
    // Adds FZ8InterID to AIS_GLAcct, the column that mapping then fills with each new account id.
    AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_GLAcct"), QStringLiteral("FZ8InterID"));
    // Every account looks up the names of its levels and writes its
    // mapping by code: keyed by an index rather than a scan each time
    // (an index left by an earlier run stays, so a failure here is
    // passed over).
    kit.execute(QStringLiteral("CREATE INDEX ix_AIS_GLAcct_FAcctID ON AIS_GLAcct (FAcctID)"), error);
    NameWriteBack mapping(kit.data(), kit.connectString(), QStringLiteral("AIS_GLAcct"), QStringLiteral("FAcctID"));

    // total comes from RecordCount; with no rows the loop does not run and the phase logs a count
    // of 0.
    const int total = rs->RecordCount();
    int k = 0;
    int shown = -1;  // the bar is redrawn only when its value changes
    QStringList unmapped;
    QString failure;
    for (; !rs->Eof(); rs->MoveNext()) {
        ++k;
        const QString code = text(rs->value(QStringLiteral("FAcctID")));
        kit.caption(QStringLiteral("升级科目(%1 / %2) - 当前科目代码：").arg(k).arg(total) + code);
        // The bar runs from 60 to 100. E.g. account 1 of 200: 1 / 200 * 40 + 60 = 60.2, shown as
        // 60; account 200 gives 100.
        const int value = static_cast<int>(std::nearbyint(double(k) / total * 40.0 + 60.0));
        if (value != shown) {
            kit.progress(value);
            shown = value;
        }

        // A null name stops the whole phase with a raise; an empty name passes.
        const QVariant nameValue = rs->value(QStringLiteral("FAcctName"));
        if (nameValue.isNull())
            throw PnwError(-1, QStringLiteral("clsBaseSys.UpgradeAccounts"),
                           QStringLiteral("会计科目（") + code + QStringLiteral("）没有名称。"));
        // Apostrophes are removed for the row; the detail table keeps the name as read.
        const QString name = text(nameValue).remove(QLatin1Char('\''));
        const AccountNumberInfo info =
            ParseAccountNumber(g_AcctLevelCount, g_AcctLevelLengths, code, kit.data(), kit.connectString());
        // An empty number means the code does not fit the level structure; the loop stops and
        // accounts already written stay in place.
        if (info.number.isEmpty()) {
            failure =
                QStringLiteral("会计科目（") + code + QStringLiteral("）的代码不符合科目结构，无法分级。") + kCrLf;
            break;
        }
        // Each account takes the id after the last one written.
        const int accountID = lastID + 1;
        const QString batch = accountBatch(kit, *rs, code, name, info, accountID, unitMap, unmapped, failure);
        // An empty batch means accountBatch has already set failure.
        if (batch.isEmpty()) break;
        if (!kit.execute(batch, error)) {
            // The server error and the statement that failed are both kept for the log.
            failure = error + kCrLf + FailedStatement(batch) + kCrLf;
            break;
        }
        // The mapping is written only after the account's batch succeeds.
        mapping.set(code, accountID, false);
        detail.add({code, text(nameValue)});
        LetEventsRun();
        // lastID moves on only after success, so a failed account never uses up an id.
        lastID = accountID;
    }
    // The first failure is logged as an error and gives 2; the list of unmapped codes is then not
    // logged.
    if (!failure.isEmpty()) {
        WriteUpgradeLog(kProject, QStringLiteral("错误：") + failure, QString(), 2);
        return 2;
    }
    // Currencies or units without a target are a warning: the accounts are written, and the phase
    // gives 1.
    if (!unmapped.isEmpty())
        WriteUpgradeLog(kProject,
                        QStringLiteral("以下会计科目的币别或计量单位没有对应的专业版资料：") +
                            unmapped.join(QStringLiteral("、")),
                        QString(), 1);
    // k equals the number of accounts written, because every failure leaves the loop before this
    // line.
    WriteUpgradeLog(kProject, QStringLiteral("升级会计科目数目：") + QString::number(k), QStringLiteral("详细日志"), 0,
                    detail.packed());
    return unmapped.isEmpty() ? 0 : 1;
}
