/*
 * Sets up a ledger target and runs ledger code outside the full upgrade. LedgerPhaseProbe runs
 * either one phase of clsEboGL through its phase-table row or the contra-account batch on its own,
 * each with a fresh step and StepKit. LedgerFixture::seedBaseData writes the target's base data
 * (currencies, voucher groups, periods, users, settlement methods, items, accounts and
 * general-ledger profile keys). It stores each new id back in the source row's FZ8InterID, so the
 * ledger code can map source codes to target ids. It ends by installing testItemDetail as the
 * item-combination lookups, which TearDown resets to nullptr.
 */
#include "LedgerFixture.h"

#include "upgrade/common/StepKit.h"

// Finds the phase's row in clsEboGL::Phases() by its run member and runs only that row, with the
// row's own modes as the route. It returns the kit's result, or records a test failure and returns
// 2 when no row holds the phase.
int LedgerPhaseProbe::run(Phase phase, bool balanceOnly) {
    clsEboGL step;
    step.BalanceOnly = balanceOnly;
    StepKit kit(nullptr, nullptr, QString());
    // Through the phase's row, as the upgrade runs it: an error it raises is
    // logged under the row's project.
    for (const PhaseRow<clsEboGL> &row : clsEboGL::Phases())
        if (row.run == phase) {
            PhaseRoute route;
            route.mode = row.modes;
            // A one-element span keeps runPhases to this row, so errors are logged under its
            // project and no other phase runs.
            kit.runPhases(std::span(&row, 1), step, route);
            return kit.result();
        }
    ADD_FAILURE() << "the phase has no row in the stage's phase table";
    return 2;
}

// Calls UpdateContraAccount directly on a fresh step and passes its bool and errorText through
// unchanged.
bool LedgerPhaseProbe::contra(QString &errorText) {
    clsEboGL step;
    StepKit kit(nullptr, nullptr, QString());
    return step.UpdateContraAccount(kit, errorText);
}

#include <QStringList>

#include "upgrade/ledger/LedgerLookups.h"

namespace {

// Classes up to 3 keep their id and others move up by 3000, so source class 5 becomes 3005, which
// is also the T_ItemDetail column F3005.
int targetClass(int sourceClass) { return sourceClass <= 3 ? sourceClass : 3000 + sourceClass; }

// The combination of the mapped items of a row: found by its item rows, or
// made when missing.
int testItemDetail(StepKit &kit, const ledger::RowItems &row, QString &message) {
    // Collects the row's source class and code pairs. The row's own item counts only with a class
    // above 0 and a code that is neither empty nor "*".
    QList<QPair<int, QString>> items;  // source class, code
    if (row.itemClass > 0 && !row.item.isEmpty() && row.item != QStringLiteral("*"))
        items.append({row.itemClass, row.item});
    // Business unit, department and employee are taken as source classes 1, 2 and 3, skipped when
    // empty or "*". With no items at all the result is 0.
    const QList<QPair<int, QString>> extras = {{1, row.businessUnit}, {2, row.department}, {3, row.employee}};
    for (const auto &extra : extras)
        if (!extra.second.isEmpty() && extra.second != QStringLiteral("*")) items.append(extra);
    if (items.isEmpty()) return 0;
    QStringList where, columns, values;
    QList<QPair<int, int>> targets;
    for (const auto &item : items) {
        // Reads the target id that seedBaseData stored for the item. A missing row gives a null
        // scalar, whose toInt is 0, so it is reported as not converted and the result is -1.
        const int id =
            kit.scalar(QStringLiteral("SELECT FZ8InterID FROM AIS_GLObj WHERE FClsID = %1 AND FObjID = N'%2'")
                           .arg(item.first)
                           .arg(item.second))
                .toInt();
        if (id <= 0) {
            message = QStringLiteral("item not converted: ") + item.second;
            return -1;
        }
        const int cls = targetClass(item.first);
        targets.append({cls, id});
        where << QStringLiteral("(FItemClassID = %1 AND FItemID = %2)").arg(cls).arg(id);
        columns << QStringLiteral("F%1").arg(cls);
        values << QString::number(id);
    }
    // Matches a combination of exactly N members, all of whose rows fit one of the N class and id
    // pairs. For two items, the match needs FDetailCount = 2 and two matching T_ItemDetailV rows.
    const QString find = QStringLiteral("SELECT v.FDetailID FROM T_ItemDetailV v INNER JOIN T_ItemDetail d ON "
                                        "d.FDetailID = v.FDetailID WHERE d.FDetailCount = %1 AND (%2) GROUP BY "
                                        "v.FDetailID HAVING COUNT(*) = %1")
                             .arg(items.size())
                             .arg(where.join(QStringLiteral(" OR ")));
    QVariant found = kit.scalar(find);
    if (!found.isNull()) return found.toInt();
    QString error;
    // With no match, inserts one T_ItemDetail row holding a column per target class, then one
    // T_ItemDetailV row per item under the new id.
    QString sql = QStringLiteral("INSERT INTO T_ItemDetail (FDetailCount, %1) VALUES (%2, %3)\r\n")
                      .arg(columns.join(QStringLiteral(", ")))
                      .arg(items.size())
                      .arg(values.join(QStringLiteral(", ")));
    // The new combination's id is taken as MAX(FDetailID), which relies on the insert just made
    // holding the largest id.
    sql += QStringLiteral("DECLARE @id INT SELECT @id = MAX(FDetailID) FROM T_ItemDetail\r\n");
    for (const auto &t : targets)
        sql += QStringLiteral("INSERT INTO T_ItemDetailV (FDetailID, FItemClassID, FItemID) VALUES (@id, %1, %2)\r\n")
                   .arg(t.first)
                   .arg(t.second);
    if (!kit.execute(sql, error)) {
        message = error;
        return -1;
    }
    // Runs the same find query again to return the id of the combination just created.
    return kit.scalar(find).toInt();
}

}  // namespace

