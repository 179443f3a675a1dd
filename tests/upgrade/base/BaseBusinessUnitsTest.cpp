// Business units become customers, suppliers or both by the natures of the
// accounts they are used on, the rest by the operator; and the repair of
// the staged items' paths.
//
// Usage in the standard sample (vouchers and balances): 0101-0105 on 1122,
// 0103 also on 2203; 0201 on 1123 and 2202, 0202-0204 on 2202. The natures
// the base-data check would record are set by hand.
#include <functional>

#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "controls/zqbutton.h"
#include "dialogs/DialogCalls.h"
#include "dialogs/DialogScript.h"
#include "dialogs/frmBussinessUnits.h"
#include "foundation/Globals.h"
#include "kit/UpgradeStepFixture.h"
#include "platform/MessageScript.h"
#include "server/FaultInjection.h"
#include "upgrade/base/BaseDataAskers.h"
#include "upgrade/base/BaseSysAccess.h"
#include "upgrade/common/UpgradeGlobals.h"

namespace {

// Each test starts from a target built from the standard sample, with the sub-ledger natures set
// by hand. The tests show what the natures mean: a unit used on an account of nature 0 becomes a
// customer (item class 1), nature 1 a supplier (class 8), and nature 2 both. The return codes
// follow the log status: 0 for 成功, 1 for 警告, 2 for 错误.
class BaseBusinessUnitsTest : public UpgradeStepFixture {
protected:
    // The askers are reset before the target is created, and again in TearDown, so a hook
    // installed by an earlier test can never answer for this one.
    void SetUp() override {
        UpgradeStepFixture::SetUp();
        ResetBaseDataAskers();
        createFrom(QStringLiteral("standard"));
        // With 1122 and 2203 as customer accounts and 1123 and 2202 as supplier accounts, every
        // unit in the sample is decided by its usage. This leaves the operator nothing to choose
        // unless a test changes the natures or the usage.
        setNatures({{"1122", 0}, {"2203", 0}, {"1123", 1}, {"2202", 1}});
    }
    void TearDown() override {
        ResetBaseDataAskers();
        // The natures are a global, so they are cleared here or the next fixture would start with
        // this test's accounts.
        g_SubLedgerNatures.RemoveAll();
        UpgradeStepFixture::TearDown();
    }
    // The map is emptied first, so each call replaces the whole set of natures rather than adding
    // to it.
    static void setNatures(std::initializer_list<std::pair<const char *, int>> natures) {
        g_SubLedgerNatures.RemoveAll();
        for (const auto &[account, nature] : natures) g_SubLedgerNatures.setItem(QString::fromLatin1(account), nature);
    }
    // Items of a class: number, name, full name, level, detail and the
    // parent's number.
    QStringList items(int itemClass) {
        // The LEFT JOIN with ISNULL prints '-' as the parent of a top item, and FDetail is
        // converted to INT so it reads as 0 or 1. The second cell is the short number, for example
        // 0101 for 01.0101.
        return target(
            QStringLiteral("SELECT i.FNumber, i.FShortNumber, i.FName, i.FFullName, i.FLevel, CONVERT(INT, i.FDetail), "
                           "ISNULL(p.FNumber, '-') FROM T_Item i LEFT JOIN T_Item p ON p.FItemID = "
                           "i.FParentID WHERE i.FItemClassID = %1 ORDER BY i.FNumber")
                .arg(itemClass));
    }
    // The numbers are sorted so a whole class can be compared with one expected list.
    QStringList numbers(int itemClass) {
        return target(
            QStringLiteral("SELECT FNumber FROM T_Item WHERE FItemClassID = %1 ORDER BY FNumber").arg(itemClass));
    }
    // The rows of the latest detail table of the units' log entry, without
    // the caption row, cells joined by tabs.
    QStringList detailRows() const {
        // FID descending puts the newest entry first, and only entries that carry a link to a
        // detail table are taken.
        const QStringList links = server.rows(QStringLiteral("AcctCtl"),
                                              QStringLiteral("select FLink from AIS_UpgradeLog_Main where FProject = "
                                                             "N'核算项目-往来单位' and FLink <> '' order by FID desc"));
        // With no linked entry an empty list is returned, so a contains check fails plainly
        // instead of querying a table with no name.
        if (links.isEmpty()) return {};
        // links[0] names the detail table of the newest entry, and ordering by FID keeps its rows
        // in the order they were written.
        return server.rows(QStringLiteral("AcctCtl"),
                           QStringLiteral("select F1, F2, F3, F4 from [%1] where FID > 1 order by FID").arg(links[0]));
    }
    // The trigger that fills short numbers is on.
    void expectFullNameTriggerOn() {
        // The probe item has class 99 and no short number, so a non-empty FShortNumber can only
        // come from the trigger. The insert is asserted so a refused insert is not mistaken for an
        // off trigger.
        ASSERT_EQ(targetRun(QStringLiteral("INSERT INTO T_Item (FItemClassID, FNumber, FName) VALUES (99, 'T', N'T')")),
                  QString());
        EXPECT_EQ(targetValue(QStringLiteral("SELECT FShortNumber FROM T_Item WHERE FItemClassID = 99")),
                  QStringLiteral("T"));
    }
    // access exposes the upgrade phases to the tests: UpgradeBusinessUnits, RepairItemFullPath and
    // UpgradeCustomItems.
    clsBaseSysTestAccess access;
};

}  // namespace

