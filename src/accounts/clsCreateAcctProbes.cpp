// The probes of the server and of the road by which it reads the source.
#include <exception>

#include "accounts/CXRAc.h"
#include "foundation/ErrorText.h"
#include "foundation/SqlText.h"
#include "accounts/clsCreateAcct.h"
#include "foundation/Messages.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "foundation/Globals.h"

namespace {

// The source is first read through Jet. ProbeSourceProvider falls back to ACE only when Jet fails,
// and keeps whichever provider answered in m_Provider.
const QString kJet = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
const QString kAce = QStringLiteral("Microsoft.ACE.OLEDB.12.0");
// The server's error for a provider it does not have.
constexpr int kProviderMissing = 7403;

// Each call asks for a new server admin and takes its connect string. When none is given, the
// string is empty.
QString serverConnectString() {
    auto admin = ServerAdmin();
    return admin ? admin->g_ConnectString : QString();
}

// The probes below look for version years with a blank on each side (" 2008 "), so a year inside a
// longer number does not match.
QString versionText(ado::Connection &connection) {
    return connection.Execute(QStringLiteral("select @@Version")).Fields(0).Value.toString();
}

}  // namespace

// "C:\data\a.mdb" gives "C:\data\system.mda" and "/srv/x/a.mdb" gives "/srv/x/system.mda". A bare
// name has no separator, so slash is -1 and left(0) leaves just "system.mda".
QString clsCreateAcct::WorkgroupFile(const QString &source) {
    // A local path's folder ends at its last "/" (a folder name may hold
    // "\"); a Windows-form path's at its last "\".
    const QChar separator = source.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    const int slash = source.lastIndexOf(separator);
    return source.left(slash + 1) + QStringLiteral("system.mda");
}

QString clsCreateAcct::DamagedFileMessage(const QString &table, const QString &file) {
    return QStringLiteral("源账套文件已损坏，无法读取表") + table + QStringLiteral("。文件：") + file;
}

bool clsCreateAcct::SaysSourceDamaged(const QString &serverText) {
    return serverText.contains(QStringLiteral("已损坏或不完整"));
}

QString clsCreateAcct::ReadErrorMessage(const QString &table, const QString &file, const QString &cause) {
    return QStringLiteral("读取源账套文件时出错（") + cause + QStringLiteral("）") +
           (table.isEmpty() ? QString() : QStringLiteral("，无法读取表") + table) + QStringLiteral("。文件：") + file +
           kCrLf + QStringLiteral("源账套文件本身可能完好，请检查磁盘、网络连接或文件的访问权限后重试。");
}

// For example, "不能打开文件 'D:\a.mdb'。" gives "D:\a.mdb". An empty quote (end == from) or an unclosed
// one moves on to the next opening, then to fallback.
QString clsCreateAcct::FileNamedIn(const QString &serverText, const QString &fallback) {
    for (const QString &opening : {QStringLiteral("不能打开文件 '"), QStringLiteral("读取文件 '")}) {
        const qsizetype start = serverText.indexOf(opening);
        if (start < 0) continue;
        const qsizetype from = start + opening.size();
        const qsizetype end = serverText.indexOf(QStringLiteral("'"), from);
        if (end > from) return serverText.mid(from, end - from);
    }
    return fallback;
}

// Either phrase means the system refused the open or the read. The file itself may still be sound.
bool clsCreateAcct::SaysSourceReadFailed(const QString &serverText) {
    return serverText.contains(QStringLiteral("时出现磁盘或网络错误")) ||
           serverText.contains(QStringLiteral("不能打开文件 '"));
}