// Clears the test finders before the base teardown, so no later test inherits them.
void LedgerFixture::TearDown() {
    ledger::itemDetailFinder() = nullptr;
    ledger::singleItemFinder() = nullptr;
    UpgradeStepFixture::TearDown();
}

void LedgerFixture::seedBaseData() {
    g_PeriodsPerYear = targetValue(QStringLiteral("SELECT FPeriodsPerYear FROM AIS_GLPref")).toInt();
    QString sql;
    // Currencies: RMB is 1, "*" 0, the others from 1000 on.
    int next = 1000;
    // Maps currencies in FCyID order: "*" to 0 and RMB to 1, neither inserted into T_Currency.
    // Others get 1000 upward, so '*', EUR, RMB, USD map to 0, 1000, 1, 1001. Every source row gets
    // its FZ8InterID.
    for (const QString &row : target(QStringLiteral("SELECT FCyID, ISNULL(FOper, '*') FROM AIS_GLCy ORDER BY FCyID"))) {
        const QString code = row.section(QLatin1Char('\t'), 0, 0);
        int id = next;
        if (code == QStringLiteral("*"))
            id = 0;
        else if (code == QStringLiteral("RMB"))
            id = 1;
        else {
            ++next;
            sql += QStringLiteral("INSERT INTO T_Currency (FCurrencyID, FNumber, FName, FOperator, FScale) VALUES "
                                  "(%1, N'%2', N'%2', N'%3', 2)\r\n")
                       .arg(id)
                       .arg(code, row.section(QLatin1Char('\t'), 1, 1));
        }
        sql += QStringLiteral("UPDATE AIS_GLCy SET FZ8InterID = %1 WHERE FCyID = N'%2'\r\n").arg(id).arg(code);
    }
    // Voucher groups: the standard group keeps 1.
    next = 2;
    // The group 记 maps to 1 with no insert. The other groups are inserted from 2 upward in FOrder.
    for (const QString &group : target(QStringLiteral("SELECT FGroup FROM AIS_GLVchGroup ORDER BY FOrder"))) {
        int id = 1;
        if (group != QStringLiteral("记")) {
            id = next++;
            sql += QStringLiteral("INSERT INTO T_VoucherGroup (FGroupID, FName, FStandard) VALUES (%1, N'%2', 0)\r\n")
                       .arg(id)
                       .arg(group);
        }
        sql += QStringLiteral("UPDATE AIS_GLVchGroup SET FZ8InterID = %1 WHERE FGroup = N'%2'\r\n").arg(id).arg(group);
    }
    // Periods: the source's own table, as the base-data step copies it;
    // calendar months go on into the next year, as the step generates them.
    sql +=
        QStringLiteral("DELETE FROM t_PeriodDate\r\nINSERT INTO t_PeriodDate (FYear, FPeriod, FStartDate, FEndDate) "
                       "SELECT FYear, FPeriod, FStartDate, FEndDate FROM AIS_GLPeriod\r\nINSERT INTO t_PeriodDate "
                       "(FYear, FPeriod, FStartDate, FEndDate) SELECT FYear + 1, FPeriod, DATEADD(month, 12, "
                       "FStartDate), DATEADD(month, 12, FEndDate) FROM AIS_GLPeriod WHERE (SELECT FPeriodByMonth FROM "
                       "AIS_GLPref) = -1 AND FYear = (SELECT MAX(FYear) FROM AIS_GLPeriod)\r\n");
    // Users and settlement methods.
    next = 16394;
    // Users get ids from 16394 upward in name order. Only the source column is set; no target user
    // row is written.
    for (const QString &user : target(QStringLiteral("SELECT FUser FROM AIS_SysUsers ORDER BY FUser")))
        sql += QStringLiteral("UPDATE AIS_SysUsers SET FZ8InterID = %1 WHERE FUser = N'%2'\r\n").arg(next++).arg(user);
    next = 1;
    // Settlement methods are inserted from id 1 upward, and each source row gets that id.
    for (const QString &code : target(QStringLiteral("SELECT FSettCode FROM AIS_GLSettle ORDER BY FSettCode"))) {
        sql += QStringLiteral("INSERT INTO T_Settle (FItemID, FName, FNumber) VALUES (%1, N'%2', N'%2')\r\n")
                   .arg(next)
                   .arg(code);
        sql +=
            QStringLiteral("UPDATE AIS_GLSettle SET FZ8InterID = %1 WHERE FSettCode = N'%2'\r\n").arg(next++).arg(code);
    }
    // Custom item classes get their column in the combinations.
    for (const QString &cls : target(QStringLiteral("SELECT DISTINCT FClsID FROM AIS_GLObj WHERE FClsID > 3")))
        sql += QStringLiteral("ALTER TABLE T_ItemDetail ADD F%1 INT NOT NULL DEFAULT(0)\r\n")
                   .arg(targetClass(cls.toInt()));
    run(sql);
    sql.clear();
    // Each item is inserted with its code as the name when FObjName is NULL. Its FZ8InterID is
    // then set to MAX(FItemID), relying on the insert just made holding the largest id.
    for (const QString &row :
         target(QStringLiteral("SELECT FClsID, FObjID, ISNULL(FObjName, FObjID) FROM AIS_GLObj WHERE FObjID <> '*' "
                               "ORDER BY FClsID, FObjID"))) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        sql += QStringLiteral("INSERT INTO T_Item (FItemClassID, FNumber, FName, FShortNumber) VALUES (%1, N'%2', "
                              "N'%3', N'%2')\r\n")
                   .arg(targetClass(cells.at(0).toInt()))
                   .arg(cells.at(1), cells.at(2));
        sql += QStringLiteral("UPDATE AIS_GLObj SET FZ8InterID = (SELECT MAX(FItemID) FROM T_Item) WHERE FClsID = %1 "
                              "AND FObjID = N'%2'\r\n")
                   .arg(cells.at(0), cells.at(1));
    }
    // Accounts in code order; the parent is the longest code that starts
    // the account's code.
    const QStringList accounts = target(QStringLiteral(
        "SELECT T1.FAcctID, T1.FAcctName, ISNULL(T2.FZ8InterID, CASE WHEN ISNULL(T1.FForCy, '') = '' THEN 1 ELSE -1 "
        "END), CASE WHEN T1.FQtyAux = 1 THEN 1 ELSE 0 END FROM AIS_GLAcct T1 LEFT JOIN AIS_GLCy T2 ON T2.FCyID = "
        "T1.FForCy ORDER BY T1.FAcctID"));
    run(sql);
    sql.clear();
    QStringList codes;
    next = 1000;
    // Accounts get ids from 1000 upward in code order. Because a prefix sorts before longer codes,
    // the last earlier code that starts this one is the longest. For 1001, 1002 and 100201 the ids
    // are 1000, 1001 and 1002, and 100201's parent is 1001.
    for (const QString &row : accounts) {
        const QStringList cells = row.split(QLatin1Char('\t'));
        const QString code = cells.at(0);
        int parent = 0;
        for (int i = 0; i < codes.size(); ++i)
            if (code.startsWith(codes.at(i)) && code != codes.at(i)) parent = 1000 + i;
        sql += QStringLiteral("INSERT INTO T_Account (FAccountID, FNumber, FName, FLevel, FDetail, FParentID, "
                              "FCurrencyID, FMeasureUnitID, FQuantities) VALUES (%1, '%2', N'%3', 1, 1, %4, %5, %6, "
                              "%6)\r\n")
                   .arg(next)
                   .arg(code, cells.at(1))
                   .arg(parent)
                   .arg(cells.at(2), cells.at(3));
        // Every account is inserted as a level-1 detail account, and its parent is then marked
        // non-detail. For a top-level account this update names id 0.
        sql += QStringLiteral("UPDATE T_Account SET FDetail = 0 WHERE FAccountID = %1\r\n").arg(parent);
        sql += QStringLiteral("UPDATE AIS_GLAcct SET FZ8InterID = %1 WHERE FAcctID = '%2'\r\n").arg(next).arg(code);
        codes << code;
        ++next;
    }
    // The general-ledger keys as the options phase writes them.
    sql += QStringLiteral(
        "UPDATE t_SystemProfile SET FValue = (SELECT CAST(FStartYear AS VARCHAR(20)) FROM AIS_GLPref) WHERE FCategory "
        "= 'GL' AND FKey = 'StartYear'\r\n"
        "UPDATE t_SystemProfile SET FValue = (SELECT CAST(FStartPeriod AS VARCHAR(20)) FROM AIS_GLPref) WHERE "
        "FCategory = 'GL' AND FKey = 'StartPeriod'\r\n"
        "UPDATE t_SystemProfile SET FValue = (SELECT CAST(FCurrYear AS VARCHAR(20)) FROM AIS_GLPref) WHERE FCategory "
        "= 'GL' AND FKey = 'CurrentYear'\r\n"
        "UPDATE t_SystemProfile SET FValue = (SELECT CAST(FCurrPeriod AS VARCHAR(20)) FROM AIS_GLPref) WHERE "
        "FCategory = 'GL' AND FKey = 'CurrentPeriod'\r\n"
        "UPDATE t_SystemProfile SET FValue = '1' WHERE FCategory = 'GL' AND FKey = 'InitClosed'\r\n");
    // Creates TempGLAcctMapping only when it is missing, with FAcctID and an FSubledgerType of 0.
    // WHERE 1 > 1 copies no rows.
    sql += QStringLiteral("IF NOT EXISTS(SELECT 1 FROM sysobjects WHERE name = 'TempGLAcctMapping') SELECT FAcctID, 0 "
                          "AS FSubledgerType INTO TempGLAcctMapping FROM AIS_GLAcct WHERE 1 > 1\r\n");
    run(sql);
    // The single-item finder builds a row holding only account, class and code, so none of the
    // business unit, department or employee items is added to the lookup.
    ledger::itemDetailFinder() = testItemDetail;
    ledger::singleItemFinder() = [](StepKit &kit, int itemClass, const QString &item, const QString &account,
                                    QString &message) {
        ledger::RowItems row;
        row.account = account;
        row.itemClass = itemClass;
        row.item = item;
        return testItemDetail(kit, row, message);
    };
}