// The count of 11 in the log is the 5 customers, the 4 suppliers and the two group items 01 and
// 02.
TEST_F(BaseBusinessUnitsTest, UsageMakesCustomersAndSuppliersWithTheirDetailsAndHelpCodes) {
    int asked = 0;
    // The hook counts its calls and returns an empty choice. If any unit were left undecided,
    // asked would become non-zero.
    BusinessUnitAskerHook() = [&](const PnwList &) {
        ++asked;
        return BusinessUnitChoice();
    };
    EXPECT_EQ(access.UpgradeBusinessUnits(), 0);
    EXPECT_EQ(asked, 0);
    // A unit's number is its parent's number, a dot and its own code, so 0101 under 01 becomes
    // 01.0101. Its full name joins the group's name and its own with "_".
    EXPECT_EQ(items(1), QStringList({
                            "01\t01\t客户\t客户\t1\t0\t-",
                            "01.0101\t0101\t北京华联商贸有限公司\t客户_北京华联商贸有限公司\t2\t1\t01",
                            "01.0102\t0102\t杭州西湖文化用品公司\t客户_杭州西湖文化用品公司\t2\t1\t01",
                            "01.0103\t0103\t南京金陵科技有限公司\t客户_南京金陵科技有限公司\t2\t1\t01",
                            "01.0104\t0104\t新加坡环宇贸易公司\t客户_新加坡环宇贸易公司\t2\t1\t01",
                            "01.0105\t0105\t苏州工业园区采购中心\t客户_苏州工业园区采购中心\t2\t1\t01",
                        }));
    EXPECT_EQ(items(8), QStringList({
                            "02\t02\t供应商\t供应商\t1\t0\t-",
                            "02.0201\t0201\t深圳华强电子有限公司\t供应商_深圳华强电子有限公司\t2\t1\t02",
                            "02.0202\t0202\t东莞龙腾办公设备厂\t供应商_东莞龙腾办公设备厂\t2\t1\t02",
                            "02.0203\t0203\t上海晨光纸业有限公司\t供应商_上海晨光纸业有限公司\t2\t1\t02",
                            "02.0204\t0204\t宁波海天物流有限公司\t供应商_宁波海天物流有限公司\t2\t1\t02",
                        }));
    // Detail rows from the sample's GLCust text.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FNumber + '|' + FName + '|' + FAddress + '|' + FPostalCode + '|' + "
                                         "FFax + '|' + FPhone + '|' + FContact + '|' + FTaxNum + '|' + FBank + '|' + "
                                         "FAccount + '|' + CONVERT(NVARCHAR(10), FStatus) + '|' + FHelpCode FROM "
                                         "T_Organization WHERE FShortNumber = '0101'")),
              QStringLiteral("01.0101|北京华联商贸有限公司|上海市浦东新区创新路101号|201211|021-68881001|021-58881001|"
                             "刘经理|91310000631000001|招商银行上海分行 121900000001|招商银行上海分行 121900000001|"
                             "1072|BJHLSMYXGS"));
    // The help code is the pinyin initials of the name, so 深圳华强电子有限公司 gives SZHQDZYXGS.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FHelpCode FROM T_Supplier WHERE FShortNumber = '0201'")),
              QStringLiteral("SZHQDZYXGS"));
    // All 5 customers carry a value-added rate of 17.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_Organization WHERE FValueAddRate = 17")),
              QStringLiteral("5"));
    // There are only 4 supplier detail rows, because 0103 is used on 2203, which is a customer
    // account here.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_Supplier")), QStringLiteral("4"));
    // Each unit knows its customer and its supplier.
    EXPECT_EQ(
        target(QStringLiteral("SELECT o.FObjID, ISNULL(c.FNumber, '-'), ISNULL(s.FNumber, '-') FROM AIS_GLObj o "
                              "LEFT JOIN T_Item c ON c.FItemID = o.FZ8InterID AND c.FItemClassID = 1 "
                              "LEFT JOIN T_Item s ON s.FItemID = o.FZ8InterID_2 AND s.FItemClassID = 8 "
                              "WHERE o.FClsID = 1 AND o.FObjID IN ('01', '0103', '02', '0204') ORDER BY o.FObjID")),
        QStringList({"01\t01\t-", "0103\t01.0103\t-", "02\t-\t02", "0204\t-\t02.0204"}));
    // Exactly one entry is written for the whole phase when it succeeds.
    const QStringList log = newLogRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0], QStringLiteral("成功\t核算项目-往来单位\t升级往来单位数目：11"));
    // The trigger must be on after a successful phase, as it must be after a failed one in
    // AFailedInsertFailsThePhaseAndLeavesTheTriggerOn.
    expectFullNameTriggerOn();
}

