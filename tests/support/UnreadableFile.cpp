/*
 * Removes every permission bit from a file. If a read-only open still succeeds, as for root, it
 * clears the override capabilities from the calling thread. It then records whether an open now
 * fails with EACCES. The destructor restores the capabilities if they were dropped and sets mode
 * 0644.
 */
#include "support/UnreadableFile.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <QFile>

namespace {

bool openRefused(const QString &file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd < 0 && errno == EACCES;
}

// Switches the capabilities that pass over file permissions in or out of
// the calling thread's effective set (capabilities are per thread).
bool setPermissionOverride(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        // Capabilities are split into 32-bit words, so cap 2 lands in data[0] with bit 1<<2 = 4.
        __user_cap_data_struct &d = data[cap / 32];
        const unsigned bit = 1u << (cap % 32);
        // Turning the capabilities on only restores bits the thread is still permitted.
        d.effective = on ? d.effective | (bit & d.permitted) : d.effective & ~bit;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

UnreadableFile::UnreadableFile(const QString &file) : m_file(file) {
    ::chmod(QFile::encodeName(file).constData(), 0);
    if (!openRefused(file)) m_capabilitiesDropped = setPermissionOverride(false);
    m_refuses = openRefused(file);
}

UnreadableFile::~UnreadableFile() {
    if (m_capabilitiesDropped) setPermissionOverride(true);
    ::chmod(QFile::encodeName(m_file).constData(), 0644);
}
