// The log file's frame header is held back until the next call on that file:
// when that call writes right after the header (the frame's page), both go
// down as one write; any other call first writes the header alone. The file
// receives the same bytes in the same order as before, so what SQLite relies
// on (a sync after the frames it synced after, a read seeing what was
// written) stays as it was.
#include "server/WalWriteCombining.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

namespace server {

namespace {

constexpr int kFrameHeaderBytes = 24;

sqlite3_vfs *wrapped = nullptr;
sqlite3_vfs combining{};
std::atomic<std::uint64_t> logWrites{0};
std::atomic<std::uint64_t> combinedWrites{0};

// A log file as this file system opens it: the held header, then the
// wrapped file system's own file.
struct LogFile {
    sqlite3_file base;  // first: SQLite's pointer to the file points here
    bool held;
    unsigned char header[kFrameHeaderBytes];
    sqlite3_int64 heldOffset;
    unsigned char *buffer;  // a header and its page, written together
    int bufferBytes;

    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
static_assert(sizeof(LogFile) % alignof(sqlite3_int64) == 0, "the wrapped file follows aligned");

LogFile *logFile(sqlite3_file *file) { return reinterpret_cast<LogFile *>(file); }

int writeThrough(LogFile *f, const void *data, int bytes, sqlite3_int64 offset) {
    logWrites.fetch_add(1, std::memory_order_relaxed);
    return f->real()->pMethods->xWrite(f->real(), data, bytes, offset);
}

int flushHeader(LogFile *f) {
    if (!f->held) return SQLITE_OK;
    f->held = false;
    return writeThrough(f, f->header, kFrameHeaderBytes, f->heldOffset);
}

bool reserve(LogFile *f, int bytes) {
    if (f->bufferBytes >= bytes) return true;
    sqlite3_free(f->buffer);
    f->buffer = static_cast<unsigned char *>(sqlite3_malloc(bytes));
    f->bufferBytes = f->buffer ? bytes : 0;
    return f->buffer != nullptr;
}

int logWrite(sqlite3_file *file, const void *data, int bytes, sqlite3_int64 offset) {
    LogFile *f = logFile(file);
    if (f->held && offset == f->heldOffset + kFrameHeaderBytes) {
        if (!reserve(f, kFrameHeaderBytes + bytes)) {
            // No memory for the pair: the two writes SQLite asked for.
            if (int rc = flushHeader(f); rc != SQLITE_OK) return rc;
            return writeThrough(f, data, bytes, offset);
        }
        f->held = false;
        std::memcpy(f->buffer, f->header, kFrameHeaderBytes);
        std::memcpy(f->buffer + kFrameHeaderBytes, data, std::size_t(bytes));
        combinedWrites.fetch_add(1, std::memory_order_relaxed);
        return writeThrough(f, f->buffer, kFrameHeaderBytes + bytes, f->heldOffset);
    }
    if (int rc = flushHeader(f); rc != SQLITE_OK) return rc;
    if (bytes != kFrameHeaderBytes) return writeThrough(f, data, bytes, offset);
    std::memcpy(f->header, data, kFrameHeaderBytes);
    f->heldOffset = offset;
    f->held = true;
    return SQLITE_OK;
}

int logClose(sqlite3_file *file) {
    LogFile *f = logFile(file);
    const int flushed = flushHeader(f);
    const int closed = f->real()->pMethods->xClose(f->real());
    sqlite3_free(f->buffer);
    f->buffer = nullptr;
    f->bufferBytes = 0;
    return flushed != SQLITE_OK ? flushed : closed;
}

// A call on the log file that writes the held header first, then passes on.
template <auto Method>
struct AfterHeader;
template <typename... Args, int (*sqlite3_io_methods::*Method)(sqlite3_file *, Args...)>
struct AfterHeader<Method> {
    static int call(sqlite3_file *file, Args... args) {
        LogFile *f = logFile(file);
        if (int rc = flushHeader(f); rc != SQLITE_OK) return rc;
        return (f->real()->pMethods->*Method)(f->real(), args...);
    }
};

// A question about the device, or a memory barrier: nothing of the file's
// content is involved, so the header may stay held.
template <auto Method>
struct Through;
template <typename R, typename... Args, R (*sqlite3_io_methods::*Method)(sqlite3_file *, Args...)>
struct Through<Method> {
    static R call(sqlite3_file *file, Args... args) {
        sqlite3_file *real = logFile(file)->real();
        return (real->pMethods->*Method)(real, args...);
    }
};

constexpr sqlite3_io_methods logMethods(int version) {
    using M = sqlite3_io_methods;
    return {version,
            &logClose,
            &AfterHeader<&M::xRead>::call,
            &logWrite,
            &AfterHeader<&M::xTruncate>::call,
            &AfterHeader<&M::xSync>::call,
            &AfterHeader<&M::xFileSize>::call,
            &AfterHeader<&M::xLock>::call,
            &AfterHeader<&M::xUnlock>::call,
            &AfterHeader<&M::xCheckReservedLock>::call,
            &AfterHeader<&M::xFileControl>::call,
            &Through<&M::xSectorSize>::call,
            &Through<&M::xDeviceCharacteristics>::call,
            &AfterHeader<&M::xShmMap>::call,
            &AfterHeader<&M::xShmLock>::call,
            &Through<&M::xShmBarrier>::call,
            &AfterHeader<&M::xShmUnmap>::call,
            &AfterHeader<&M::xFetch>::call,
            &AfterHeader<&M::xUnfetch>::call};
}

// SQLite calls no method past a table's version: the log file's table has
// the wrapped file's version, so a method the wrapped file lacks is never
// passed on.
const sqlite3_io_methods kLogMethods[] = {logMethods(1), logMethods(2), logMethods(3)};

// Any file but a log is the wrapped file system's own file, at the start of
// the space SQLite gives (its methods, no detour); a log is a LogFile.
int combiningOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) {
    if (!(flags & SQLITE_OPEN_WAL)) return wrapped->xOpen(wrapped, name, file, flags, outFlags);
    LogFile *f = logFile(file);
    f->base.pMethods = nullptr;
    f->held = false;
    f->buffer = nullptr;
    f->bufferBytes = 0;
    f->real()->pMethods = nullptr;
    const int rc = wrapped->xOpen(wrapped, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes a file that failed to open only when it has methods.
        if (f->real()->pMethods) f->real()->pMethods->xClose(f->real());
        return rc;
    }
    const int version = std::clamp(f->real()->pMethods->iVersion, 1, int(std::size(kLogMethods)));
    f->base.pMethods = &kLogMethods[version - 1];
    return SQLITE_OK;
}

// A file system call that is not about an open file: the wrapped one's.
template <auto Method>
struct ToWrapped;
template <typename R, typename... Args, R (*sqlite3_vfs::*Method)(sqlite3_vfs *, Args...)>
struct ToWrapped<Method> {
    static R call(sqlite3_vfs *, Args... args) { return (wrapped->*Method)(wrapped, args...); }
};

template <auto Method>
auto toWrapped() {
    return wrapped->*Method ? &ToWrapped<Method>::call : nullptr;
}

}  // namespace

void installWalWriteCombining() {
    static std::once_flag once;
    std::call_once(once, [] {
        wrapped = sqlite3_vfs_find(nullptr);
        if (!wrapped) return;
        using V = sqlite3_vfs;
        combining.iVersion = std::min(wrapped->iVersion, 3);
        combining.szOsFile = int(sizeof(LogFile)) + wrapped->szOsFile;
        combining.mxPathname = wrapped->mxPathname;
        combining.zName = "wal_write_combining";
        combining.xOpen = &combiningOpen;
        combining.xDelete = toWrapped<&V::xDelete>();
        combining.xAccess = toWrapped<&V::xAccess>();
        combining.xFullPathname = toWrapped<&V::xFullPathname>();
        combining.xDlOpen = toWrapped<&V::xDlOpen>();
        combining.xDlError = toWrapped<&V::xDlError>();
        combining.xDlSym = toWrapped<&V::xDlSym>();
        combining.xDlClose = toWrapped<&V::xDlClose>();
        combining.xRandomness = toWrapped<&V::xRandomness>();
        combining.xSleep = toWrapped<&V::xSleep>();
        combining.xCurrentTime = toWrapped<&V::xCurrentTime>();
        combining.xGetLastError = toWrapped<&V::xGetLastError>();
        if (combining.iVersion >= 2) combining.xCurrentTimeInt64 = toWrapped<&V::xCurrentTimeInt64>();
        if (combining.iVersion >= 3) {
            combining.xSetSystemCall = toWrapped<&V::xSetSystemCall>();
            combining.xGetSystemCall = toWrapped<&V::xGetSystemCall>();
            combining.xNextSystemCall = toWrapped<&V::xNextSystemCall>();
        }
        sqlite3_vfs_register(&combining, 1);
    });
}

WalWriteCounts walWriteCounts() {
    return {logWrites.load(std::memory_order_relaxed), combinedWrites.load(std::memory_order_relaxed)};
}

}  // namespace server