TEST_F(BaseBusinessUnitsTest, AUnitOnAnAccountOfBothNaturesBecomesBoth) {
    // With 2203 set to nature 2, unit 0103 becomes both a customer and a supplier. Its group 01
    // therefore appears in the supplier class too, which gives 7 supplier numbers instead of 5.
    setNatures({{"1122", 0}, {"2203", 2}, {"1123", 1}, {"2202", 1}});
    EXPECT_EQ(access.UpgradeBusinessUnits(), 0);
    EXPECT_EQ(numbers(1), QStringList({"01", "01.0101", "01.0102", "01.0103", "01.0104", "01.0105"}));
    EXPECT_EQ(numbers(8), QStringList({"01", "01.0103", "02", "02.0201", "02.0202", "02.0203", "02.0204"}));
    // The supplier copy of 0103 keeps the customer's details, here its address.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FAddress FROM T_Supplier WHERE FNumber = '01.0103'")),
              QStringLiteral("上海市浦东新区创新路103号"));
}

TEST_F(BaseBusinessUnitsTest, UnitsTheUsageLeavesOpenAreDecidedByTheOperator) {
    // Removing every voucher and balance of 0105 leaves it unused, so no nature decides it. The
    // FZ8InterID_2 column is added here so that the reset in the loop can clear it before the
    // first run.
    ASSERT_EQ(targetRun(QStringLiteral("DELETE FROM AIS_GLVch WHERE FObjID = '0105' OR FCustID = '0105'\n"
                                       "DELETE FROM AIS_GLBal WHERE FObjID = '0105'\n"
                                       "DELETE FROM AIS_GLQtyBal WHERE FObjID = '0105'\n"
                                       "ALTER TABLE AIS_GLObj ADD FZ8InterID_2 INT")),
              QString());
    struct Case {
        const char *title;
        bool scripted;
        QStringList customers, suppliers;
        const char *status;
        const char *descriptionEnd;
    };
    // The unscripted case must run first. A hook set by the scripted case is not reset inside the
    // loop and would answer the later case.
    const Case cases[] = {
        {"closed without a choice",
         false,
         {"01", "01.0101", "01.0102", "01.0103", "01.0104", "01.0105"},
         {"01", "01.0105", "02", "02.0201", "02.0202", "02.0203", "02.0204"},
         "警告",
         "用户未指定往来单位的性质，因此系统将所有往来单位同时升级为客户和供应商。"},
        {"chosen as supplier",
         true,
         {"01", "01.0101", "01.0102", "01.0103", "01.0104"},
         {"01", "01.0105", "02", "02.0201", "02.0202", "02.0203", "02.0204"},
         "成功",
         "数目：11"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // The items, details and links are cleared before each case, so both cases upgrade from
        // the same starting point.
        ASSERT_EQ(targetRun(QStringLiteral("DELETE FROM T_Item WHERE FItemClassID IN (1, 8)\n"
                                           "DELETE FROM T_Organization\nDELETE FROM T_Supplier\n"
                                           "UPDATE AIS_GLObj SET FZ8InterID = NULL, FZ8InterID_2 = NULL")),
                  QString());
        QStringList shown;
        if (c.scripted)
            BusinessUnitAskerHook() = [&](const PnwList &undecided) {
                for (int i = 1; i <= undecided.Count(); ++i)
                    shown << undecided.DictionaryItem(i).Item(QStringLiteral("FObjID")).toString();
                // The operator moves the unit and its parent to the suppliers.
                BusinessUnitChoice choice;
                // Every undecided entry, the unit and its group, goes to the suppliers. Group 01
                // stays among the customers as well, because 0101 to 0104 still need it there.
                for (int i = 1; i <= undecided.Count(); ++i) choice.suppliers.Add(undecided.DictionaryItem(i));
                return choice;
            };
        EXPECT_EQ(access.UpgradeBusinessUnits(), c.scripted ? 0 : 1);
        if (c.scripted) {
            // The dialog list names the unit by its dotted path, 01.0105, and lists its group 01
            // before it.
            EXPECT_EQ(shown, QStringList({"01", "01.0105"}));
        }
        EXPECT_EQ(numbers(1), c.customers);
        EXPECT_EQ(numbers(8), c.suppliers);
        const QStringList log = newLogRows();
        ASSERT_EQ(log.size(), 1);
        // The count is 11 in both cases, so the warning case still upgrades every unit. Only the
        // status and the end of the description differ.
        EXPECT_TRUE(log[0].startsWith(QString::fromUtf8(c.status) +
                                      QStringLiteral("\t核算项目-往来单位\t升级往来单位数目：11")));
        EXPECT_TRUE(log[0].endsWith(QString::fromUtf8(c.descriptionEnd))) << log[0].toStdString();
    }
}

// RA1 is used on the customer account 1122, so the dialog leaves it out while still showing its
// ancestors R and RA. Unit 04 under 03 and the top unit 03.04 both appear as "03.04", once for
// each unit.
TEST_F(BaseBusinessUnitsTest, TheDialogShowsEveryAncestorAndEveryUnitOfItsOwn) {
    // R's only child RA holds a customer unit RA1 and an unused RA2; a top
    // unit 03.04 and a unit 04 under 03 read alike as dotted paths.
    ASSERT_EQ(targetRun(QStringLiteral(
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (1, 'R', N'总部', NULL, 1, 0, 0, '1*R')\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (1, 'RA', N'华东', 'R', 2, 0, 0, '1*RRA')\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (1, 'RA1', N'甲', 'RA', 3, 1, 0, '1*RRARA1')\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (1, 'RA2', N'乙', 'RA', 3, 1, 0, '1*RRARA2')\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (1, '03', N'丁', NULL, 1, 0, 0, '1*03')\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (1, '03.04', N'丙', NULL, 1, 1, 0, '1*03.04')\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (1, '04', N'戊', '03', 2, 1, 0, '1*0304')\n"
                  "INSERT INTO AIS_GLBal (FAcctID, FClsID, FObjID, FCyID, FPeriod, FBase) "
                  "VALUES ('1122', 1, 'RA1', 'RMB', 1, 0)")),
              QString());
    // The operator moves the whole pool to the suppliers.
    BusinessUnitAskerHook() = [](const PnwList &undecided) {
        BusinessUnitChoice choice;
        // The hook passes the undecided list through the real dialog call, so the scripted dialog
        // below answers it.
        DialogCalls::AskBusinessUnits(undecided, choice.customers, choice.suppliers, choice.warning);
        return choice;
    };
    DialogScript script;
    QStringList shown;
    // The script runs when a frmBussinessUnits opens. It records the tree, presses btnSupplier(1)
    // and confirms with OK.
    script.add<frmBussinessUnits>([&](frmBussinessUnits &d) {
        // A std::function is needed so the lambda can call itself. The walk is pre-order, so each
        // parent is recorded before its children.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
            shown << item->text(0);
            for (int c = 0; c < item->childCount(); ++c) walk(item->child(c));
        };
        walk(d.TvBussinessUnits()->topLevelItem(0));
        d.btnSupplier(1)->Click();
        d.btn_OK()->Click();
    });
    // MessageScript captures any message box. None may appear, and the last prompt is printed if
    // one does.
    MessageScript messages;
    EXPECT_EQ(access.UpgradeBusinessUnits(), 0);
    EXPECT_EQ(messages.count(), 0) << (messages.count() ? messages.last().prompt.toStdString() : std::string());
    EXPECT_EQ(shown,
              QStringList({"往来单位", "03(丁)", "03.04(戊)", "03.04(丙)", "R(总部)", "R.RA(华东)", "R.RA.RA2(乙)"}));
    const QStringList suppliers = items(8);
    // Unit 04 under 03 becomes 03.04 with short number 04. The top unit 03.04 loses its dot and
    // becomes 0304, so the two no longer share a number.
    for (const char *row : {"03\t03\t丁\t丁\t1\t0\t-", "03.04\t04\t戊\t丁_戊\t2\t1\t03", "0304\t0304\t丙\t丙\t1\t1\t-",
                            "R\tR\t总部\t总部\t1\t0\t-", "R.RA\tRA\t华东\t总部_华东\t2\t0\tR",
                            "R.RA.RA2\tRA2\t乙\t总部_华东_乙\t3\t1\tR.RA"})
        EXPECT_TRUE(suppliers.contains(QString::fromUtf8(row))) << row;
    // RA1 is decided by its usage, so the operator's choice does not move it. It stays a customer
    // only.
    EXPECT_FALSE(suppliers.contains(QStringLiteral("R.RA.RA1\tRA1\t甲\t总部_华东_甲\t3\t1\tR.RA")));
    EXPECT_TRUE(items(1).contains(QStringLiteral("R.RA.RA1\tRA1\t甲\t总部_华东_甲\t3\t1\tR.RA")));
    // Every new unit has its supplier item.
    EXPECT_EQ(target(QStringLiteral("SELECT FObjID FROM AIS_GLObj WHERE FClsID = 1 AND FObjID IN ('R', 'RA', "
                                    "'RA2', '03', '03.04', '04') AND ISNULL(FZ8InterID_2, 0) = 0")),
              QStringList());
}

