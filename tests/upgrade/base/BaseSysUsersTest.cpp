// Users, currencies and the intelligent-closing defaults on the standard
// sample (GLUserGroup.tsv, SysUsers.tsv, GLCy.tsv, GLRate.tsv), with the
// edge cases made by changing the staged copies.
#include "kit/UpgradeStepFixture.h"

#include "BaseSysAccess.h"

namespace {

class BaseSysUsersTest : public UpgradeStepFixture {
protected:
    // Base setup runs before createFrom, so each test stages its own copy of the standard sample
    // on a freshly prepared fixture.
    void SetUp() override {
        UpgradeStepFixture::SetUp();
        createFrom(QStringLiteral("standard"));
    }
    // Target user of a staged user, "-" when not mapped.
    QString mapped(const QString &user) {
        // An unmapped user has FZ8InterID NULL; ISNULL turns that into -1, and the helper reports
        // it as "-".
        const QString v = targetValue("SELECT ISNULL(FZ8InterID, -1) FROM AIS_SysUsers WHERE FUser = N'" + user + "'");
        return v == "-1" ? QStringLiteral("-") : v;
    }
    QStringList groupsOf(const QString &user) {
        // The join goes through the user's FZ8InterID, so an unmapped user gets an empty list.
        // Group ids come back as strings, sorted numerically by the server.
        return target("SELECT G.FGroupID FROM T_Group G INNER JOIN AIS_SysUsers S ON S.FZ8InterID = G.FUserID WHERE "
                      "S.FUser = N'" +
                      user + "' ORDER BY G.FGroupID");
    }
    // The access object whose upgrade phases each test calls. Its fields keep what earlier calls
    // in the same test set.
    clsBaseSysTestAccess s;
};

TEST_F(BaseSysUsersTest, GroupsUsersAndMemberships) {
    // One more user in each built-in group, and the group of 出纳 named like
    // a user of another group.
    ASSERT_EQ(targetRun("INSERT INTO AIS_SysUsers (FUser, FUID, FUserGroupID) VALUES (N'amy', 400, 0); "
                        "INSERT INTO AIS_SysUsers (FUser, FUID, FUserGroupID) VALUES (N'bob', 401, 1); "
                        "UPDATE AIS_SysUsers SET FZ8InterID = NULL; "
                        "UPDATE AIS_GLUserGroup SET FUserGroupName = N'王芳' WHERE FUserGroupID = 3"),
              QString());
    // 0 means the phase succeeded with no warnings. The later tests expect 1 when only warnings
    // were logged and 2 on failure.
    EXPECT_EQ(s.UpgradeUsers(), 0);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("成功\t用户资料\t用户组数目：4；用户数目：6")});
    // Only new groups fall in 2..16000. Source group 2 becomes 11 and group 3 becomes 12. Group
    // 3's name clashes with a user, so it takes the _组别 suffix.
    EXPECT_EQ(target("SELECT FUserID, FName, FPrimaryGroup, FDescription, FAuthRight, FAccessUUID FROM T_User WHERE "
                     "FUserID BETWEEN 2 AND 16000 ORDER BY FUserID"),
              (QStringList{QStringLiteral("11\t财务会计组\t11\t财务会计组\t4\t0"),
                           QStringLiteral("12\t王芳_组别\t12\t王芳_组别\t4\t0")}));
    // manager is matched to the target's existing user 16394 instead of being inserted again.
    EXPECT_EQ(mapped("manager"), "16394");
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM T_User WHERE FName = 'manager'"), "0");
    // Group 0 joins target groups 0 and 1, group 1 only 0, group 2 0 and 11.
    EXPECT_EQ(groupsOf("amy"), (QStringList{"0", "1"}));
    EXPECT_EQ(groupsOf("bob"), QStringList{"0"});
    EXPECT_EQ(groupsOf(QStringLiteral("陈静")), (QStringList{"0", "11"}));
    EXPECT_EQ(groupsOf(QStringLiteral("李娜")), (QStringList{"0", "12"}));
    // New users are numbered from 16500 in group order, every one once.
    EXPECT_EQ(target("SELECT FZ8InterID FROM AIS_SysUsers WHERE FUID <> 312 ORDER BY FZ8InterID"),
              (QStringList{"16500", "16501", "16502", "16503", "16504"}));
    EXPECT_EQ(mapped("amy"), "16500");
    EXPECT_EQ(mapped("bob"), "16501");
    EXPECT_EQ(mapped(QStringLiteral("李娜")), "16504");
    // Primary groups are swapped against membership: a group-0 user gets primary group 1, and a
    // group-1 user gets primary group 0.
    EXPECT_EQ(target("SELECT U.FName, U.FPrimaryGroup FROM T_User U INNER JOIN AIS_SysUsers S ON S.FZ8InterID = "
                     "U.FUserID WHERE S.FUser IN ('amy', 'bob')  ORDER BY U.FUserID"),
              (QStringList{"amy\t1", "bob\t0"}));
}

