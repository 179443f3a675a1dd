/*
 * Reads measure units and adds items to T_Item. The lookups of one unit and of a unit list answer
 * a failed query with an empty result, not an error. InsertItem reports failure only through its
 * return value and errorText, exceptions included, and after inserting it reads the new item's
 * FItemID back by class and number.
 */
#include "upgrade/common/MeasureUnits.h"

#include <exception>

#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "foundation/clsDataInfo.h"
#include "upgrade/common/ValueConvert.h"

MeasureUnitInfo GetMeasureUnitInfo(clsDataInfo &dataInfo, const QString &connectString, int unitID) {
    MeasureUnitInfo info;
    const QString sql = SqlText(" SELECT FMeasureUnitID,FUnitGroupID, FNumber \r\n"
                                " FROM T_MeasureUnit \r\n"
                                " WHERE FMeasureUnitID = {FMeasureUnitID}")
                            .arg("FMeasureUnitID", unitID);
    QString error;
    auto rs = dataInfo.GetRs(connectString, sql, true, error);
    // A failed query and an unknown unit both return the default MeasureUnitInfo; the error text
    // is dropped, so a caller cannot tell the two apart.
    if (!rs || rs->Eof() || rs->BOF()) return info;
    info.unitID = rs->value(QStringLiteral("FMeasureUnitID")).toInt();
    info.unitGroupID = rs->value(QStringLiteral("FUnitGroupID")).toInt();
    info.number = rs->value(QStringLiteral("FNumber")).toString();
    return info;
}

// Zero-pads to a minimum of three digits: 7 gives "007" and 42 gives "042", while 1234 stays
// "1234" because the width is only a minimum.
QString MeasureUnitNumber(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

std::optional<ado::Recordset> GetMeasureUnitList(const QString &unitGroupName) {
    // Every unit, or the units of the named group only.
    const QString sql =
        SqlText(" SELECT T1.FMeasureUnitID, T1.FNumber, T1.FName, CASE WHEN T1.FMeasureUnitID = "
                "T2.FDefaultUnitID THEN 1 ELSE 0 END AS FIsDefault \r\n"
                " FROM T_MeasureUnit T1 \r\n"
                " INNER JOIN T_UnitGroup T2 ON T1.FUnitGroupID = T2.FUnitGroupID \r\n"
                " WHERE T1.FNumber <> '*' {group} ORDER BY T1.FNumber ")
            .raw("group", unitGroupName.isEmpty()
                              ? QString()
                              : SqlText(" AND T2.FName = {FName}\r\n").arg("FName", unitGroupName).str());
    // Always reads the target through a local clsDataInfo; a failed query gives no recordset and
    // its error text is discarded. An empty group name lists units of every group, units numbered
    // "*" are left out, and FIsDefault is 1 only for the unit its group names as default.
    clsDataInfo dataInfo;
    QString error;
    return dataInfo.GetRs(g_TargetConnectString, sql, true, error);
}

bool InsertItem(int itemClass, const QString &number, int parentID, int level, int detail, const QString &name,
                const QString &fullNumber, const QString &shortNumber, const QString &fullName, int &itemID,
                QString &errorText) {
    try {
        clsDataInfo dataInfo;
        // SqlEmptyIfNull writes null texts as empty strings, and the read-back below uses the same
        // rule for the number.
        const QString insert =
            SqlText(" INSERT INTO T_Item(FItemClassID, FNumber, FParentID, FLevel, FDetail, "
                    " FName, FFullNumber, FShortNumber, FFullName) \r\n"
                    " VALUES({FItemClassID}, {FNumber}, {FParentID}, {FLevel}, {FDetail}, {FName}, {FFullNumber}, "
                    "{FShortNumber}, {FFullName})")
                .arg("FItemClassID", itemClass)
                .arg("FNumber", SqlEmptyIfNull(number))
                .arg("FParentID", parentID)
                .arg("FLevel", level)
                .arg("FDetail", detail)
                .arg("FName", SqlEmptyIfNull(name))
                .arg("FFullNumber", SqlEmptyIfNull(fullNumber))
                .arg("FShortNumber", SqlEmptyIfNull(shortNumber))
                .arg("FFullName", SqlEmptyIfNull(fullName));
        if (!dataInfo.ExecuteSQL(g_TargetConnectString, insert, errorText)) return false;
        QString readError;
        // The id is read back by class and number, so if several rows share that pair, the first
        // one returned is taken.
        auto rs = dataInfo.GetRs(
            g_TargetConnectString,
            SqlText(" SELECT FItemID FROM T_Item WHERE FItemClassID = {FItemClassID} AND FNumber = {FNumber}")
                .arg("FItemClassID", itemClass)
                .arg("FNumber", SqlEmptyIfNull(number)),
            true, readError);
        if (!rs || rs->Eof()) {
            // A non-empty readError means the read itself failed; an empty readError with no row
            // means the inserted item could not be found.
            errorText = readError.isEmpty() ? QStringLiteral("找不到新增的核算项目：") + number : readError;
            return false;
        }
        int id = 0;
        if (!ToLong(rs->value(QStringLiteral("FItemID")), id)) {
            errorText = QStringLiteral("新增的核算项目（") + number + QStringLiteral("）的内码不是整数。");
            return false;
        }
        // itemID is written only on success and keeps its old value on every failure path.
        itemID = id;
        return true;
    } catch (const std::exception &e) {
        // No exception escapes this function; its description becomes errorText.
        errorText = ErrorDescription(e);
        return false;
    }
}
