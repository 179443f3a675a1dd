/*
 * Connects every WizardHooks entry to the real services: each lambda forwards to the matching
 * foundation function and adapts its result where the types differ. Recordsets become a
 * RegisteredAccount list or a list of database names. It also registers the server-component
 * factory and the upgrade-log sink, which passes each line to ShowUpgradeLogLine. It then installs
 * the server administration. The three account hooks look up ServerAdmin() on every call rather
 * than once, so they use whichever component is current and treat a missing one as no account.
 * Call it once at start-up, before the wizard runs.
 */
#include "wizard/WizardServices.h"

#include "accounts/CXRAc.h"
#include "accounts/ServerDrives.h"
#include "foundation/AccountList.h"
#include "foundation/Globals.h"
#include "foundation/HtmlReport.h"
#include "foundation/ServerComponent.h"
#include "foundation/ServerConfig.h"
#include "foundation/UpgradeLog.h"
#include "foundation/clsDataInfo.h"
#include "platform/PnwError.h"
#include "wizard/WizardHooks.h"
#include "wizard/frmMain.h"

void ConnectWizardServices() {
    WizardHooks::InitUpgradeLog = [] { ::InitUpgradeLog(); };
    WizardHooks::WriteUpgradeLog = [](const QString &project, const QString &description, const QString &detail,
                                      int status) { ::WriteUpgradeLog(project, description, detail, status); };
    WizardHooks::WriteHtmlReport = [](const QString &title) {
        QString cause;
        // The foundation writer fills cause only on failure, so success returns the empty string
        // that callers read as written whole.
        if (::WriteHtmlReport(title, &cause)) return QString();
        // No page offers a report that is not there.
        (g_WizardStep == 2 ? g_CheckReportPath : g_UpgradeReportPath).clear();
        return cause;
    };
    WizardHooks::OpenReport = [](const QString &path, const QString &anchor) { ::OpenReport(path, anchor); };
    WizardHooks::CheckReportPath = [] { return g_CheckReportPath; };
    WizardHooks::UpgradeReportPath = [] { return g_UpgradeReportPath; };
    WizardHooks::GetServerConnectionTemplate = [](QString &user, QString &password) {
        return ::GetServerConnectionTemplate(user, password);
    };
    WizardHooks::PurgeAndListAccounts = []() -> std::optional<QList<RegisteredAccount>> {
        std::optional<ado::Recordset> rs = ::PurgeAndListAccounts();
        if (!rs) return std::nullopt;
        QList<RegisteredAccount> accounts;
        // An empty recordset gives an empty list, which is still a value; std::nullopt means only
        // that no recordset came back.
        if (rs->RecordCount() > 0) {
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                accounts.append({rs->value(QStringLiteral("FAcctNumber")).toString(),
                                 rs->value(QStringLiteral("FAcctName")).toString()});
        }
        return accounts;
    };
    WizardHooks::ListServerDatabases = [] {
        QStringList names;
        QString err;
        clsDataInfo data;
        // Names are read from master..sysdatabases through the account-control connection; err
        // receives the reason when no recordset comes back.
        std::optional<ado::Recordset> rs =
            data.GetRs(g_AcctCtlConnectString, QStringLiteral("select name from master..sysdatabases"), true, err);
        // Without the list no number can be confirmed free: refuse, never pass.
        if (!rs)
            throw PnwError(-1, QStringLiteral("ctlSetting.ValidateSettings"),
                           QStringLiteral("不能读取服务器的数据库列表。") + err);
        if (rs->RecordCount() > 0)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                names.append(rs->value(QStringLiteral("name")).toString());
        return names;
    };
    // The drives and folders of the server; the administration class takes
    // its place once it registers its own factory.
    SetServerComponentFactory([] { return std::make_shared<ServerDrives>(); });
    // Each logged line reaches the page of the current step, and is dropped while no main window
    // exists.
    SetUpgradeLogSink([](const UpgradeLogLine &line) { ShowUpgradeLogLine(line); });
    // The account set of a run lives on the server component.
    InstallServerAdministration();
    // No server component reads as no account set, and the same holds in DeleteAcct.
    WizardHooks::ExistAcct = [](const QString &acctNum) {
        auto server = ServerAdmin();
        return server && server->ExistAcct(acctNum);
    };
    WizardHooks::DeleteAcct = [](const QString &acctNum) {
        auto server = ServerAdmin();
        return server && server->DeleteAcct(acctNum);
    };
    WizardHooks::GetConnectString = [](const QString &acctNum) {
        auto server = ServerAdmin();
        // The second argument is passed empty.
        return server ? server->GetConnectString(acctNum, QString()) : QString();
    };
}
