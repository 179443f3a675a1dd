#include "accounts/clsCreateAcct.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "accounts/AISINFO.h"
#include "accounts/CXRAc.h"
#include "foundation/SqlText.h"
#include "foundation/ErrorText.h"
#include "foundation/AccountList.h"
#include "foundation/CProfile.h"
#include "foundation/Messages.h"
#include "foundation/Progress.h"
#include "foundation/ServerConfig.h"
#include "foundation/SystemCause.h"
#include "foundation/TextLog.h"
#include "foundation/UpgradeLog.h"
#include "foundation/VersionText.h"
#include "foundation/WaitCursor.h"
#include "platform/PlatformClock.h"
#include "platform/PnwError.h"
#include "platform/ado/AdoError.h"
#include "platform/dao/DaoError.h"
#include "foundation/Globals.h"

namespace {

const QString kProject = QStringLiteral("创建目标账套");

// A "fail with" of the driver: the failure text, and no error of its own.
struct CreationFailure {
    QString text;
};

QVariant column(const ado::Recordset &rs, const char *name) { return rs.value(QLatin1String(name)); }
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }
QString textOrEmpty(const QVariant &v) { return isNull(v) ? QString() : v.toString(); }

// The name of an option of the new set as the log gives it.
QString profileFieldName(const QString &key) {
    if (key == QLatin1String("CompanyName")) return QStringLiteral("公司名称");
    if (key == QLatin1String("CompanyPhone")) return QStringLiteral("公司电话");
    if (key == QLatin1String("CompanyAddress")) return QStringLiteral("公司地址");
    return key;
}

// Text comparison, character by character, case-sensitive.
bool textBelow(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; }

}  // namespace

int clsCreateAcct::CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    (void)PoBar, (void)LblObject, (void)SQLConnectString;
    return StepDone;
}

int clsCreateAcct::UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    (void)SQLConnectString;
    m_DataInfo.emplace();
    m_DBTypes = PnwList();
    m_AcctTypes = PnwList();
    return CreateTargetAccount(PoBar, LblObject) ? StepDone : StepFailed;
}

// One creation of the target set, step by step as the operator sees its
// phases. A step that fails raises (fail() for the creation's own
// failures); a step that returns false has stopped the creation on the
// operator's cancel or with its own report.
class TargetAccountCreation {
public:
    TargetAccountCreation(clsCreateAcct &owner, ProgressBar *bar, QLabel *label)
        : m_owner(owner), m_bar(bar), m_label(label) {}

    bool run() {
        QString errorDescription;
        try {
            takeSettings();
            checkInstallation();
            connectServer();
            readSourceOptions();
            if (!restoreBaseSet()) return false;
            return writeTargetSet();
        } catch (const CreationFailure &) {
            errorDescription.clear();
        } catch (const std::exception &e) {
            errorDescription = ErrorDescription(e);
        }
        reportFailure(errorDescription);
        return false;
    }

private:
    [[noreturn]] void fail(const QString &text) {
        m_failureText = text;
        throw CreationFailure{text};
    }

    void takeSettings() {
        InitProgress(m_bar, 100, true);
        if (g_UpgradeSettings.Count() < 1) fail(QStringLiteral("未取到升级设置数据，请检查升级设置是否正确。"));
        m_settings = g_UpgradeSettings.DictionaryItem(1);
        m_owner.m_Source = m_settings.Item(QStringLiteral("Source")).toString();
        // A source the system will not let us read is told with its cause
        // before anything is created; a missing one the probe tells.
        int readError = 0;
        m_owner.m_SourceIdentity = SourceIdentity::Of(m_owner.m_Source, &readError);
        if (readError != 0 && readError != ENOENT)
            fail(clsCreateAcct::ReadErrorMessage(QString(), m_owner.m_Source, SystemCause(readError)));

        // The server reads the source through its workgroup file beside it.
        const QString workgroup = clsCreateAcct::WorkgroupFile(m_owner.m_Source);
        if (!QFileInfo::exists(workgroup)) {
            const QString shipped = GetProductInstallPath() + QStringLiteral("/Advance/system_VEQ75.mda");
            if (!QFile::copy(shipped, workgroup))
                fail(QStringLiteral("无法把工作组文件") + shipped + QStringLiteral("复制为") + workgroup +
                     QStringLiteral("，源账套所在的文件夹可能是只读的。请把源账套复制到可以写入的文件夹后重试。"));
        }
    }

