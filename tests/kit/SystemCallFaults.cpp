#include "kit/SystemCallFaults.h"

// This file defines functions the C library declares: no fortified inline
// wrappers of them may stand in its way.
#undef _FORTIFY_SOURCE

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>

namespace {

struct Fault {
    dev_t device = 0;
    ino_t inode = 0;
    int err = 0;  // 0: a read comes back with nothing read, no error
    bool opens = false;
    bool reads = false;
    bool writes = false;
    bool syncs = false;
    int passing = 0;
    int times = -1;  // failures left; -1 without end
    off64_t from = 0;
    off64_t length = -1;  // to the end
    int failed = 0;
    int calls = 0;              // of the kind armed, on the file
    std::set<int> descriptors;  // open on the file
};

std::atomic<bool> g_armed{false};

std::mutex &faultMutex() {
    static std::mutex m;
    return m;
}

Fault &fault() {
    static Fault f;
    return f;
}

// The C library's own function of that name.
template <typename F>
F next(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool isTarget(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_dev == fault().device && st.st_ino == fault().inode;
}

// A descriptor just opened, of a file or a stream: noted when it is the
// file's. True when the open is to fail instead (errno set).
bool openFails(int fd) {
    if (fd < 0 || !g_armed.load(std::memory_order_relaxed)) return false;
    const int saved = errno;
    std::lock_guard<std::mutex> lock(faultMutex());
    Fault &f = fault();
    errno = saved;
    if (!isTarget(fd)) return false;
    if (f.opens) ++f.calls;
    if (f.opens && f.times != 0 && f.passing > 0) {
        --f.passing;
    } else if (f.opens && f.times != 0) {
        ++f.failed;
        if (f.times > 0) --f.times;
        return true;
    }
    f.descriptors.insert(fd);
    return false;
}

int opened(int fd) {
    if (!openFails(fd)) return fd;
    const int err = fault().err;
    next<int (*)(int)>("close")(fd);
    errno = err;
    return -1;
}

FILE *openedStream(FILE *stream) {
    if (!stream || !openFails(fileno(stream))) return stream;
    const int err = fault().err;
    next<int (*)(FILE *)>("fclose")(stream);
    errno = err;
    return nullptr;
}

void closing(int fd) {
    if (!g_armed.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> lock(faultMutex());
    fault().descriptors.erase(fd);
}

// Counts a call the fault watches: whether it is one of those to fail
// (after the ones to let pass, while any are left to fail). REQUIRES: the
// fault's mutex is held.
bool countedCallFails(Fault &f) {
    ++f.calls;
    if (f.times == 0) return false;
    if (f.passing > 0) {
        --f.passing;
        return false;
    }
    ++f.failed;
    if (f.times > 0) --f.times;
    return true;
}

// Whether this read (or write) of fd, of `bytes` from `offset` (-1: from
// where the descriptor stands), fails: errno set, or (`nothing`) it comes
// back with nothing read.
bool callFails(int fd, size_t bytes, off64_t offset, bool write = false, bool *nothing = nullptr) {
    if (!g_armed.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> lock(faultMutex());
    Fault &f = fault();
    if (!(write ? f.writes : f.reads) || !f.descriptors.count(fd)) return false;
    if (f.length >= 0) {
        const int saved = errno;
        if (offset < 0) offset = lseek64(fd, 0, SEEK_CUR);
        errno = saved;
        if (offset >= f.from + f.length || offset + off64_t(bytes) <= f.from) return false;
    }
    if (!countedCallFails(f)) return false;
    if (f.err) errno = f.err;
    if (nothing) *nothing = f.err == 0;
    return true;
}

// Whether this read fails; `result` what it returns then (-1, or 0 when it
// comes back with nothing read).
bool readFails(int fd, size_t bytes, off64_t offset, ssize_t &result) {
    bool nothing = false;
    if (!callFails(fd, bytes, offset, false, &nothing)) return false;
    result = nothing ? 0 : -1;
    return true;
}
bool writeFails(int fd, size_t bytes, off64_t offset) { return callFails(fd, bytes, offset, true); }

// Whether this sync of fd fails (errno set).
bool syncFails(int fd) {
    if (!g_armed.load(std::memory_order_relaxed)) return false;
    std::lock_guard<std::mutex> lock(faultMutex());
    Fault &f = fault();
    if (!f.syncs || !f.descriptors.count(fd)) return false;
    if (!countedCallFails(f)) return false;
    errno = f.err;
    return true;
}

// Where a stream stands while a fault is armed (0 otherwise), errno kept.
off64_t streamPosition(FILE *stream) {
    if (!g_armed.load(std::memory_order_relaxed)) return 0;
    const int saved = errno;
    const off64_t at = ftello64(stream);
    errno = saved;
    return at;
}

struct Calls {
    bool opens = false, reads = false, writes = false, syncs = false;
};

void arm(const std::string &path, int err, Calls calls, int passing, off64_t from = 0, off64_t length = -1,
         int times = -1) {
    struct stat st {};
    const bool found = stat(path.c_str(), &st) == 0;
    std::lock_guard<std::mutex> lock(faultMutex());
    Fault &f = fault();
    f = Fault{};
    if (!found) return;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.err = err;
    f.opens = calls.opens;
    f.reads = calls.reads;
    f.writes = calls.writes;
    f.syncs = calls.syncs;
    f.passing = passing;
    f.times = times;
    f.from = from;
    f.length = length;
    // Descriptors opened before: a reader kept open meets the fault too.
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (dirent *entry = readdir(dir)) {
            const int fd = atoi(entry->d_name);
            if (entry->d_name[0] != '.' && fd != dirfd(dir) && isTarget(fd)) f.descriptors.insert(fd);
        }
        closedir(dir);
    }
    g_armed.store(true);
}

}  // namespace

namespace syscall_faults {

void FailReads(const std::string &path, int err, int passing, int times) {
    arm(path, err, {.reads = true}, passing, 0, -1, times);
}

void ShortReads(const std::string &path, int passing, int times) {
    arm(path, 0, {.reads = true}, passing, 0, -1, times);
}

void FailReadsAt(const std::string &path, int err, long long from, long long length, int passing) {
    arm(path, err, {.reads = true}, passing, from, length);
}

void FailOpens(const std::string &path, int err, int times, int passing) {
    arm(path, err, {.opens = true}, passing, 0, -1, times);
}

void FailWrites(const std::string &path, int err, int passing, int times) {
    arm(path, err, {.writes = true}, passing, 0, -1, times);
}

void FailSyncs(const std::string &path, int err, int passing, int times) {
    arm(path, err, {.syncs = true}, passing, 0, -1, times);
}

int Reset() {
    g_armed.store(false);
    std::lock_guard<std::mutex> lock(faultMutex());
    const int failed = fault().failed;
    fault() = Fault{};
    return failed;
}

int Failed() {
    std::lock_guard<std::mutex> lock(faultMutex());
    return fault().failed;
}

int Calls() {
    std::lock_guard<std::mutex> lock(faultMutex());
    return fault().calls;
}

}  // namespace syscall_faults

// The C library's functions, as the whole program calls them.
extern "C" {

#define PNW_MODE_ARGUMENT(flags)                                                                                       \
    mode_t mode = 0;                                                                                                   \
    if (__OPEN_NEEDS_MODE(flags)) {                                                                                    \
        va_list args;                                                                                                  \
        va_start(args, flags);                                                                                         \
        mode = static_cast<mode_t>(va_arg(args, int));                                                                 \
        va_end(args);                                                                                                  \
    }

int open(const char *path, int flags, ...) {
    PNW_MODE_ARGUMENT(flags)
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    return opened(real(path, flags, mode));
}

int open64(const char *path, int flags, ...) {
    PNW_MODE_ARGUMENT(flags)
    static const auto real = next<int (*)(const char *, int, ...)>("open64");
    return opened(real(path, flags, mode));
}

int openat(int dir, const char *path, int flags, ...) {
    PNW_MODE_ARGUMENT(flags)
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat");
    return opened(real(dir, path, flags, mode));
}

int openat64(int dir, const char *path, int flags, ...) {
    PNW_MODE_ARGUMENT(flags)
    static const auto real = next<int (*)(int, const char *, int, ...)>("openat64");
    return opened(real(dir, path, flags, mode));
}

int __open_2(const char *path, int flags) { return open(path, flags); }
int __open64_2(const char *path, int flags) { return open64(path, flags); }

FILE *fopen(const char *path, const char *mode) {
    static const auto real = next<FILE *(*)(const char *, const char *)>("fopen");
    return openedStream(real(path, mode));
}

FILE *fopen64(const char *path, const char *mode) {
    static const auto real = next<FILE *(*)(const char *, const char *)>("fopen64");
    return openedStream(real(path, mode));
}

int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    closing(fd);
    return real(fd);
}

int fclose(FILE *stream) {
    static const auto real = next<int (*)(FILE *)>("fclose");
    if (stream) closing(fileno(stream));
    return real(stream);
}

ssize_t read(int fd, void *buffer, size_t bytes) {
    static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
    ssize_t failed;
    return readFails(fd, bytes, -1, failed) ? failed : real(fd, buffer, bytes);
}

ssize_t pread(int fd, void *buffer, size_t bytes, off_t offset) {
    static const auto real = next<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    ssize_t failed;
    return readFails(fd, bytes, offset, failed) ? failed : real(fd, buffer, bytes, offset);
}

ssize_t pread64(int fd, void *buffer, size_t bytes, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    ssize_t failed;
    return readFails(fd, bytes, offset, failed) ? failed : real(fd, buffer, bytes, offset);
}

ssize_t write(int fd, const void *buffer, size_t bytes) {
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return writeFails(fd, bytes, -1) ? -1 : real(fd, buffer, bytes);
}

ssize_t pwrite(int fd, const void *buffer, size_t bytes, off_t offset) {
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return writeFails(fd, bytes, offset) ? -1 : real(fd, buffer, bytes, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t bytes, off64_t offset) {
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    return writeFails(fd, bytes, offset) ? -1 : real(fd, buffer, bytes, offset);
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    return syncFails(fd) ? -1 : real(fd);
}

int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    return syncFails(fd) ? -1 : real(fd);
}

ssize_t __read_chk(int fd, void *buffer, size_t bytes, size_t) { return read(fd, buffer, bytes); }
ssize_t __pread_chk(int fd, void *buffer, size_t bytes, off_t offset, size_t) {
    return pread(fd, buffer, bytes, offset);
}
ssize_t __pread64_chk(int fd, void *buffer, size_t bytes, off64_t offset, size_t) {
    return pread64(fd, buffer, bytes, offset);
}

// A stream's read fails as a read of its descriptor would: nothing read,
// and the stream's error indicator set (its end-of-file indicator when the
// read came back with nothing).
size_t fread(void *buffer, size_t size, size_t count, FILE *stream) {
    static const auto real = next<size_t (*)(void *, size_t, size_t, FILE *)>("fread");
    ssize_t failed;
    if (!stream || !readFails(fileno(stream), size * count, streamPosition(stream), failed))
        return real(buffer, size, count, stream);
    stream->_flags |= failed < 0 ? _IO_ERR_SEEN : _IO_EOF_SEEN;
    return 0;
}

size_t __fread_chk(void *buffer, size_t, size_t size, size_t count, FILE *stream) {
    return fread(buffer, size, count, stream);
}

}  // extern "C"