// The SQL edits 0103 to 01.03 in every staged table that refers to it, and points 0204 at a parent
// 09 that does not exist.
TEST_F(BaseBusinessUnitsTest, DottedCodesKeepTheirDetailsAndAnOrphanGoesToTheTop) {
    // 0103 written 01.03 in the source; 0204's parent 09 does not exist.
    ASSERT_EQ(targetRun(QStringLiteral("UPDATE AIS_GLObj SET FObjID = '01.03' WHERE FClsID = 1 AND FObjID = '0103'\n"
                                       "UPDATE AIS_GLCust SET FObjID = '01.03' WHERE FObjID = '0103'\n"
                                       "UPDATE AIS_GLVch SET FObjID = '01.03' WHERE FObjID = '0103' AND FClsID = 1\n"
                                       "UPDATE AIS_GLVch SET FCustID = '01.03' WHERE FCustID = '0103'\n"
                                       "UPDATE AIS_GLBal SET FObjID = '01.03' WHERE FObjID = '0103' AND FClsID = 1\n"
                                       "UPDATE AIS_GLObj SET FParentID = '09' WHERE FClsID = 1 AND FObjID = '0204'")),
              QString());
    // The paths are rebuilt first, so FFullPath agrees with the edited code and parent before the
    // units are read.
    EXPECT_EQ(access.RepairItemFullPath(), 0);
    // The orphan makes the phase return 1, with a warning.
    EXPECT_EQ(access.UpgradeBusinessUnits(), 1);
    // The dotted code 01.03 is stored without its dot, as short number 0103 and number 01.0103,
    // and its details are still found.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FNumber + '|' + FShortNumber + '|' + FAddress FROM T_Organization "
                                         "WHERE FShortNumber = '0103'")),
              QStringLiteral("01.0103|0103|上海市浦东新区创新路103号"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_GLObj o INNER JOIN T_Item i ON i.FItemID = "
                                         "o.FZ8InterID WHERE o.FObjID = '01.03' AND i.FNumber = '01.0103'")),
              QStringLiteral("1"));
    // The orphan moves to the top: level 1, parent 0, number 0204 with no group prefix, and a full
    // name that is just its own name.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FNumber + '|' + CONVERT(NVARCHAR(10), FLevel) + '|' + "
                                         "CONVERT(NVARCHAR(10), FParentID) + '|' + FFullName FROM T_Item WHERE "
                                         "FItemClassID = 8 AND FShortNumber = '0204'")),
              QStringLiteral("0204|1|0|宁波海天物流有限公司"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_Supplier WHERE FNumber = '0204'")),
              QStringLiteral("1"));
    const QStringList log = newLogRows();
    ASSERT_EQ(log.size(), 2);
    // The orphan warning is written before the success entry.
    EXPECT_EQ(log[0], QStringLiteral("警告\t核算项目-往来单位\t以下往来单位的上级单位不存在，已作为顶级单位升级：0204 "
                                     "宁波海天物流有限公司"));
    EXPECT_EQ(log[1], QStringLiteral("成功\t核算项目-往来单位\t升级往来单位数目：11"));
    // The detail row shows the unit's own code, and its path with the dot
    // of that code, as the operator reads it.
    const QStringList detail = detailRows();
    // The path cell is the parent's code, a dot and the unit's own code: 01 and 01.03 give
    // 01.01.03.
    EXPECT_TRUE(detail.contains(QStringLiteral("01.03\t01.01.03\t南京金陵科技有限公司\t客户")))
        << detail.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BaseBusinessUnitsTest, AFailedInsertFailsThePhaseAndLeavesTheTriggerOn) {
    // The target holds a supplier numbered 02.0202 and allows no second.
    ASSERT_EQ(
        targetRun(QStringLiteral("CREATE UNIQUE INDEX ix_Item_Unique ON T_Item (FItemClassID, FNumber)\n"
                                 "INSERT INTO T_Item (FItemClassID, FNumber, FName) VALUES (8, '02.0202', N'占用')")),
        QString());
    // The unique index refuses the supplier insert of 02.0202, which is already taken, and the
    // phase returns 2.
    EXPECT_EQ(access.UpgradeBusinessUnits(), 2);
    const QStringList log = newLogRows();
    ASSERT_EQ(log.size(), 1);
    // The reason follows a CR LF and names the statement that failed.
    EXPECT_TRUE(log[0].startsWith(
        QStringLiteral("错误\t核算项目-往来单位\t升级失败，原因：\r\n插入T_Item供应商SQL语句执行错误:")))
        << log[0].toStdString();
    // No details for the failed kind, the other kind complete.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_Supplier")), QStringLiteral("0"));
    // The customers are complete with all 5 detail rows, while the failed suppliers have none.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_Organization")), QStringLiteral("5"));
    expectFullNameTriggerOn();
}