    // The server's version, its database types and the account types.
    void checkInstallation() {
        m_phase = QStringLiteral("检查数据库和VEQ版本信息");
        if (textBelow(g_InstalledVersion, g_MinServerVersion))
            fail(QStringLiteral("你当前的专业版版本低于") + g_MinServerVersion + QStringLiteral("，请升级到") +
                 g_MinServerVersion + QStringLiteral("或以上版本后再升级。"));

        m_owner.m_AcctTypeIndex = PnwDictionary();
        m_owner.p_InstallType = PnwDictionary();
        m_owner.p_InstallType.setItem(QStringLiteral("1"), QStringLiteral("AcctType_Common"));
        {
            std::optional<ado::Recordset> types = m_owner.m_DataInfo->GetAd_DBtypeInfo(g_AcctCtlConnectString);
            if (!types) fail(QStringLiteral("无法读取账套管理数据库的数据库类型。"));
            m_owner.m_DBTypes.Clear();
            for (; !types->Eof(); types->MoveNext()) {
                m_owner.m_DBTypes.Add(types->value(QStringLiteral("FName")).toString() + QLatin1Char(' ') +
                                      types->value(QStringLiteral("FVersion")).toString());
                m_owner.m_DBTypes.Add(types->value(QStringLiteral("FTypeID")));
            }
        }

        // Without an account type the new set cannot be registered.
        if (!m_owner.ReadAccountTypes())
            fail(QStringLiteral("无法读取可供使用的账套类型，请检查") + GetProductCommonPath() +
                 QStringLiteral("SqlSrv/CreateDB.lst是否存在！"));
    }

    // The login, a number no database has yet, and the ad hoc queries the
    // source is read through.
    void connectServer() {
        m_acctNum = m_settings.Item(QStringLiteral("AcctNum")).toString();
        m_acctName = m_settings.Item(QStringLiteral("AcctName")).toString();
        m_dbDir = m_settings.Item(QStringLiteral("DBDir")).toString();
        m_server = ServerAdmin();
        if (!m_server) fail(QStringLiteral("无法创建数据库服务器管理组件。"));
        m_serverName = m_server->GetDomainName().toUpper();
        g_NewAcctConnectString = g_ConnectStringTemplate;
        g_NewAcctConnectString.replace(QStringLiteral("[AcctNo]"), m_acctNum, Qt::CaseSensitive);

        if (!m_server->CheckRight(g_ServerUser, g_ServerPassword, m_serverName, false)) {
            const QString message = m_server->strMsg.trimmed();
            if (!message.isEmpty()) ShowMessage(m_server->strMsg, 16, kMessageTitle);
            // Nothing can be done on the server without the login.
            fail(message.isEmpty() ? QStringLiteral("登录数据库服务器失败。") : message);
        }

        // A database of that name, registered or not, is never overwritten.
        {
            QString error;
            std::optional<ado::Recordset> rs =
                m_owner.m_DataInfo->GetRs(m_server->g_ConnectString,
                                          SqlText("select name from master.dbo.sysdatabases where name={name}")
                                              .text("name", SqlEmptyIfNull(m_acctNum.trimmed())),
                                          true, error);
            if (rs && !rs->Eof())
                fail(QStringLiteral("数据库服务器上已经有名为") + m_acctNum.trimmed() +
                     QStringLiteral("的数据库，不能用它的名字作账套号。请换一个账套号。"));
        }

        QString reason;
        if (!m_owner.EnableAdHocQueries(reason))
            fail(QStringLiteral("无法配置SQL Server 支持该升级工具的高级选项'Ad Hoc Distributed Queries'。") +
                 (reason.isEmpty() ? QString() : QStringLiteral("原因：") + reason));
    }

