// Users and groups, currencies (the base currency moved to identifier 1),
// and the intelligent-closing defaults of the target's own procedure.
#include <exception>

#include <QPair>
#include <QSet>

#include "foundation/ErrorText.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/IdentityMapping.h"
#include "upgrade/common/StepKit.h"

namespace {

// Builds one T_User insert, with the name repeated as the description and FAccessUUID 0. Groups go
// through it too: a group is a row whose primary group is its own id, inserted with authRight 4.
// Users get authRight 20 and their group as primary.
QString userInsert(int id, const QString &name, int group, int authRight) {
    return SqlText("INSERT INTO T_User (FUserID, FName, FPrimaryGroup, FDescription, FAuthRight, FAccessUUID) "
                   "VALUES ({FUserID}, {FName}, {FPrimaryGroup}, {FName}, {FAuthRight}, 0)")
        .arg("FUserID", id)
        .arg("FName", name)
        .arg("FPrimaryGroup", group)
        .arg("FAuthRight", authRight)
        .str();
}

QString membership(int user, int group) {
    return SqlText("INSERT INTO T_Group (FUserID, FGroupID) VALUES ({FUserID}, {FGroupID})")
        .arg("FUserID", user)
        .arg("FGroupID", group)
        .str();
}

// A row of T_User holding a name already: a group when it is its own
// primary group, else a user.
struct TargetUserRow {
    // -1 marks that no row matched, so found() tests id >= 0.
    int id = -1;
    bool group = false;
    bool found() const { return id >= 0; }
};

// The first row of the name the target holds, leaving out the users this
// step made: a staged user's twin (a name that differs only by case, width
// or trailing blanks) keeps its own user rather than merging into it.
TargetUserRow targetUserNamed(StepKit &kit, const QString &name, const QSet<int> &made = {}) {
    // Takes the first row the query returns whose id is not in made. With no ORDER BY, the
    // database decides which row comes first among several of one name. A failed query, or a name
    // held only by made users, yields a row that is not found. Example: made = {16500} and rows
    // 16500 and 3 both named "Ann" → id 3.
    TargetUserRow row;
    auto rs =
        kit.query(SqlText("SELECT FUserID, FPrimaryGroup FROM T_User WHERE FName = {FName}").arg("FName", name).str());
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const int id = record::requiredNumber(*rs, QStringLiteral("FUserID"));
        if (made.contains(id)) continue;
        row.id = id;
        // FPrimaryGroup falls back to -1 when it cannot be read, so such a row never counts as a
        // group.
        row.group = row.id == record::integer(*rs, QStringLiteral("FPrimaryGroup"), -1);
        break;
    }
    return row;
}

// A membership the target may hold already (a user taken as its own).
QString membershipOnce(int user, int group) {
    // Wrapped in IF NOT EXISTS because a user taken over from the target may already belong to
    // group 0 or to the target group.
    return SqlText("IF NOT EXISTS (SELECT 1 FROM T_Group WHERE FUserID = {FUserID} AND FGroupID = {FGroupID}) "
                   "INSERT INTO T_Group (FUserID, FGroupID) VALUES ({FUserID}, {FGroupID})")
        .arg("FUserID", user)
        .arg("FGroupID", group)
        .str();
}

// Where a source group beyond the two built-in ones goes in the target. A
// name never stands twice there: a group named like a source user, or like
// a user the target holds, is named "<name>_组别"; a target group of the
// name it then bears takes it in (existing), else it becomes a new group.
struct GroupInTarget {
    QString name;
    int existing = -1;  // the target group that takes it in, -1 for none
};

// Example: source group "Sales", with a source user also named "Sales", starts as "Sales_组别". If
// the target holds a non-group row of that name, it becomes "Sales_组别_组别" and is looked up again.
// If that lookup finds a group, existing takes its id. No made set is passed, so users inserted
// earlier in this step count as target users here.
GroupInTarget groupInTarget(StepKit &kit, const QString &sourceName, bool namedLikeASourceUser) {
    GroupInTarget group{sourceName};
    if (namedLikeASourceUser) group.name += QStringLiteral("_组别");
    TargetUserRow same = targetUserNamed(kit, group.name);
    if (same.found() && !same.group) {
        group.name += QStringLiteral("_组别");
        same = targetUserNamed(kit, group.name);
    }
    if (same.found() && same.group) group.existing = same.id;
    return group;
}

}  // namespace