TEST_F(BaseBusinessUnitsTest, NoBusinessUnitsIsNothingToDo) {
    // Every class-1 unit is deleted except the root '*'.
    ASSERT_EQ(targetRun(QStringLiteral("DELETE FROM AIS_GLObj WHERE FClsID = 1 AND FObjID <> '*'")), QString());
    EXPECT_EQ(access.UpgradeBusinessUnits(), 0);
    // Without units the phase succeeds and writes no log entry.
    EXPECT_TRUE(newLogRows().isEmpty());
    EXPECT_TRUE(numbers(1).isEmpty());
}

// Without business units the later lookups of items by code still read
// the dotless codes: a fill or an index of them the server refuses fails
// the phase with its cause, not a column that finds no item. The index is
// refused where the column was left as ntext, which no index takes.
TEST_F(BaseBusinessUnitsTest, WithoutUnitsARefusedFillOrIndexOfTheDotlessCodesFailsThePhase) {
    struct Case {
        const char *name;
        QString setUp;
        server::StatementMatch refused;  // none: the server's own refusal
        QString cause;
    };
    // The column is dropped first if it exists, then re-added as NTEXT. The server refuses an
    // index on an NTEXT column, which causes the index failure.
    const QString asText = QStringLiteral(
        "IF EXISTS(SELECT 1 FROM sysobjects T1 INNER JOIN syscolumns T2 ON T1.ID = T2.ID WHERE T1.Name = 'AIS_GLObj' "
        "AND T2.Name = 'FObjCodeNoDots') ALTER TABLE AIS_GLObj DROP COLUMN FObjCodeNoDots\r\n"
        "ALTER TABLE AIS_GLObj ADD FObjCodeNoDots NTEXT NULL");
    // In the fill case, a write to AIS_GLObj that mentions FObjCodeNoDots is failed with error
    // 8152, whose text is the truncation cause shown. The index case injects nothing.
    const Case cases[] = {
        {"the fill", QString(),
         [](std::string_view sql) {
             return server::WritesTable(sql, "AIS_GLObj") && sql.find("FObjCodeNoDots") != std::string_view::npos;
         },
         QStringLiteral("将截断字符串或二进制数据。")},
        {"the index", asText, {}, QStringLiteral("表中的列 'FObjCodeNoDots' 的类型不能用作索引中的键列。")},
    };
    // Deleting every unit except the root forces the path for a phase without units.
    ASSERT_EQ(targetRun(QStringLiteral("DELETE FROM AIS_GLObj WHERE FClsID = 1 AND FObjID <> '*'")), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setUp.isEmpty()) {
            ASSERT_EQ(targetRun(c.setUp), QString());
        }
        // A fault is armed only when a matching condition is given.
        if (c.refused) server::FailStatementWhen(c.refused, 8152);
        EXPECT_EQ(access.UpgradeBusinessUnits(), 2);
        // The fault fires only in the fill case. This shows that the fill failed there, and that
        // the failure in the index case is the server's own.
        EXPECT_EQ(server::FaultFired(), bool(c.refused));
        // The faults are reset inside the loop, so one case's fault cannot reach the next.
        server::ResetFaults();
        EXPECT_EQ(newLogRows(),
                  QStringList({QStringLiteral("错误\t核算项目-往来单位\t发生错误：为AIS_GLObj写入不带点的代码（"
                                              "FObjCodeNoDots）时发生错误：") +
                               c.cause}));
    }
}

