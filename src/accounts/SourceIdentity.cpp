#include "accounts/SourceIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QCryptographicHash>
#include <QFile>

namespace {

// The larger of the two page sizes of the format.
constexpr int kHeaderPage = 4096;

// Reads the start of the file into `buffer` as far as it goes: a read
// interrupted by a signal is made again, one that stops part way goes on.
// The bytes read, or -1 (errno set).
int readWhole(int fd, QByteArray &buffer) {
    int got = 0;
    int interrupted = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::pread(fd, buffer.data() + got, size_t(buffer.size() - got), got);
        if (n < 0 && errno == EINTR && ++interrupted < 100) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += int(n);
    }
    return got;
}

}  // namespace

std::optional<SourceIdentity> SourceIdentity::Of(const QString &path, int *error) {
    int failed = 0;
    if (!error) error = &failed;
    *error = 0;
    const QByteArray name = QFile::encodeName(path);
    // Without blocking: a FIFO must not wait for a writer here either.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = errno;
        return std::nullopt;
    }
    struct stat st {};
    std::optional<SourceIdentity> out;
    if (fstat(fd, &st) != 0) *error = errno;
    if (!*error) {
        SourceIdentity id;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.size = st.st_size;
        id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        id.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        if (S_ISREG(st.st_mode)) {
            QByteArray header(int(std::min<qint64>(kHeaderPage, st.st_size)), '\0');
            const int got = readWhole(fd, header);
            if (got < 0) *error = errno;
            // Fewer bytes than the file holds: no digest of another header.
            else if (got < header.size())
                *error = ENODATA;
            header.resize(std::max(got, 0));
            id.headerDigest = QCryptographicHash::hash(header, QCryptographicHash::Sha1);
        }
        out = id;
    }
    ::close(fd);
    return out;
}
