/*
 * Checks a new upgrade's settings rule by rule and returns the first failure as a verdict that
 * carries the message and the field to focus. validate wraps validateRules so that a PnwError
 * numbered 91 comes back with the installation hint appended. Such an error is raised when the
 * account registry or the server component is absent. The source file is checked in a fixed order:
 * it exists, it can be read, then it has a Jet or ACE header, so each fault gets its own message.
 * The static file helpers back the default lookups.
 */
#include "wizard/SettingsValidator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "accounts/ServerDrives.h"
#include "foundation/Globals.h"
#include "foundation/InputChecks.h"
#include "foundation/ServerComponent.h"
#include "foundation/ServerFolders.h"
#include "foundation/SystemCause.h"
#include "platform/PnwError.h"
#include "platform/ServerTextCompare.h"

namespace {

// Builds a Rejected verdict; the selection stays at -1 and 0, so the page selects nothing.
SettingsVerdict rejected(const QString &message, SettingsField focus) {
    SettingsVerdict verdict;
    verdict.kind = SettingsVerdict::Rejected;
    verdict.message = message;
    verdict.focus = focus;
    return verdict;
}

// Names are the same where the server takes them for the same: in either
// case, in full-width or ASCII forms.
bool sameName(const QString &a, const QString &b) { return SameServerText(a.trimmed(), b.trimmed()); }

}  // namespace

// The server lookups fetch the server component on every call and raise number 91 when there is
// none, which validate then turns into the installation hint.
SettingsValidator::Lookups SettingsValidator::defaultLookups() {
    Lookups lookups;
    // Anything at the path exists: a FIFO or a folder is refused below as
    // no account-set file, saying what it is, not as missing.
    lookups.fileExists = [](const QString &path) { return QFileInfo::exists(path); };
    lookups.readFailure = [](const QString &path) { return ReadFailure(path); };
    lookups.isJetDatabase = [](const QString &path) { return HasJetHeader(path); };
    lookups.accounts = [] { return WizardHooks::PurgeAndListAccounts(); };
    lookups.databases = [] { return WizardHooks::ListServerDatabases(); };
    lookups.checkFolder = [](const QString &path, const QString &label) { return CheckServerFolder(path, label); };
    lookups.freeMegabytes = [](const QString &folder) {
        const std::shared_ptr<ServerComponent> server = GetServerComponent();
        if (!server)
            throw PnwError(91, QStringLiteral("ctlSetting.ValidateSettings"),
                           QStringLiteral("对象变量或 With 块变量未设置"));
        return server->GetDiskInformation(folder);
    };
    lookups.writeFailure = [](const QString &folder) {
        const std::shared_ptr<ServerComponent> server = GetServerComponent();
        if (!server)
            throw PnwError(91, QStringLiteral("ctlSetting.ValidateSettings"),
                           QStringLiteral("对象变量或 With 块变量未设置"));
        return server->FolderWriteFailure(folder);
    };
    return lookups;
}

// Runs against the real file system, registry and server.
SettingsValidator::SettingsValidator() : m_lookups(defaultLookups()) {}

// Option is stored as a 16-bit integer; the texts are trimmed, so they match what validateRules
// judged.
PnwDictionary SettingsValidator::SettingsRecord(const SettingsInput &in) {
    PnwDictionary record;
    record.setItem(QStringLiteral("Source"), in.source.trimmed());
    record.setItem(QStringLiteral("AcctNum"), in.acctNumber.trimmed());
    record.setItem(QStringLiteral("AcctName"), in.acctName.trimmed());
    record.setItem(QStringLiteral("DBDir"), in.dbDir.trimmed());
    record.setItem(QStringLiteral("Option"), static_cast<qint16>(in.option));
    return record;
}

// Only '/' splits the path; with no '/', lastIndexOf gives -1 and mid(0) keeps the whole text.
// Every ".ais" in any case is removed, not just a final one: "/d/a.ais.AIS" gives "a".
QString SettingsValidator::DefaultAccountName(const QString &source) {
    QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
    name.remove(QRegularExpression(QStringLiteral("\\.ais"), QRegularExpression::CaseInsensitiveOption));
    return name;
}