// Each path is the class, '*', and the codes of every ancestor followed by the unit's own code.
// For 030101 that is 2*, then 03, 0301 and 030101, giving 2*030301030101. A child can only be
// built after its parent, so the paths are rebuilt level by level. The orphan 0901 gets only its
// own code: 2*0901.
TEST_F(BaseBusinessUnitsTest, PathsAreRebuiltLevelByLevel) {
    // Stale paths, and a third level under 0301 whose parent path is stale
    // too; a child whose parent is missing.
    ASSERT_EQ(targetRun(QStringLiteral(
                  "UPDATE AIS_GLObj SET FFullPath = 'x' WHERE FObjID <> '*'\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (2, '030101', N'一小组', '0301', 3, 1, 0, 'x')\n"
                  "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, FFullPath) "
                  "VALUES (2, '0901', N'无上级', '09', 2, 1, 0, 'x')")),
              QString());
    EXPECT_EQ(access.RepairItemFullPath(), 0);
    EXPECT_EQ(target(QStringLiteral("SELECT FClsID, FObjID, FFullPath FROM AIS_GLObj WHERE FObjID IN ('01', '0101', "
                                    "'0301', '030101', '0901', '*') AND FClsID IN (1, 2) ORDER BY FClsID, FObjID")),
              QStringList({"1\t*\t1*", "1\t01\t1*01", "1\t0101\t1*010101", "2\t*\t2*", "2\t01\t2*01",
                           "2\t0301\t2*030301", "2\t030101\t2*030301030101", "2\t0901\t2*0901"}));
}