    // The source's options through the provider: its edition, version,
    // state and year, and the company's name, phone and address.
    void readSourceOptions() {
        m_phase = QStringLiteral("获取标准版（迷你版）的账套信息");
        openSourceOptions();
        const QVariant programVersion = prefColumn("FProgramVersion");
        prefColumn("FDBVersion");
        const short edition = short(programVersion.toInt());
        if (isNull(programVersion) || (edition != 1 && edition != 15))
            fail(QStringLiteral("你要升级账套不是标准版（迷你版）。"));
        g_SourceEdition = edition == 1 ? QStringLiteral("迷你版") : QStringLiteral("标准版");
        g_SourceCurrPeriod = short(prefColumn("FCurrPeriod").toInt());
        g_SourceCurrYear = short(prefColumn("FCurrYear").toInt());
        for (const char *name :
             {"FDaysPerPeriod", "FBaseCy", "FStartYear", "FStartPeriod", "FAcctYearBeginDay", "FAcctYearBeginMonth"})
            prefColumn(name);
        const QVariant writer = prefColumn("LastAppWriterID");
        if (!isNull(writer) && writer.toLongLong() < 201300129)
            fail(QStringLiteral("你要升级的") + g_SourceEdition +
                 QStringLiteral("低于9.1SP1，请升级到9.1SP1或以上版本后升级。"));
        const QVariant closed = prefColumn("FClosed"), icClosed = prefColumn("FICClosed");
        if (!isNull(closed) && !isNull(icClosed) && closed.toInt() == 0 && icClosed.toInt() == 0)
            fail(QStringLiteral("您所选择的") + g_SourceEdition + QStringLiteral("账套还没有结束初始化，不能升级。"));
        const QVariant periods = prefColumn("FPeriodsPerYear");
        if (!isNull(periods) && periods.toInt() != 12 && periods.toInt() != 13)
            fail(QStringLiteral("你要升级的") + g_SourceEdition +
                 QStringLiteral("年度会计期间总数不是12期或者13期，不支持升级到VEQ专业版。"));
        WriteUpgradeLog(kProject, m_phase, QString(), 0);

        m_phase = QStringLiteral("恢复基础账套");
        m_phone = textOrEmpty(prefColumn("FPhone"));
        m_address = textOrEmpty(prefColumn("FAddress"));
        m_company = textOrEmpty(prefColumn("FCompany"));
        m_pref.reset();
    }

    // The provider that reads the source, and the source's options row.
    void openSourceOptions() {
        bool probed = false;
        QString probeError;
        int probeNumber = 0;
        try {
            probed = m_owner.ProbeSourceProvider();
        } catch (const std::exception &e) {
            probeError = ErrorDescription(e);
            probeNumber = ErrorNumber(e);
        } catch (...) {}
        if (!probed) {
            // Only a provider the server lacks is a missing engine.
            if (probeNumber == 7403 || probeError.isEmpty())
                fail(QStringLiteral("无法读取源账套信息，可能数据库服务器未安装Access数据引擎。"));
            failOnSourceError(probeNumber, probeError);
            fail(probeError);
        }

        // The query leaves its error text in the failure text, also when it
        // raises, so that the handler can tell the provider's complaint.
        try {
            m_pref = m_owner.m_DataInfo->GetRs(
                m_server->g_ConnectString,
                SqlText("SELECT * FROM {source}...GLpref")
                    .raw("source", clsCreateAcct::SourceRowsets(m_owner.m_Provider, m_owner.m_Source)),
                true, m_failureText);
        } catch (const std::exception &e) {
            failOnSourceError(ErrorNumber(e), ErrorDescription(e));
            throw;
        }
        if (!m_pref) failOnSourceError(7303, m_failureText);
        if (!m_pref) fail(m_failureText);
        if (m_pref->Eof()) fail(QStringLiteral("无法获得标准版（迷你版）的账套信息。"));
    }

    // An error of the options read that the file or the system is to blame
    // for, told as such with the server's words: a read the system failed
    // (the file may be sound), or a file the provider finds damaged (a
    // truncated copy, a table it cannot fetch or find), never a provider
    // matter. Returns for any other error.
    void failOnSourceError(int number, const QString &serverText) {
        if (clsCreateAcct::SaysSourceReadFailed(serverText)) {
            // The file the server names: the source, or its workgroup file.
            QString file = clsCreateAcct::FileNamedIn(serverText, m_owner.m_Source);
            if (QFileInfo(file) == QFileInfo(m_owner.m_Source)) file = m_owner.m_Source;
            fail(clsCreateAcct::ReadErrorMessage(file == m_owner.m_Source ? QStringLiteral("GLpref") : QString(), file,
                                                 ServerSystemCause(serverText)) +
                 kCrLf + serverText);
        }
        if (number == 7314 || number == 7330 || clsCreateAcct::SaysSourceDamaged(serverText))
            fail(clsCreateAcct::DamagedFileMessage(m_owner.DamagedTableOfOptionsRead(), m_owner.m_Source) + kCrLf +
                 serverText);
    }

    // Every options table holds these columns; one that lacks any was
    // damaged in its definition.
    QVariant prefColumn(const char *name) {
        try {
            return column(*m_pref, name);
        } catch (const ado::AdoError &e) {
            fail(clsCreateAcct::DamagedFileMessage(QStringLiteral("GLpref"), m_owner.m_Source) + kCrLf +
                 e.description());
        }
    }

