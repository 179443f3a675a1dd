#include "foundation/InstallationLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "foundation/SystemCause.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSettings.h"
#include "platform/RegionalFormat.h"

namespace {

// The descriptor of the lock this process holds, and how many holds share it.
int g_fd = -1;
int g_depth = 0;

// Opens the lock file, making it when missing, so that every user may open
// it after (a file another user made, read-only for us, still takes a lock).
int openLockFile(const QByteArray &path) {
    for (;;) {
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno == EINTR) {
            if (fd >= 0) return fd;
            continue;
        }
        if (errno == EACCES || errno == EPERM) return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (errno != ENOENT) return -1;
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::fchmod(fd, 0666);  // past the umask: for every user
            return fd;
        }
        if (errno != EEXIST) return -1;  // else another run made it just now
    }
}

QString programName() {
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
}

// The holder's lines: program, process id, user, start (ISO).
void describeSelf(int fd) {
    const QByteArray text = (QStringList{programName(), QString::number(::getpid()), qEnvironmentVariable("USER"),
                                         PlatformClock::now().toString(Qt::ISODate)}
                                 .join(QLatin1Char('\n')) +
                             QLatin1Char('\n'))
                                .toUtf8();
    // A file we may only read keeps no description: the holder is unknown.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.constData(), size_t(text.size()), 0);
}

InstallationHolder readHolder(int fd) {
    QByteArray bytes(4096, '\0');
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    InstallationHolder holder;
    if (n <= 0) return holder;
    const QStringList lines = QString::fromUtf8(bytes.left(n)).split(QLatin1Char('\n'));
    if (lines.size() < 4) return holder;  // the holder is writing it
    holder.pid = lines.at(1).toLongLong();
    // A description left by a run that ended (or by this process): the
    // holder has not written its own.
    if (holder.pid <= 0 || holder.pid == ::getpid() || (::kill(pid_t(holder.pid), 0) != 0 && errno == ESRCH)) return {};
    holder.program = lines.at(0);
    holder.user = lines.at(2);
    holder.since = QDateTime::fromString(lines.at(3), Qt::ISODate);
    return holder;
}

}  // namespace

QString InstallationLock::path() { return PlatformSettings::dataFolder() + QStringLiteral("/AcctUpgrade.lock"); }

InstallationLock::InstallationLock() {
    if (g_depth > 0) {
        ++g_depth;
        m_held = true;
        return;
    }
    const int fd = openLockFile(QFile::encodeName(path()));
    if (fd < 0) {
        m_error = errno;
        return;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK) {
            // The holder describes itself just after taking the lock: a
            // moment's wait lets the refusal name it.
            for (int tries = 0; tries < 25; ++tries) {
                m_holder = readHolder(fd);
                if (m_holder.pid > 0) break;
                ::usleep(20000);
            }
        } else {
            m_error = errno;
        }
        ::close(fd);
        return;
    }
    describeSelf(fd);
    g_fd = fd;
    g_depth = 1;
    m_held = true;
}

InstallationLock::~InstallationLock() {
    if (!m_held || --g_depth > 0) return;
    (void)!::ftruncate(g_fd, 0);  // no description outlives the hold
    ::close(g_fd);                // the lock goes with the descriptor
    g_fd = -1;
}

QString InstallationLock::refusal() const {
    if (m_held) return QString();
    if (m_error != 0)
        return QStringLiteral("不能锁定升级所用的安装，可能原因是：") + SystemCause(m_error) + QStringLiteral("\r\n") +
               path();
    QStringList known;
    if (!m_holder.program.isEmpty()) known << QStringLiteral("程序 ") + m_holder.program;
    if (m_holder.pid > 0) known << QStringLiteral("进程号 ") + QString::number(m_holder.pid);
    if (!m_holder.user.isEmpty()) known << QStringLiteral("用户 ") + m_holder.user;
    if (m_holder.since.isValid()) known << QStringLiteral("开始于 ") + RegionalFormat::dateTime(m_holder.since);
    return QStringLiteral("另一个升级正在这个安装上运行") +
           (known.isEmpty() ? QString()
                            : QStringLiteral("（") + known.join(QStringLiteral("，")) + QStringLiteral("）")) +
           QStringLiteral("，请等它结束后再开始。");
}