TEST_F(BaseBusinessUnitsTest, AFailedPathRepairSaysWhy) {
    // Every write to AIS_GLObj is refused with 8152. The failure is logged under the path-repair
    // step 检查校正核算项目信息.
    server::FailStatementWhen([](std::string_view sql) { return server::WritesTable(sql, "AIS_GLObj"); }, 8152);
    EXPECT_EQ(access.RepairItemFullPath(), 2);
    server::ResetFaults();
    EXPECT_EQ(newLogRows(),
              QStringList({QStringLiteral("错误\t检查校正核算项目信息\t发生错误：将截断字符串或二进制数据。")}));
}

// A help code the server refuses: both failure entries name the table and
// the server's cause.
TEST_F(BaseBusinessUnitsTest, ARefusedHelpCodeIsToldWithTheTableAndTheCause) {
    // Only writes of FHelpCode to T_Organization are refused, so the help codes of the suppliers
    // are not affected.
    server::FailStatementWhen(
        [](std::string_view sql) {
            return server::WritesTable(sql, "T_Organization") && sql.find("FHelpCode") != std::string_view::npos;
        },
        8152);
    EXPECT_EQ(access.UpgradeBusinessUnits(), 2);
    server::ResetFaults();
    // Only the error entries are kept. Both of them must name T_Organization and the truncation
    // cause.
    QStringList errors = newLogRows().filter(QRegularExpression(QStringLiteral("^错误\t")));
    ASSERT_EQ(errors.size(), 2) << errors.join(QLatin1Char('\n')).toStdString();
    for (const QString &row : errors)
        EXPECT_TRUE(row.contains(QStringLiteral("更新助记码失败。T_Organization：将截断字符串或二进制数据。")))
            << row.toStdString();
}