TEST_F(BaseSysUsersTest, NamesThatLookLikePlaceholdersArriveAsTheyAre) {
    // %3 and %4 look like QString::arg markers. The test shows names pass through without being
    // substituted.
    ASSERT_EQ(targetRun("INSERT INTO AIS_SysUsers (FUser, FUID, FUserGroupID) VALUES (N'amy%3 %4', 400, 0); "
                        "UPDATE AIS_SysUsers SET FZ8InterID = NULL; "
                        "UPDATE AIS_GLUserGroup SET FUserGroupName = N'出纳%3' WHERE FUserGroupID = 3"),
              QString());
    EXPECT_EQ(s.UpgradeUsers(), 0);
    EXPECT_EQ(target("SELECT U.FName, U.FDescription, U.FPrimaryGroup FROM T_User U INNER JOIN AIS_SysUsers S ON "
                     "S.FZ8InterID = U.FUserID WHERE S.FUID = 400"),
              QStringList{QStringLiteral("amy%3 %4\tamy%3 %4\t1")});
    // Group 3 still lands on id 12 with its name unchanged.
    EXPECT_EQ(targetValue("SELECT FName FROM T_User WHERE FUserID = 12"), QStringLiteral("出纳%3"));
}

TEST_F(BaseSysUsersTest, AFailedGroupLeavesItsUsersUnmappedAndTheOthersGoOn) {
    // The target already holds 16500, so the batch of group 2 fails.
    ASSERT_EQ(targetRun("INSERT INTO T_User (FUserID, FName, FPrimaryGroup, FDescription, FAuthRight, FAccessUUID) "
                        "VALUES (16500, N'占用', 0, N'占用', 20, 0)"),
              QString());
    // 2 means failure. Group 2's batch holds its group row and its users, so the clash on 16500
    // rejects all of it.
    EXPECT_EQ(s.UpgradeUsers(), 2);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("错误\t用户资料\t错误：（SQL语句执行错误）")))
        << rows[0].toStdString();
    EXPECT_EQ(mapped(QStringLiteral("陈静")), "-");
    EXPECT_EQ(mapped(QStringLiteral("王芳")), "-");
    // 李娜 gets 16502, not 16500. The failed batch of group 2 still consumed the ids of its two
    // users, 16500 and 16501.
    EXPECT_EQ(mapped(QStringLiteral("李娜")), "16502");
    EXPECT_EQ(targetValue("SELECT FName FROM T_User WHERE FUserID = 16502"), QStringLiteral("李娜"));
    // The group row of the failed batch is absent too.
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM T_User WHERE FUserID = 11"), "0");
}

