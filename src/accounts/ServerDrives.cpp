/*
 * Answers the server component's drive and folder questions from this machine's file systems.
 * mountedLocalDrives filters the mounted volumes through skippedTypes and is the default lister
 * behind GetDriverList. GetDriverList fills the caller's array from index 1 through addEntry,
 * listing either the drives or one folder's entries. GetDiskInformation passes QStorageInfo's byte
 * counts through BytesToMegabytes. FolderWriteFailure tests a folder by creating and removing a
 * file of its own, with a per-process counter shared across calls to keep the probe names apart.
 */
#include "accounts/ServerDrives.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include "foundation/SystemCause.h"
#include "foundation/TextLog.h"
#include "platform/PnwError.h"

namespace {

// File system types left out of the drive list. The root "/" is kept even when its type is listed
// here.
const QSet<QByteArray> &skippedTypes() {
    static const QSet<QByteArray> types = {
        "proc",       "sysfs",   "devtmpfs",   "devpts",   "tmpfs",   "cgroup",   "cgroup2",   "mqueue", "pstore",
        "securityfs", "debugfs", "tracefs",    "configfs", "fusectl", "bpf",      "hugetlbfs", "autofs", "binfmt_misc",
        "nsfs",       "ramfs",   "rpc_pipefs", "nfs",      "nfs4",    "cifs",     "smbfs",     "smb3",   "sshfs",
        "fuse.sshfs", "9p",      "squashfs",   "iso9660",  "udf",     "efivarfs", "selinuxfs"};
    return types;
}

// Raises n by one, then trims or pads vArr to exactly n + 1 items, so entries from an earlier,
// longer list are dropped. For example, an empty vArr becomes ["", entry] with n = 1, and a 5-item
// vArr shrinks to 2 items on the first add, with vArr[0] kept.
void addEntry(QStringList &vArr, int &n, const QString &entry) {
    ++n;
    if (vArr.isEmpty()) vArr.append(QString());
    while (vArr.size() < n + 1) vArr.append(QString());
    while (vArr.size() > n + 1) vArr.removeLast();
    vArr[n] = entry;
}

}  // namespace

ServerDrives::ServerDrives() : m_lister(&ServerDrives::mountedLocalDrives) {}

ServerDrives::ServerDrives(DriveLister lister)
    : m_lister(lister ? std::move(lister) : DriveLister(&ServerDrives::mountedLocalDrives)) {}

QStringList ServerDrives::mountedLocalDrives() {
    QStringList drives;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        if (root != QLatin1String("/") && skippedTypes().contains(volume.fileSystemType())) continue;
        if (!QFileInfo(root).isDir()) continue;  // a single file mounted into place
        QString entry = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        // The same mount point reported twice is listed once.
        if (!drives.contains(entry)) drives.append(entry);
    }
    drives.sort();
    return drives;
}

void ServerDrives::GetDriverList(const QString &CurrPath, QStringList &vArr, const QString &FileExtName) {
    int n = 0;
    try {
        if (CurrPath.isEmpty()) {
            for (const QString &drive : m_lister())
                if (!drive.trimmed().isEmpty()) addEntry(vArr, n, drive);
            return;
        }
        const QDir dir(CurrPath);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
        const QString ext = FileExtName.toUpper();
        for (const QFileInfo &info : entries) {
            const QString name = info.fileName();
            // Only the last four characters are compared, uppercased, with the uppercased
            // FileExtName, so an extension has to be four characters including the dot: "base.dbb"
            // gives ".DBB" and matches the default.
            const QString tail = name.right(4).toUpper();
            if (info.isDir() || tail == ext || tail == QLatin1String(".ADF")) addEntry(vArr, n, name.trimmed());
        }
    } catch (...) {
        // A failing listing keeps what was added so far.
    }
}

qint64 ServerDrives::GetDiskInformation(const QString &CurrDrive, int lDiskType) {
    const QStorageInfo volume(CurrDrive);
    // An empty or missing path raises error 76 before the volume is used, and so does a volume
    // that is not valid or not ready.
    if (CurrDrive.isEmpty() || !QFileInfo::exists(CurrDrive) || !volume.isValid() || !volume.isReady())
        throw PnwError(76, QStringLiteral("ServerDrives.GetDiskInformation"),
                       QStringLiteral("路径未找到：") + CurrDrive);
    return BytesToMegabytes(lDiskType == 0 ? volume.bytesAvailable() : volume.bytesFree());
}

bool ServerDrives::ExistFolder(const QString &sSpec) { return !sSpec.isEmpty() && QFileInfo(sSpec).isDir(); }

QString ServerDrives::FolderWriteFailure(const QString &folder) {
    // Permissions alone do not tell: a read-only or full file system, or a
    // folder marked immutable, refuses whoever asks.
    static int probes = 0;
    QByteArray probe;
    int fd = -1;
    do {  // a name of its own: never an existing file
        probe = QFile::encodeName(
            folder + QStringLiteral("/.write-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++probes));
        fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EEXIST);
    int err = 0;
    if (fd < 0) {
        err = errno;
    } else {
        // The one-byte write, and the close after it, can fail where the create succeeded, for
        // example on a full file system. The first error found is kept, and the probe is unlinked
        // either way.
        if (::write(fd, "x", 1) != 1) err = errno;
        if (::close(fd) != 0 && err == 0) err = errno;
        ::unlink(probe.constData());
    }
    if (err == 0) return QString();
    WriteTextLog(QStringLiteral("无法在文件夹 ") + folder + QStringLiteral(" 中创建文件：") +
                 QString::fromLocal8Bit(std::strerror(err)));
    return SystemCause(err);
}

qint64 ServerDrives::BytesToMegabytes(qint64 bytes) {
    constexpr qint64 mb = 1024 * 1024;
    const qint64 whole = bytes / mb;
    const qint64 rest = bytes % mb;
    // An exact half rounds to the even neighbour. 1.5 MB gives whole = 1 and rest * 2 == mb with
    // whole odd, so the result is 2; 2.5 MB gives 2; 0.5 MB gives 0.
    if (rest * 2 > mb || (rest * 2 == mb && (whole % 2) == 1)) return whole + 1;
    return whole;
}
