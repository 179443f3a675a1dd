/*
 * Sets a folder to mode 0555. If a file can still be created there, as for root, it sets the
 * folder's immutable attribute. It then records whether creation is now refused. The destructor
 * clears the attribute if it was set and sets mode 0755.
 */
#include "support/UnwritableFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

bool canCreateFile(const QString &folder) {
    const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe"));
    // O_EXCL tests a real creation, and the probe is removed afterwards.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

bool setImmutable(const QString &folder, bool on) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only the immutable bit changes; the other attribute flags are written back as they were
        // read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

UnwritableFolder::UnwritableFolder(const QString &folder) : m_folder(folder) {
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    if (canCreateFile(folder)) m_immutable = setImmutable(folder, true);
    m_refuses = !canCreateFile(folder);
}

UnwritableFolder::~UnwritableFolder() {
    if (m_immutable) setImmutable(m_folder, false);
    ::chmod(QFile::encodeName(m_folder).constData(), 0755);
}