// "a;b" becomes "\"a;b\"" and x"y becomes "\"x\"\"y\"". A single quote also forces quoting but is
// left as it is; SourceRowsets quotes it for the statement.
QString clsCreateAcct::ConnectionValue(const QString &value) {
    // The provider splits its text at ";" and trims blanks; a value holding
    // either, or a quote, goes in double quotes with its own doubled.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) &&
                       !value.contains(QLatin1Char('\'')) && value.trimmed() == value;
    if (plain) return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString clsCreateAcct::SourceConnection(const QString &provider, const QString &source) {
    return QStringLiteral("Provider=") + provider + QStringLiteral(";Password=tqlarnvezmbhko;User ID=morningstar;") +
           QStringLiteral("Data Source=") + ConnectionValue(source) + QStringLiteral(";Persist Security Info=True;") +
           QStringLiteral("Jet OLEDB:System database=") + ConnectionValue(WorkgroupFile(source));
}

// The result prefixes a table as "<result>...GLpref". The connection is built unquoted and SqlText
// quotes it as text.
QString clsCreateAcct::SourceRowsets(const QString &provider, const QString &source) {
    return SqlText("OpenDataSource( {provider},{connection})")
        .text("provider", provider)
        .text("connection", SourceConnection(provider, source))
        .str();
}

// 'Ad Hoc Distributed Queries' is an advanced option, so advanced options are shown and
// reconfigured first. A failure of a non-std type returns false and leaves reason untouched.
bool clsCreateAcct::EnableAdHocQueries(QString &reason) {
    try {
        ado::Connection connection;
        connection.Open(serverConnectString());
        connection.Execute(QStringLiteral("exec sp_configure 'show advanced options',1 \r\nreconfigure\r\n"
                                          "exec sp_configure 'Ad Hoc Distributed Queries',1\r\nreconfigure\r\n"));
        connection.Close();
        return true;
    } catch (const std::exception &e) {
        reason = ErrorDescription(e);
    } catch (...) {}
    return false;
}

// The probe statement reads one value from GLpref. A non-raising GetRs counts as success even if
// it filled error.
bool clsCreateAcct::ProbeSourceProvider() {
    m_Provider = kJet;
    if (!m_DataInfo) m_DataInfo.emplace();
    QString probe = SqlText("SELECT 1 FROM {source}...GLpref").raw("source", SourceRowsets(kJet, m_Source));
    QString error;
    std::exception_ptr jetFailure;
    try {
        m_DataInfo->GetRs(serverConnectString(), probe, true, error);
        return true;
    } catch (...) {
        jetFailure = std::current_exception();
    }
    // The same statement with only the provider name swapped.
    probe.replace(kJet, kAce);
    m_Provider = kAce;
    try {
        m_DataInfo->GetRs(serverConnectString(), probe, true, error);
    } catch (const ado::AdoError &e) {
        // A server without ACE says no more than that: Jet's own failure
        // (a read the system failed, a damaged table) is the one to tell.
        if (e.number() != kProviderMissing) throw;
        // Jet's failure is rethrown with m_Provider back at Jet. Any other ACE error propagates
        // while m_Provider stays ACE.
        m_Provider = kJet;
        std::rethrow_exception(jetFailure);
    }
    return true;
}

// Ad hoc queries are enabled on every version but 2000 as a side effect. The result is true only
// for a 2008 or 2012 x64 server; any error is shown and gives false.
bool clsCreateAcct::ProbeServerUsesAce(const QString &connectString) {
    try {
        ado::Connection connection;
        connection.Open(connectString);
        // Zero lifts the command time limit, so the configuration statements are not cut off.
        connection.CommandTimeout = 0;
        const QString version = versionText(connection);
        if (!version.contains(QStringLiteral(" 2000 ")))
            connection.Execute(SqlBatch(R"sql(exec sp_configure 'show advanced options', 1;
RECONFIGURE;
exec sp_configure 'Ad Hoc Distributed Queries', 1;
RECONFIGURE;
)sql"));
        return (version.contains(QStringLiteral(" 2008 ")) || version.contains(QStringLiteral(" 2012 "))) &&
               version.contains(QStringLiteral("(X64)"));
    } catch (const ado::AdoError &e) {
        ShowMessage(e.description() + connectString, 16, kMessageTitle);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromLocal8Bit(e.what()) + connectString, 16, kMessageTitle);
    }
    return false;
}

// A true result makes restoreBaseSet restore SQLDBBack_2008.dbb rather than SQLDBBack.dbb. An
// error is shown and falls back to false, which picks the older file.
bool clsCreateAcct::ProbeServerIs2008Family(const QString &connectString) {
    try {
        ado::Connection connection;
        connection.Open(connectString);
        connection.CommandTimeout = 0;
        const QString version = versionText(connection);
        return version.contains(QStringLiteral(" 2008 ")) || version.contains(QStringLiteral(" 2012 ")) ||
               version.contains(QStringLiteral(" 2014 "));
    } catch (const ado::AdoError &e) {
        ShowMessage(e.description() + connectString, 16, kMessageTitle);
    } catch (const std::exception &e) {
        ShowMessage(QString::fromLocal8Bit(e.what()) + connectString, 16, kMessageTitle);
    }
    return false;
}