TEST_F(BaseBusinessUnitsTest, UnitsAreFoundThroughAnIndexOnTheirCodesWithoutDots) {
    // Each unit's statements key into the staged items by the dotless code,
    // through an index, rather than working it out for every staged item.
    ASSERT_EQ(targetRun(QStringLiteral("UPDATE AIS_GLObj SET FObjID = '01.03' WHERE FClsID = 1 AND FObjID = '0103'")),
              QString());
    // Anything below 2 passes, so either success or a warning is accepted.
    EXPECT_LT(access.UpgradeBusinessUnits(), 2);
    // Every row's FObjCodeNoDots must equal its FObjID with the dots removed, and it may be NULL
    // only where FObjID is.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_GLObj WHERE FObjCodeNoDots <> REPLACE(FObjID, "
                                         "'.', '') OR (FObjCodeNoDots IS NULL AND FObjID IS NOT NULL)")),
              QStringLiteral("0"));
    // A second index with this name fails because the phase has already created one, so a
    // non-empty error proves the index exists.
    EXPECT_NE(targetRun(QStringLiteral("CREATE INDEX ix_AIS_GLObj_CodeNoDots ON AIS_GLObj (FObjCodeNoDots, FClsID)")),
              QString())
        << "the index is there";
    // The dotted unit 01.03 is linked to the item with short number 0103.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_GLObj o INNER JOIN T_Item i ON i.FItemID = "
                                         "o.FZ8InterID WHERE o.FObjID = '01.03' AND i.FShortNumber = '0103'")),
              QStringLiteral("1"));
}