// Uses stat, so a symbolic link is judged by its target. A failed stat (nothing at the path) and a
// regular file both give "". Anything that is not a FIFO, folder or device falls to the last,
// generic wording.
QString SettingsValidator::NotARegularFileReason(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return QString();
    const QString what = S_ISFIFO(st.st_mode)                         ? QStringLiteral("命名管道（FIFO）")
                         : S_ISDIR(st.st_mode)                        ? QStringLiteral("文件夹")
                         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("设备")
                                                                      : QStringLiteral("特殊文件");
    return QStringLiteral("\r\n原因：它是") + what + QStringLiteral("，不是普通文件。");
}

// O_NONBLOCK keeps opening a FIFO from hanging. The 20-byte read copies HasJetHeader's read, so a
// disk error shows up here first.
QString SettingsValidator::ReadFailure(const QString &path) {
    // Without blocking, as below; only a regular file is looked at.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        struct stat st {};
        char head[20];
        if (fstat(fd, &st) != 0)
            err = errno;
        else if (S_ISREG(st.st_mode) && ::read(fd, head, sizeof head) < 0)
            err = errno;
        ::close(fd);
    }
    // ENOENT is no read failure: a missing file is reported by the fileExists rule instead.
    return err == 0 || err == ENOENT ? QString() : SystemCause(err);
}

// A file shorter than 20 bytes is no database. Bytes 4 to 18 hold the 15-character signature.
bool SettingsValidator::HasJetHeader(const QString &path) {
    // A FIFO or device would block the read: only a regular file can be one.
    if (!QFileInfo(path).isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(20);
    return head.size() == 20 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB");
}

SettingsValidator::SettingsValidator(Lookups lookups) : m_lookups(std::move(lookups)) {}

// The comparison goes through sameName, so a reserved name with surrounding blanks, or in another
// case or width, still counts.
bool SettingsValidator::IsReservedDatabaseName(const QString &name) {
    for (const char *reserved : {"master", "model", "msdb", "tempdb", "AcctCtl"})
        if (sameName(name, QString::fromLatin1(reserved))) return true;
    return false;
}

// Only ASCII letters and digits pass, so full-width letters fail. The 80 limit counts UTF-16 units
// of the trimmed text.
bool SettingsValidator::IsValidAccountNumber(const QString &number) {
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 80) return false;
    for (QChar c : trimmed) {
        const ushort u = c.unicode();
        const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        const bool digit = u >= '0' && u <= '9';
        if (!letter && !digit) return false;
    }
    return true;
}

// Only number 91 is rewrapped, keeping its source. Other PnwErrors and any other exception leave
// unchanged.
SettingsVerdict SettingsValidator::validate(const SettingsInput &in) const {
    try {
        return validateRules(in);
    } catch (const PnwError &e) {
        // A missing object means a missing or broken installation: say so.
        if (e.number() != 91) throw;
        throw PnwError(91, e.source(),
                       e.description() + QStringLiteral("\r\n请检查是否正确安装VEQ专业版") + g_MinServerVersion +
                           QStringLiteral("。"));
    }
}