// A source group or user named like one of the target's own becomes that
// row: no name stands twice, and the operator is told.
TEST_F(BaseSysUsersTest, NamesTheTargetHoldsAreTakenAsItsOwnRows) {
    // Group 2 takes the target's built-in group name, and 陈静 takes the target's Administrator
    // name.
    ASSERT_EQ(targetRun("UPDATE AIS_GLUserGroup SET FUserGroupName = N'一般用户组' WHERE FUserGroupID = 2; "
                        "UPDATE AIS_SysUsers SET FUser = N'Administrator' WHERE FUser = N'陈静'; "
                        "UPDATE AIS_SysUsers SET FZ8InterID = NULL"),
              QString());
    // Two merges are logged as warnings, so the phase returns 1 instead of 0.
    EXPECT_EQ(s.UpgradeUsers(), 1);
    EXPECT_EQ(target("SELECT FName FROM T_User GROUP BY FName HAVING COUNT(*) > 1"), QStringList());
    // Group 2 is the target's group 1; its users join it, Administrator too.
    EXPECT_EQ(mapped("Administrator"), "16394");
    EXPECT_EQ(groupsOf("Administrator"), (QStringList{"0", "1"}));
    EXPECT_EQ(groupsOf(QStringLiteral("王芳")), (QStringList{"0", "1"}));
    EXPECT_EQ(targetValue("SELECT FPrimaryGroup FROM T_User WHERE FName = N'王芳'"), "1");
    // Group 2 merges into target group 1 and frees id 11, so group 3 becomes 11.
    EXPECT_EQ(targetValue("SELECT FName FROM T_User WHERE FUserID = 11"), QStringLiteral("出纳组"));
    // Both warnings come before the success row. The user count is 4 even though one user was
    // merged.
    EXPECT_EQ(
        newLogRows(),
        (QStringList{
            QStringLiteral("警告\t用户资料\t目标账套已有用户组“一般用户组”，源账套的同名用户组及其用户并入该用户组。"),
            QStringLiteral("警告\t用户资料\t目标账套已有用户“Administrator”，源账套的同名用户并入该用户。"),
            QStringLiteral("成功\t用户资料\t用户组数目：4；用户数目：4")}));
}

// A source group named like one of the target's users becomes a group
// named apart, so the user's name still stands once.
TEST_F(BaseSysUsersTest, AGroupNamedLikeATargetUserIsNamedApart) {
    ASSERT_EQ(targetRun("UPDATE AIS_GLUserGroup SET FUserGroupName = N'Administrator' WHERE FUserGroupID = 2; "
                        "UPDATE AIS_SysUsers SET FZ8InterID = NULL"),
              QString());
    // A renamed group is not warned about, so the phase still returns 0.
    EXPECT_EQ(s.UpgradeUsers(), 0);
    EXPECT_EQ(target("SELECT FName FROM T_User GROUP BY FName HAVING COUNT(*) > 1"), QStringList());
    // Group 2 keeps id 11 and becomes its own primary group. Only its name changes.
    EXPECT_EQ(target("SELECT FUserID, FPrimaryGroup FROM T_User WHERE FName = N'Administrator_组别'"),
              QStringList{QStringLiteral("11\t11")});
    EXPECT_EQ(groupsOf(QStringLiteral("陈静")), (QStringList{"0", "11"}));
}

// A source user named like one of the target's groups is inserted under that
// name as before, and the operator is told.
TEST_F(BaseSysUsersTest, AUserNamedLikeATargetGroupIsTold) {
    ASSERT_EQ(targetRun("UPDATE AIS_SysUsers SET FUser = N'一般用户组' WHERE FUser = N'王芳'; "
                        "UPDATE AIS_SysUsers SET FZ8InterID = NULL"),
              QString());
    // The clash between the user name and the group name is logged as a warning, giving 1.
    EXPECT_EQ(s.UpgradeUsers(), 1);
    EXPECT_EQ(
        newLogRows(),
        (QStringList{QStringLiteral("警告\t用户资料\t目标账套已有用户组“一般用户组”，源账套的同名用户仍以该名称升级。"),
                     QStringLiteral("成功\t用户资料\t用户组数目：4；用户数目：4")}));
    // 王芳 was in source group 2, so the renamed user's primary group is target group 11.
    EXPECT_EQ(targetValue("SELECT FPrimaryGroup FROM T_User WHERE FUserID = " + mapped(QStringLiteral("一般用户组"))),
              "11");
}