    // The base set restored under the new number; false when the creation
    // stops (cancelled, or the restore failed and was reported).
    bool restoreBaseSet() {
        m_description = QStringLiteral("本账套由") + g_SourceEdition + QStringLiteral("账套升级生成");
        SetStatusCaption(m_label, QStringLiteral("开始创建升级目标账套..."));
        m_owner.m_UseAce = m_owner.ProbeServerUsesAce(m_server->g_ConnectString);

        const QString dbb = GetProductInstallPath() + (m_owner.ProbeServerIs2008Family(m_server->g_ConnectString)
                                                           ? QStringLiteral("/Common/SQLDB/SQLDBBack_2008.dbb")
                                                           : QStringLiteral("/Common/SQLDB/SQLDBBack.dbb"));
        if (!m_server->RReadFile(dbb)) {
            ShowMessage(QStringLiteral("【发生错误】在读服务器端的备份说明文件时出错！找不到文件：") + dbb +
                            QStringLiteral("。"),
                        16, kMessageTitle);
            fail(QStringLiteral("在读服务器端的备份说明文件时出错，找不到文件：") + dbb);
        }
        SetProgress(m_bar, 10);
        DelayWithEvents(200);
        SetProgress(m_bar, 15);
        DelayWithEvents(100);
        LetEventsRun();
        if (g_CancelRequested) return false;

        SetStatusCaption(m_label, QStringLiteral("正在恢复基础账套(") + m_acctNum + QStringLiteral(")..."));
        BeginWaitCursor();
        bool restored = false;
        try {
            restored = m_server->ImportDatabase(m_bar, m_label, dbb, m_dbDir.trimmed(), m_serverName, m_acctName,
                                                m_acctNum, QStringLiteral("sa"));
        } catch (...) {
            EndWaitCursor();
            throw;
        }
        EndWaitCursor();
        if (!restored) {
            // The server's own words say why (a folder it cannot write, ...).
            const QString reason =
                m_server->strMsg.trimmed().isEmpty() ? QString() : kCrLf + m_server->strMsg.trimmed();
            WriteTextLog(QStringLiteral("恢复基础账套出现错误：") + m_server->strMsg);
            SetStatusCaption(m_label, QStringLiteral("新建账套遇到错误，升级账套中止！"));
            WriteUpgradeLog(kProject, QStringLiteral("恢复基础账套出现错误，升级账套中止。") + reason, QString(), 2);
            ShowMessage(QStringLiteral("【发生错误】恢复基础账套出现错误。") + reason, 16, QStringLiteral("岫禾软件"));
            SetProgress(m_bar, 90);
            return false;
        }
        SetProgress(m_bar, 50);
        WriteUpgradeLog(kProject, m_phase, QString(), 0);
        LetEventsRun();
        return !g_CancelRequested;
    }

    // The set registered, its options written and the staging tables
    // made; whether all of it was done.
    bool writeTargetSet() {
        m_phase = QStringLiteral("执行账套升级脚本");
        SetStatusCaption(m_label, QStringLiteral("正在执行升级脚本..."));
        registerAccount();
        AISINFO options;
        const bool optionsWritten = writeOptions(options);
        bool result = false;
        if (optionsWritten) {
            QString ignored;
            m_owner.m_DataInfo->ExecuteSQL(g_AcctCtlConnectString, QStringLiteral("execute Pro_BuildAcctAllUser"),
                                           ignored);
            SetStatusCaption(m_label, QStringLiteral("创建升级目标账套完毕！"));
            WriteUpgradeLog(kProject, m_phase, QString(), 0);
            LetEventsRun();
            if (g_CancelRequested) return false;
            m_phase = QStringLiteral("创建临时表");
            SetStatusCaption(m_label, QStringLiteral("创建临时表"));
            QString stagingError;
            if (!m_owner.CreateStagingTables(m_bar, m_label, m_server->GetConnectString(m_acctNum, QString()),
                                             stagingError))
                fail(stagingError);
            SetStatusCaption(m_label, QStringLiteral("创建临时表完成"));
            WriteUpgradeLog(QStringLiteral("创建临时表"), m_phase, QString(), 0);
            result = true;
        } else if (!g_CancelRequested) {
            const QString reason =
                options.lastError().trimmed().isEmpty() ? QString() : kCrLf + options.lastError().trimmed();
            SetStatusCaption(m_label, QStringLiteral("新建账套遇到错误，升级账套中止！"));
            WriteUpgradeLog(kProject, QStringLiteral("执行升级脚本发生错误，升级账套中止。") + reason, QString(), 2);
            ShowMessage(QStringLiteral("【发生错误】执行升级脚本发生错误。") + reason, 16, kMessageTitle);
        }
        g_TargetConnectString = m_server->GetConnectString(m_acctNum, QString());
        InitProgress(m_bar, 100, false);
        SetProgress(m_bar, 90);
        return result;
    }