// The emptiness tests use the raw text, so a field of blanks passes them and is judged by the
// later rules, which trim.
SettingsVerdict SettingsValidator::validateRules(const SettingsInput &in) const {
    if (in.source.isEmpty())
        return rejected(QStringLiteral("请选择需要升级的VEQ标准版/迷你版账套！"), SettingsField::Source);
    if (in.acctNumber.isEmpty())
        return rejected(QStringLiteral("账套号不可为空，请输入内容！"), SettingsField::AcctNumber);
    if (in.acctName.isEmpty())
        return rejected(QStringLiteral("账套名称不可为空，请输入内容！"), SettingsField::AcctName);
    if (in.dbDir.isEmpty())
        return rejected(QStringLiteral("账套文件保存路径不可为空，请设置路径！"), SettingsField::DBDir);
    // fileExists is asked about the trimmed path, as every later source rule is.
    if (!m_lookups.fileExists(in.source.trimmed()))
        return rejected(QStringLiteral("你填写的VEQ标准版(迷你版)账套文件不存在！"), SettingsField::Source);
    // A file the system will not let us read (no permission, a disk error)
    // is no wrong file: say why, before anything is created.
    if (m_lookups.readFailure) {
        // readFailure is the only lookup that may be left unset; the others are called without a
        // check.
        const QString why = m_lookups.readFailure(in.source.trimmed());
        if (!why.isEmpty())
            return rejected(QStringLiteral("无法读取VEQ标准版(迷你版)账套文件“") + in.source.trimmed() +
                                QStringLiteral("”（") + why + QStringLiteral("），请排除后重试，或重新选择。"),
                            SettingsField::Source);
    }
    // Anything else renamed to .ais would fail deep inside account creation
    // with a server text; say here what is wrong with which file.
    if (!m_lookups.isJetDatabase(in.source.trimmed()))
        return rejected(QStringLiteral("文件“") + in.source.trimmed() +
                            QStringLiteral("”不是VEQ标准版(迷你版)账套文件（Access数据库），请重新选择。") +
                            NotARegularFileReason(in.source.trimmed()),
                        SettingsField::Source);
    // Tested before IsValidAccountNumber so that a leading digit gets its own message rather than
    // the general one.
    if (StartsWithDigit(in.acctNumber))
        return rejected(QStringLiteral("账套号首字符不可为数字，请重新输入。"), SettingsField::AcctNumber);
    if (!IsValidAccountNumber(in.acctNumber))
        return rejected(QStringLiteral("账套号项输入内容不符合规范，账套号只允许英文字母和数字！"),
                        SettingsField::AcctNumber);
    // A full-width blank is a blank to the user and to the server: inside a
    // name it is refused as the blank is (at the ends it goes as blanks go).
    if (!IsValidName(in.acctName, 255, true, false, false) || in.acctName.trimmed().contains(QChar(0x3000)))
        return rejected(QStringLiteral("账套名称项输入内容不不符合规范，请不要使用“.”、空格等特殊符号。"),
                        SettingsField::AcctName);
    QString message;
    int position = 0;
    // position counts from 1 in the trimmed name. Only leading ASCII spaces are added back: for "
    // AB#" with position 3, lead is 2 and selectStart is 4, the '#'.
    if (!CheckCompanyName(message, position, in.acctName, false, 0)) {
        SettingsVerdict verdict = rejected(message, SettingsField::AcctName);
        // The position counts in the trimmed name; select it in the field.
        const int lead = static_cast<int>(
            in.acctName.size() - QString(in.acctName).remove(QRegularExpression(QStringLiteral("^ +"))).size());
        verdict.selectStart = position - 1 + lead;
        verdict.selectLength = 1;
        return verdict;
    }

    // No value means the registry could not be read; number 91 makes validate add the installation
    // hint.
    const std::optional<QList<RegisteredAccount>> accounts = m_lookups.accounts();
    if (!accounts)
        throw PnwError(91, QStringLiteral("ctlSetting.ValidateSettings"),
                       QStringLiteral("对象变量或 With 块变量未设置"));
    // A number is taken when it is reserved, belongs to any registered account, or names any
    // server database. All three sources are always read, even after a match.
    bool numberTaken = IsReservedDatabaseName(in.acctNumber);
    for (const RegisteredAccount &row : *accounts) numberTaken = numberTaken || sameName(row.number, in.acctNumber);
    for (const QString &database : m_lookups.databases())
        numberTaken = numberTaken || sameName(database, in.acctNumber);
    if (numberTaken)
        return rejected(QStringLiteral("账套号:") + in.acctNumber + QStringLiteral("已使用，请重新输入。"),
                        SettingsField::AcctNumber);
    // Names are checked against the registry only, not against server databases.
    for (const RegisteredAccount &row : *accounts)
        if (sameName(row.name, in.acctName))
            return rejected(QStringLiteral("账套名称:") + in.acctName + QStringLiteral("已使用，请重新输入。"),
                            SettingsField::AcctName);

    // checkFolder has already shown its message, so this verdict carries none; the page only
    // focuses the field.
    if (!m_lookups.checkFolder(in.dbDir, QStringLiteral("数据库文件"))) {
        SettingsVerdict verdict;
        verdict.kind = SettingsVerdict::FolderRejected;
        verdict.focus = SettingsField::DBDir;
        return verdict;
    }
    // Exactly 300 free megabytes passes.
    if (m_lookups.freeMegabytes(in.dbDir.trimmed()) < MinimumFreeMegabytes)
        return rejected(QStringLiteral("磁盘空间小于300M，请选择另外的磁盘。"), SettingsField::DBDir);
    // The restore would fail on it much later, after the login and checks.
    const QString writeFailure = m_lookups.writeFailure(in.dbDir.trimmed());
    if (!writeFailure.isEmpty())
        return rejected(QStringLiteral("数据库服务器无法在文件夹“") + in.dbDir.trimmed() +
                            QStringLiteral("”中写入文件（") + writeFailure + QStringLiteral("），请选择另外的文件夹。"),
                        SettingsField::DBDir);
    // A default verdict is Accepted, with no message and no focus.
    return SettingsVerdict{};
}
