// The restore of the base account set: the backup description file, the
// file test and the RESTORE of the base backup under the new number.
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "accounts/CXRAc.h"
#include "foundation/SqlText.h"
#include "foundation/InputChecks.h"
#include "foundation/Progress.h"
#include "platform/AnsiCodec.h"
#include "platform/PlatformClock.h"
#include "platform/PnwError.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "foundation/Globals.h"

namespace {

// The value of a "label:value" line: after the first colon, trimmed.
QString lineValue(const QString &line) {
    // A line without a colon is returned whole, trimmed. "Name: 001 " gives "001".
    const int colon = line.indexOf(QLatin1Char(':'));
    return (colon < 0 ? line : line.mid(colon + 1)).trimmed();
}

// A database name the restore may splice into its statement: letters
// (any script), digits and _ @ # $. Anything else the server cannot take
// as a plain name, and it must never reach the statement.
bool isPlainName(const QString &name) {
    // \w with Unicode properties covers letters of any script, digits and the underscore. The
    // anchors require the whole name to match, and + rejects an empty name.
    static const QRegularExpression plain(QStringLiteral("^[\\w@#$]+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(name).hasMatch();
}

}  // namespace

// The fields are cleared first, so a failed read leaves them empty, except strDBName, which is
// left as a single quote character. StrIncDup is only set after a successful read.
bool CXRAc::RReadFile(const QString &StrFileName) {
    StrAccName.clear();
    strDbDataFileName.clear();
    strDbLogFileName.clear();
    StrDBVersion.clear();
    strDomainName.clear();
    Strdupdate.clear();
    StrDBMSName.clear();
    strDBName = QStringLiteral("'");
    QFile file(StrFileName);
    if (!QFileInfo(StrFileName).isFile() || !file.open(QIODevice::ReadOnly)) return false;
    QString text = AnsiCodec::decode(file.readAll());
    // CRLF is replaced before lone CR, so a Windows line end does not become two lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into ["a", "b", ""]; the empty last item is removed, leaving two lines.
    if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();  // the last line's end, not a line of its own
    if (lines.size() < 5) return false;
    StrAccName = lineValue(lines.at(0));
    strDBName = lineValue(lines.at(1));
    strDbDataFileName = lineValue(lines.at(2));
    strDbLogFileName = lineValue(lines.at(3));
    strDomainName = lineValue(lines.at(4));
    if (lines.size() > 5) Strdupdate = lineValue(lines.at(5));
    if (lines.size() > 6) StrDBVersion = lineValue(lines.at(6));
    // StrIncDup keeps the whole raw line, label included, unlike the other fields.
    StrIncDup = lines.size() > 7 ? lines.at(7) : QStringLiteral("完全备份");
    StrDBMSName = lines.size() > 8 ? lineValue(lines.at(8)) : QStringLiteral("Microsoft Sql Server");
    return true;
}

bool CXRAc::ExistFile(QString &sSpec) {
    if (sSpec.size() > 1 && (sSpec.endsWith(QLatin1Char('/')) || sSpec.endsWith(QLatin1Char('\\')))) sSpec.chop(1);
    return QFileInfo(sSpec).isFile();
}

bool CXRAc::ImportDatabase(ProgressBar *PoBar, QLabel *LblObject, const QString &StrFileName, QString StrPath,
                           const QString &StrServerName, const QString &StrAccName, const QString &StrUID,
                           const QString &StrPWD) {
    (void)PoBar, (void)StrServerName;
    StrPath = AddTrailingBackslash(StrPath);
    const QString db = StrUID.trimmed();
    const QString folder = StrPath.trimmed();
    // This raises instead of returning False, and it does so before strMsg is touched.
    if (!isPlainName(db)) throw PnwError(-1, QStringLiteral("CXRAc"), QStringLiteral("非法的账套号！"));
    strMsg.clear();  // what this restore says, not an earlier call

    // Items are separated by CR and empty items are skipped. last is the index of the final
    // non-empty item, and only that item is restored "with recovery". For "a.dbb\rb.dbb\r", a is
    // restored with norecovery and b with recovery.
    const QStringList items = StrFileName.split(QLatin1Char('\r'));
    int last = -1;
    for (int i = 0; i < items.size(); ++i)
        if (!items.at(i).isEmpty()) last = i;
    try {
        for (int i = 0; i < items.size(); ++i) {
            const QString item = items.at(i);
            if (item.isEmpty()) continue;
            // The last three characters are replaced by "bak", so "base.dbb" becomes "base.bak".
            QString backup = item.left(item.size() - 3) + QStringLiteral("bak");
            if (!ExistFile(backup)) {
                strMsg = QStringLiteral("用于恢复的数据文件") + backup + QStringLiteral("不存在，恢复失败!");
                SetStatusCaption(LblObject, strMsg);
                return false;
            }
            // The account number goes bare: the server's syntax error for
            // one that is no name is told as an illegal account number below.
            const QString sql =
                SqlText("RESTORE DATABASE {database} from disk={backup} with {recovery}, move {dataName} "
                        "to {dataFile},move {logName} to {logFile}  , replace")
                    .raw("database", db)
                    .text("backup", backup)
                    .raw("recovery", QLatin1String(i == last ? "recovery" : "norecovery"))
                    .text("dataName", SqlEmptyIfNull(strDbDataFileName))
                    .text("dataFile", folder + db + QStringLiteral("_Data.mdf"))
                    .text("logName", SqlEmptyIfNull(strDbLogFileName))
                    .text("logFile", folder + db + QStringLiteral("_log.ldf"));
            // The master connection is opened only when there is none or it is closed (State 0),
            // so the items of one restore share it.
            if (!m_Connection || m_Connection->State() == 0) {
                m_Connection = std::make_unique<ado::Connection>();
                m_Connection->Open(m_MasterConnectString);
            }
            m_Connection->CommandTimeout = 0;
            m_Connection->Execute(sql);
            // Set after the first successful RESTORE, so DeleteAcct can drop a partly restored
            // database when a later item fails or the user cancels.
            m_restoredAccount = db;
            LetEventsRun();
            // A cancel returns False with strMsg empty and the master connection still open.
            if (g_CancelRequested) return false;
        }
        // The master connection is dropped before the new database is opened through
        // GetConnectString, which also sets g_LoginPart.
        closeConnection();
        m_Connection.reset();
        ado::Connection target;
        target.Open(GetConnectString(db, StrPWD));
        target.CommandTimeout = 0;
        ado::Recordset rs = target.Execute(
            QStringLiteral("select FValue from t_systemprofile   where FCategory='Base' and FKey='Version' "));
        // A database without a version row is recorded as version "1.0".
        StrDBVersion = rs.Eof() ? QStringLiteral("1.0") : rs.value(QStringLiteral("FValue")).toString();
        rs.Close();
        target.Close();
    } catch (const ado::AdoError &e) {
        closeConnection();
        m_Connection.reset();
        // The server's syntax-error text, which a bare account number it cannot take produces,
        // becomes the illegal account number error. Any other ADO error becomes strMsg and a False
        // result.
        if (e.description().contains(QStringLiteral("语法错误")))
            throw PnwError(-1, e.source(), QStringLiteral("非法的账套号！"));
        strMsg = QStringLiteral("错误描述:") + e.description();
        return false;
    }

    // Registration in master's t_XRAccount_gl, with today's date as yyyy-MM-dd. Any failure here
    // is swallowed.
    try {
        m_Connection = std::make_unique<ado::Connection>();
        m_Connection->Open(m_MasterConnectString);
        m_Connection->CommandTimeout = 0;
        m_Connection->Execute(
            SqlText("insert into t_XRAccount_gl(CAcc_Name,CDbName,DBuildDate,cdbversion) values({name},{database},"
                    "{built},{version})")
                .text("name", SqlEmptyIfNull(StrAccName.trimmed()))
                .text("database", SqlEmptyIfNull(db))
                .text("built", PlatformClock::now().date().toString(QStringLiteral("yyyy-MM-dd")))
                .text("version", SqlEmptyIfNull(StrDBVersion)));
    } catch (...) {
        // The server-wide list is read by nothing; the restore stands.
    }
    // The result is True once the restore and version read succeed, whether or not the
    // registration row was written.
    closeConnection();
    m_Connection.reset();
    return true;
}