// Walks the source groups in FUserGroupID order and, within each group, its users in FUser order.
// Each group gets one SQL batch (a possible new group row, then its users and memberships), run
// with a single execute. Name-to-id mappings are written only after their group's batch succeeds.
// Returns 0 when clean, 1 when anything was merged or a name clash was logged, and 2 on any read
// or batch failure. Errors from all groups are gathered before logging.
int clsBaseSys::UpgradeUsers(StepKit &kit) {
    const QString project = QStringLiteral("用户资料");
    // The LEFT JOIN on the name fills FUserName only when some source user is named like the
    // group; that flag makes groupInTarget suffix the group's name.
    auto groups =
        kit.query(QStringLiteral("SELECT DISTINCT T1.FUserGroupID, T1.FUserGroupName, ISNULL(T2.FUser, '') AS "
                                 "FUserName FROM AIS_GLUserGroup T1 LEFT JOIN AIS_SysUsers T2 ON "
                                 "T1.FUserGroupName = T2.FUser ORDER BY T1.FUserGroupID"));
    if (!groups) {
        WriteUpgradeLog(project, QStringLiteral("获取源账套用户资料时发生错误"), QString(), 2);
        return 2;
    }
    // AIS_SysUsers gets a FZ8InterID column, and mapping writes each source user's target id
    // against its FUser.
    AddInterIDColumn(kit.data(), kit.connectString(), QStringLiteral("AIS_SysUsers"), QStringLiteral("FZ8InterID"));
    NameWriteBack mapping(kit.data(), kit.connectString(), QStringLiteral("AIS_SysUsers"), QStringLiteral("FUser"));
    // New groups take ids 11, 12, ... through pre-increment, and new users take 16500, 16501, ....
    int groupCounter = 10;
    int nextUser = 16500;
    QSet<int> made;  // the users this step inserted
    int targetGroup = 0;
    int groupCount = 0, userCount = 0;
    bool warned = false;
    QString errors;
    for (; !groups->Eof(); groups->MoveNext()) {
        ++groupCount;
        const int sourceGroup = record::requiredNumber(*groups, QStringLiteral("FUserGroupID"));
        const QString sourceName = record::requiredText(*groups, QStringLiteral("FUserGroupName"));
        const bool namedLikeASourceUser = !record::requiredText(*groups, QStringLiteral("FUserName")).isEmpty();
        QStringList batch;
        // The two built-in groups swap: source 0 goes to target 1, and source 1 to target 0. Every
        // user joins target 0, so users of source group 1 end up with that single membership.
        if (sourceGroup == 0) {
            targetGroup = 1;
        } else if (sourceGroup == 1) {
            targetGroup = 0;
        } else if (sourceGroup > 1) {
            const GroupInTarget group = groupInTarget(kit, sourceName, namedLikeASourceUser);
            if (group.existing >= 0) {
                targetGroup = group.existing;
                WriteUpgradeLog(project,
                                QStringLiteral("目标账套已有用户组“") + group.name +
                                    QStringLiteral("”，源账套的同名用户组及其用户并入该用户组。"),
                                QString(), 1);
                warned = true;
            } else {
                targetGroup = ++groupCounter;
                batch << userInsert(targetGroup, group.name, targetGroup, 4);
            }
        }
        QString groupError;
        // Users' mappings wait for their group's batch to succeed.
        QList<QPair<QString, int>> mappings;
        auto users =
            kit.query(SqlText("SELECT FUser, FUID FROM AIS_SysUsers WHERE FUserGroupID = {FUserGroupID} ORDER BY FUser")
                          .arg("FUserGroupID", sourceGroup)
                          .str());
        // If the group's users cannot be read, no part of this group's batch runs, including a new
        // group row queued above.
        if (!users) {
            groupError = QStringLiteral("无法获取源账套用户资料，可能是数据库连接失败导致的问题。");
        } else {
            for (; !users->Eof(); users->MoveNext()) {
                ++userCount;
                const QString user = record::requiredText(*users, QStringLiteral("FUser"));
                // A source user with FUID 312 is never inserted. It maps straight to target user
                // 16394, outside the group's batch.
                if (record::requiredNumber(*users, QStringLiteral("FUID")) == 312) {
                    mapping.set(user, 16394, false);
                    continue;
                }
                const TargetUserRow same = targetUserNamed(kit, user, made);
                // A target group already bears this name. The user still falls through to the
                // insert below under that same name, and only a warning is logged.
                if (same.found() && same.group) {
                    // Inserted under its name all the same: a login named
                    // like a group is told, not renamed.
                    WriteUpgradeLog(project,
                                    QStringLiteral("目标账套已有用户组“") + user +
                                        QStringLiteral("”，源账套的同名用户仍以该名称升级。"),
                                    QString(), 1);
                    warned = true;
                } else if (same.found()) {
                    batch << membershipOnce(same.id, 0);
                    if (targetGroup != 0) batch << membershipOnce(same.id, targetGroup);
                    mappings.append({user, same.id});
                    WriteUpgradeLog(project,
                                    QStringLiteral("目标账套已有用户“") + user +
                                        QStringLiteral("”，源账套的同名用户并入该用户。"),
                                    QString(), 1);
                    warned = true;
                    continue;
                }
                // The id is marked made and nextUser advances before the batch runs, so a failed
                // group leaves a gap in the ids. Example: the first new user of source group 0
                // becomes 16500, with primary group 1 and memberships in groups 0 and 1.
                made.insert(nextUser);
                batch << userInsert(nextUser, user, targetGroup, 20) << membership(nextUser, 0);
                if (targetGroup != 0) batch << membership(nextUser, targetGroup);
                mappings.append({user, nextUser});
                ++nextUser;
            }
            if (!batch.isEmpty()) {
                const QString sql = batch.join(kCrLf);
                QString error;
                if (!kit.execute(sql, error)) groupError = QStringLiteral("（SQL语句执行错误）") + error + kCrLf + sql;
            }
            // Mappings of a failed group are dropped, so those source users keep no target id.
            if (groupError.isEmpty())
                for (const auto &userMapping : mappings) mapping.set(userMapping.first, userMapping.second, false);
        }
        if (!groupError.isEmpty()) errors += groupError + kCrLf;
    }
    if (errors.isEmpty()) {
        WriteUpgradeLog(project,
                        QStringLiteral("用户组数目：") + QString::number(groupCount) + QStringLiteral("；用户数目：") +
                            QString::number(userCount),
                        QString(), 0);
        return warned ? 1 : 0;
    }
    WriteUpgradeLog(project, QStringLiteral("错误：") + errors, QString(), 2);
    return 2;
}

