// The account registry members of clsDataInfo: registration of a new
// account set, the database types and the profile values of an account set.
#include <QDateTime>

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "foundation/VersionText.h"
#include "foundation/clsDataInfo.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "platform/PnwReg.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Connection.h"

namespace {

// Single quotes inside the text are doubled and the result is wrapped in quotes, so it's becomes
// 'it''s'.
QString quoted(const QString &text) {
    QString t = text;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The creation time as the regional date and time text; "" stays "".
QString createTimeText(const QString &sCreateTime) {
    if (sCreateTime.isEmpty()) return QString();
    // The forms are tried in order and the first valid parse wins; one-digit month, day or hour
    // forms only match the slash patterns or the "H:mm:ss" dash pattern listed.
    for (const char *format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-MM-dd", "yyyy/M/d H:mm:ss", "yyyy/M/d"}) {
        const QDateTime moment = QDateTime::fromString(sCreateTime, QLatin1String(format));
        if (moment.isValid()) return PnwConvert::ToText(moment);
    }
    // A non-empty text matching none of the forms aborts the registration before anything is
    // inserted.
    throw PnwError(13, QStringLiteral("clsDataInfo.AddAccount"), QStringLiteral("类型不匹配"));
}

// The server's product-instance identifier that registrations carry from
// version "14.1" on; "" when the installation names none.
QString serverProductId() {
    // The value is read from the machine registry, with "" as the default when it is absent.
    return PnwReg().GetKeyValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Microsoft SQL Server"),
                                QStringLiteral("ProductID"), QString());
}

}  // namespace

std::function<void(const QString &)> &clsDataInfo::cacheService() {
    // One function-local slot is shared by every caller; it stays empty until someone assigns a
    // callback.
    static std::function<void(const QString &)> service;
    return service;
}

void clsDataInfo::RefreshAccountCache() {
    try {
        // The callback gets the category "AcctInfo"; whatever it throws is swallowed.
        if (cacheService()) cacheService()(QStringLiteral("AcctInfo"));
    } catch (...) {
        // The cache refills itself; a registration never fails for it.
    }
}

int clsDataInfo::AddAccount(const QString &sDsn, QString AcctNum, QString AcctName, QString ConnectString, int lNode,
                            int lDBType, QString sServer, QString sSysUser, QString sSysPwd, QString sDBName,
                            QString sVersion, QString sCompany, QString sDescription, QString sCreator,
                            QString sCreateTime, QString sFConnectString) {
    (void)sFConnectString;
    ado::Connection connection;
    connection.CursorLocation = ado::adUseClient;
    // A connection failure raises here, before any value is prepared.
    connection.Open(sDsn);
    // Neither the connection string nor the password is kept in the registry.
    ConnectString.clear();
    sSysPwd.clear();
    const QString createTime = createTimeText(sCreateTime);
    // The FPID column and its value are appended under the same flag, so the column list and the
    // value list always have the same length.
    const bool withPid = VersionAtLeast(g_InstalledVersion, QStringLiteral("14.1"));

    QString sql =
        QStringLiteral("INSERT INTO t_ad_xraccount_gl(FAcctNumber,FAcctName,FConnectString,FNodeID,FDBType, \r\n"
                       " FServer,FSysUser,FSysPwd,FDBName,FVersion,FLevel,FCompanyName,FDescription,FCreator, \r\n"
                       " FCreateTime");
    if (withPid) sql += QStringLiteral(", FPID");
    sql += QStringLiteral(") \r\n VALUES(");
    // Values follow the column order above; numbers go in unquoted and FLevel is always 1.
    QStringList values{quoted(AcctNum),          quoted(AcctName), quoted(ConnectString), QString::number(lNode),
                       QString::number(lDBType), quoted(sServer),  quoted(sSysUser),      quoted(sSysPwd),
                       quoted(sDBName),          quoted(sVersion), QStringLiteral("1"),   quoted(sCompany),
                       quoted(sDescription),     quoted(sCreator), quoted(createTime)};
    if (withPid) values.append(quoted(serverProductId()));
    sql += values.join(QLatin1Char(',')) + QLatin1Char(')');
    connection.Execute(sql);

    // The maximum is read on the same connection right after the insert.
    ado::Recordset rs = connection.Execute(QStringLiteral("Select MAX(FNodeID) from t_ad_xraccount_gl"));
    const int node = rs.Fields(0).Value.toInt();
    // The cache is only refreshed once both statements succeed; any earlier failure propagates
    // before this call.
    RefreshAccountCache();
    return node;
}

std::optional<ado::Recordset> clsDataInfo::GetAd_DBtypeInfo(const QString &sDsn) {
    try {
        QString ignored;
        return GetRs(sDsn, QStringLiteral(" Select * From t_ad_dbtype Where FTypeID=1"), true, ignored);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString clsDataInfo::GetSysProfileValue(const QString &sDsn, const QString &strCategory, const QString &strKey) {
    try {
        QString ignored;
        std::optional<ado::Recordset> rs =
            GetRs(sDsn,
                  SqlText("select * from t_Systemprofile where FKey = {key} and FCategory = {category}")
                      .text("key", SqlEmptyIfNull(strKey))
                      .text("category", SqlEmptyIfNull(strCategory)),
                  true, ignored);
        // A missing recordset, one that is not open, or one with no rows all give "".
        if (!rs || rs->State() != ado::adStateOpen || rs->RecordCount() == 0) return QString();
        return PnwConvert::ToText(rs->value(QStringLiteral("FValue")));
    } catch (const std::exception &) {
        return QString();
    }
}

QVariant clsDataInfo::firstValue(const QString &sDsn, const QString &sql) {
    QString ignored;
    std::optional<ado::Recordset> rs = GetRs(sDsn, sql, true, ignored);
    // Only the first field of the first row is used; a 7303 result, a closed recordset or no rows
    // give a Null QVariant.
    if (!rs || rs->State() != ado::adStateOpen || rs->RecordCount() == 0) return QVariant();
    return rs->Fields(0).Value;
}

// A Null first value converts to 0, so an empty result counts as zero rows; failures raised by
// GetRs pass through to the caller.
qint64 clsDataInfo::countOf(const QString &sDsn, const QString &sql) { return firstValue(sDsn, sql).toLongLong(); }