    // The new set in the account control database, with the service pack
    // the scripts bring it to.
    void registerAccount() {
        CProfile profile;
        profile.setFilename(GetProductCommonPath() + QStringLiteral("SqlSrv/") + QStringLiteral("PitchUptVEQ.lst"));
        const QString spVersion = profile.ProfileString(QStringLiteral("ServicePack_Industry"),
                                                        QStringLiteral("Version"), QString(), QString());
        if (spVersion.isEmpty())
            throw PnwError(1, QStringLiteral("clsCreateAcct"),
                           QStringLiteral("服务包列表没有给出版本（ServicePack_Industry/Version）。"));

        const QString now = PlatformClock::now().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                            PlatformClock::now().toString(QStringLiteral("hh:mm:ss"));
        m_owner.p_lAcctID = m_owner.m_DataInfo->AddAccount(g_AcctCtlConnectString, m_acctNum, m_acctName, QString(),
                                                           m_owner.lastAccountNode(), 1, m_serverName, g_ServerUser,
                                                           QString(), m_acctNum, spVersion, m_company, m_description,
                                                           QStringLiteral("Admin"), now, QString());

        if (std::optional<ado::Recordset> accounts = PurgeAndListAccounts()) {
            accounts->setFilter(QStringLiteral("FAcctNumber='") + SqlLiteral(m_acctNum) + QStringLiteral("'"));
            if (!accounts->Eof()) accounts->value(QStringLiteral("FAcctID"));
        }
    }

    // The company's options in the new set; a value cut to the column's
    // width is told.
    bool writeOptions(AISINFO &options) {
        options.CompanyName = m_company;
        options.CompanyPhone = m_phone;
        options.CompanyAddress = m_address;
        options.Description = m_description;
        options.CompanyType = 1;
        options.ConnectionString = g_NewAcctConnectString;
        const bool written = options.UpdateAISINFO(m_bar);
        const QString width = QString::number(AISINFO::kProfileValueWidth);
        for (const QString &key : options.truncatedKeys())
            WriteUpgradeLog(kProject,
                            profileFieldName(key) + QStringLiteral("超过") + width +
                                QStringLiteral("个字符，已截断为前") + width + QStringLiteral("个字符"),
                            QString(), 1);
        return written;
    }

    void reportFailure(const QString &errorDescription) {
        WriteTextLog(QStringLiteral("新建账套时发生异常: ") + m_failureText + kCrLf + errorDescription);
        if (g_CancelRequested) return;
        // A damaged file or a read the system failed keeps its words, though
        // the server's text under them names the provider.
        const bool sourceToBlame = m_failureText.contains(QStringLiteral("源账套文件已损坏")) ||
                                   m_failureText.contains(QStringLiteral("读取源账套文件时出错"));
        if (m_failureText.contains(QStringLiteral("Microsoft.ACE.OLEDB.12.0")) && !sourceToBlame)
            m_failureText = QStringLiteral(
                "源帐套是Access2007以下版本数据库，请手动使用Access2007及以上版本先对源帐套数据库进行升级后重试！");
        WriteUpgradeLog(kProject,
                        m_phase + QStringLiteral("发生错误：") +
                            (m_failureText.isEmpty() ? errorDescription : m_failureText),
                        QString(), 2);
    }

    clsCreateAcct &m_owner;
    ProgressBar *m_bar;
    QLabel *m_label;
    QString m_phase, m_failureText;
    PnwDictionary m_settings;
    QString m_acctNum, m_acctName, m_dbDir, m_serverName;
    std::shared_ptr<CXRAc> m_server;
    std::optional<ado::Recordset> m_pref;
    QString m_phone, m_address, m_company, m_description;
};

bool clsCreateAcct::CreateTargetAccount(ProgressBar *PoBar, QLabel *LblObject) {
    return TargetAccountCreation(*this, PoBar, LblObject).run();
}