// Inserts each source currency except "*" and RMB, with ids from 1000 and the begin rate of the
// current period (1 when there is none), and maps each code to its new id. When the base currency
// is not RMB, the base currency and currency 1 then swap ids in T_Currency and in the staged
// mapping. Returns 0 or 2, with insert failures gathered before logging.
int clsBaseSys::UpgradeCurrency(StepKit &kit) {
    const int currentPeriod = m_options.currentPeriod;
    const QString &baseCurrency = m_options.baseCurrency;
    auto rs = kit.query(SqlText("SELECT T1.FCyID, T1.FCyName, T1.FOper, ISNULL(T2.FBegRate, 1) AS FBegRate FROM "
                                "AIS_GLCy T1 LEFT JOIN AIS_GLRate T2 ON T1.FCyID = T2.FCyID AND T2.FPeriod = {FPeriod} "
                                "ORDER BY T1.FCyID")
                            .arg("FPeriod", currentPeriod)
                            .str());
    if (!rs) {
        WriteUpgradeLog(QStringLiteral("基础资料-币种"), QStringLiteral("获取源账套货币资料时发生错误"), QString(), 2);
        return 2;
    }
    DetailTable table(QStringLiteral("货币"), {QStringLiteral("货币代码"), QStringLiteral("货币名称")});
    const QString staged = QStringLiteral("AIS_GLCy");
    const QString key = QStringLiteral("FCyID");
    AddInterIDColumn(kit.data(), kit.connectString(), staged, QStringLiteral("FZ8InterID"));
    NameWriteBack mapping(kit.data(), kit.connectString(), staged, key);
    // Preset before the loop: "*" maps to 0 and RMB to 1, and neither is inserted. RMB is still
    // counted and listed.
    mapping.set(QStringLiteral("*"), 0, false);
    mapping.set(QStringLiteral("RMB"), 1, false);

    int nextID = 1000, baseID = 1, count = 0;
    QString errors;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = record::requiredText(*rs, QStringLiteral("FCyID"));
        if (code == QStringLiteral("*")) continue;
        ++count;
        const QString name = record::requiredText(*rs, QStringLiteral("FCyName"));
        if (code == QStringLiteral("RMB")) {
            table.add({code, name});
            continue;
        }
        const QString insert =
            SqlText("INSERT INTO T_Currency (FCurrencyID, FNumber, FName, FOperator, FExchangeRate) VALUES "
                    "({FCurrencyID}, {FNumber}, {FName}, {FOperator}, {FExchangeRate})")
                .arg("FCurrencyID", nextID)
                .arg("FNumber", code)
                .arg("FName", name)
                .text("FOperator", record::requiredText(*rs, QStringLiteral("FOper")))
                .arg("FExchangeRate", rs->value(QStringLiteral("FBegRate")).toDouble())
                .str();
        QString error;
        if (kit.execute(insert, error)) {
            mapping.set(code, nextID, false);
            table.add({code, name});
        } else {
            errors += QStringLiteral("（SQL语句执行错误）") + kCrLf + insert + kCrLf + error + kCrLf;
        }
        // Set even when this insert failed, but any failure leaves errors non-empty, which skips
        // the swap.
        if (code == baseCurrency) baseID = nextID;
        ++nextID;
    }
    // The swap parks a row at the free id -1. The staged update to FZ8InterID = baseID must run
    // before the base code is set to 1; otherwise both rows would end up with baseID. Example:
    // base "USD" inserted as 1003 gives 1003→-1, 1→1003, -1→1. Then rows mapped to 1 move to 1003,
    // and USD's row moves to 1.
    if (errors.isEmpty() && baseID != 1) {
        // The base currency and RMB swap identifiers: the base currency is 1.
        const QString move =
            SqlText(SqlBatch(R"sql(UPDATE T_Currency SET FCurrencyID = -1 WHERE FCurrencyID = {FCurrencyID}
UPDATE T_Currency SET FCurrencyID = {FCurrencyID} WHERE FCurrencyID = 1
UPDATE T_Currency SET FCurrencyID = 1 WHERE FCurrencyID = -1
UPDATE AIS_GLCy SET FZ8InterID = {FCurrencyID} WHERE FZ8InterID = 1
UPDATE AIS_GLCy SET FZ8InterID = 1 WHERE FCyID = {FCyID})sql"))
                .arg("FCurrencyID", baseID)
                .arg("FCyID", baseCurrency)
                .str();
        QString error;
        if (!kit.execute(move, error)) errors = QStringLiteral("设置本位币时发生错误:") + error;
    }
    if (errors.isEmpty()) {
        WriteUpgradeLog(QStringLiteral("币种"), QStringLiteral("币种数目：") + QString::number(count),
                        QStringLiteral("详细日志"), 0, table.packed());
        return 0;
    }
    WriteUpgradeLog(QStringLiteral("币种"), QStringLiteral("错误：") + errors, QString(), 2);
    return 2;
}

// Runs pr_InitIntelTransfer only when the GL AccountType profile value exists and lies between 1
// and 4. Otherwise the batch does nothing and still counts as success. errorText is empty on
// success; on failure it holds the database message or the exception's description.
bool clsBaseSys::SetIntelTransferDefaults(StepKit &kit, QString &errorText) {
    errorText.clear();
    QString error;
    try {
        const QString sql = SqlBatch(
            R"sql(DECLARE @AccountType INT
IF EXISTS (SELECT 1 FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'AccountType')
BEGIN
    SELECT @AccountType = FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'AccountType'
    IF @AccountType BETWEEN 1 AND 4 EXEC pr_InitIntelTransfer @AccountType
END)sql");
        if (kit.execute(sql, error)) return true;
    } catch (const std::exception &e) {
        error = ErrorDescription(e);
    }
    errorText = QStringLiteral("设置默认智能结账参数时发生异常：") + error;
    return false;
}

int clsBaseSys::UpgradeIntelTransferDefaults(StepKit &kit) {
    QString errorText;
    if (SetIntelTransferDefaults(kit, errorText)) return 0;
    WriteUpgradeLog(QStringLiteral("智能结账参数"), errorText, QString(), 2);
    return 2;
}
