/*
 * Defines each wizard hook and gives it its default before anything can call it: the constant in
 * the anonymous namespace runs ResetToDefaults while this file is statically initialised. The
 * hooks are defined earlier in the same file, so they are already constructed when it assigns
 * them. ConnectWizardServices or a test later overwrites them, and ResetToDefaults restores the
 * defaults.
 */
#include "wizard/WizardHooks.h"

#include "foundation/Globals.h"

namespace WizardHooks {

std::function<void()> InitUpgradeLog;
std::function<void(const QString &, const QString &, const QString &, int)> WriteUpgradeLog;
std::function<QString(const QString &)> WriteHtmlReport;
std::function<void(const QString &, const QString &)> OpenReport;
std::function<QString()> CheckReportPath;
std::function<QString()> UpgradeReportPath;
std::function<QString(QString &, QString &)> GetServerConnectionTemplate;
std::function<bool(const QString &)> ExistAcct;
std::function<bool(const QString &)> DeleteAcct;
std::function<QString(const QString &)> GetConnectString;
std::function<std::optional<QList<RegisteredAccount>>()> PurgeAndListAccounts;
std::function<QStringList()> ListServerDatabases;

void ResetToDefaults() {
    InitUpgradeLog = [] {};
    WriteUpgradeLog = [](const QString &, const QString &, const QString &, int) {};
    WriteHtmlReport = [](const QString &) { return QString(); };
    OpenReport = [](const QString &, const QString &) {};
    CheckReportPath = [] { return QString(); };
    UpgradeReportPath = [] { return QString(); };
    GetServerConnectionTemplate = [](QString &, QString &) { return QString(); };
    ExistAcct = [](const QString &) { return false; };
    DeleteAcct = [](const QString &) { return false; };
    GetConnectString = [](const QString &acctNum) {
        // Works on a copy because QString::replace changes its string in place, so the global
        // template stays intact; every "[AcctNo]" in the copy becomes acctNum.
        return QString(g_ConnectStringTemplate).replace(QStringLiteral("[AcctNo]"), acctNum);
    };
    PurgeAndListAccounts = []() -> std::optional<QList<RegisteredAccount>> { return std::nullopt; };
    ListServerDatabases = [] { return QStringList(); };
}

namespace {
// The comma expression runs ResetToDefaults once for its side effect, and the true only gives the
// constant a value.
const bool initialised = (ResetToDefaults(), true);
}  // namespace

}  // namespace WizardHooks