TEST_F(BaseSysUsersTest, CurrenciesWithRatesOfTheCurrentPeriod) {
    // Rates are read for period 3. RMB is the base currency and is not given an id of 1000 or
    // more.
    EXPECT_EQ(s.UpgradeCurrency(3, "RMB"), 0);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("成功\t币种\t币种数目：3")});
    // GLRate.tsv period 3: USD 7.1071, HKD 0.912.
    EXPECT_EQ(target("SELECT FCurrencyID, FNumber, FExchangeRate FROM T_Currency WHERE FCurrencyID >= 1000 ORDER BY "
                     "FCurrencyID"),
              (QStringList{"1000\tHKD\t0.912", "1001\tUSD\t7.1071"}));
}

TEST_F(BaseSysUsersTest, BaseCurrencyMovesToOne) {
    // With USD as the base, USD takes id 1, and the former base RMB moves into the numbered range
    // after HKD. AIS_GLCy records each currency's new id in FZ8InterID.
    EXPECT_EQ(s.UpgradeCurrency(13, "USD"), 0);  // no rates for 13: rate 1
    EXPECT_EQ(target("SELECT FCurrencyID, FNumber, FExchangeRate FROM T_Currency ORDER BY FCurrencyID"),
              (QStringList{"0\t*\t1", "1\tUSD\t1", "1000\tHKD\t1", "1001\tRMB\t1"}));
    EXPECT_EQ(target("SELECT FCyID, FZ8InterID FROM AIS_GLCy ORDER BY FCyID"),
              (QStringList{"*\t0", "HKD\t1000", "RMB\t1001", "USD\t1"}));
}

TEST_F(BaseSysUsersTest, AFailedInsertKeepsTheBaseCurrencyWhereItIs) {
    // Taking id 1000 makes the insert of the first numbered currency fail.
    ASSERT_EQ(targetRun("INSERT INTO T_Currency (FCurrencyID, FNumber, FName) VALUES (1000, N'XXX', N'占用')"),
              QString());
    EXPECT_EQ(s.UpgradeCurrency(12, "USD"), 2);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("错误\t币种\t错误：（SQL语句执行错误）"))) << rows[0].toStdString();
    // On failure the base does not move: RMB stays at 1 and USD stays at 1001.
    EXPECT_EQ(targetValue("SELECT FNumber FROM T_Currency WHERE FCurrencyID = 1"), "RMB");
    EXPECT_EQ(targetValue("SELECT FCurrencyID FROM T_Currency WHERE FNumber = 'USD'"), "1001");
}

TEST_F(BaseSysUsersTest, IntelligentClosingDefaultsFollowTheAccountType) {
    struct Case {
        const char *accountType;  // nullptr: no AccountType row
        const char *recorded;
    } cases[] = {{"3", "3"}, {"0", "<none>"}, {nullptr, "<none>"}, {"4", "4"}};
    for (const Case &c : cases) {
        ASSERT_EQ(targetRun("DELETE FROM t_SystemProfile WHERE FKey IN ('AccountType', 'IntelTransferAccountType')"),
                  QString());
        if (c.accountType) {
            ASSERT_EQ(targetRun(QStringLiteral("INSERT INTO t_SystemProfile (FCategory, FKey, FValue) VALUES ('GL', "
                                               "'AccountType', '%1')")
                                    .arg(c.accountType)),
                      QString());
        }
        // errorText starts non-empty, so a successful call is shown to clear it.
        QString errorText = QStringLiteral("kept");
        EXPECT_TRUE(s.SetIntelTransferDefaults(errorText));
        EXPECT_EQ(errorText, "");
        EXPECT_EQ(targetValue("SELECT FValue FROM t_SystemProfile WHERE FKey = 'IntelTransferAccountType'"),
                  c.recorded);
    }
    // Without the procedure the call fails, returns false and puts the exception text into
    // errorText.
    ASSERT_EQ(targetRun("DROP PROCEDURE pr_InitIntelTransfer"), QString());
    QString errorText;
    EXPECT_FALSE(s.SetIntelTransferDefaults(errorText));
    EXPECT_TRUE(errorText.startsWith(QStringLiteral("设置默认智能结账参数时发生异常："))) << errorText.toStdString();
}

}  // namespace
