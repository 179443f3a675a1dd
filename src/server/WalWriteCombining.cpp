// The log file's writes are held while each continues the one before (SQLite
// appends frame after frame) and go down as one write:
//  - at once when the run completes a commit, with the write of the page
//    whose frame header marks the commit. SQLite publishes a commit to other
//    connections (the wal-index header) right after that write, with no other
//    call on the log in between, and learns of a failure only from that
//    write's result: so no reader is told of frames not in the file, and a
//    commit whose frames failed to go down is reported failed;
//  - before any other call on the log file (read, sync, size, truncate, lock,
//    close, ...), which reports a failure of the held writes as its own;
//  - before the run would grow past kMaxRunBytes.
// A write SQLite makes to bytes it has just read (a frame header whose
// checksums it rewrites, the commit's among them) goes down at once, and so
// does the first write after a sync where SQLite pads commits to a sector
// (the sync may split a frame: the rest of it follows, then the commit is
// published). The file receives the same bytes in the same order as
// before; what is held when the process dies was never committed. (SQLite's
// barrier and locks around a commit are calls on the database file, not on
// the log: by then the commit's frames are down.)
#include "server/WalWriteCombining.h"

#include "server/VfsShim.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

namespace server {

namespace {

constexpr int kFrameHeaderBytes = 24;
// The most the default unix file system writes in one call (it keeps only
// the low 17 bits of a write's length), some 30 frames of 4 KB pages.
constexpr sqlite3_int64 kMaxRunBytes = 0x1ffff;
constexpr sqlite3_int64 kFirstBufferBytes = 32 << 10;

sqlite3_vfs *wrapped = nullptr;
sqlite3_vfs combining{};
std::atomic<std::uint64_t> logWrites{0};
std::atomic<std::uint64_t> frameHeaders{0};

// A log file as this file system opens it: the held run, then the wrapped
// file system's own file.
struct LogFile {
    sqlite3_file base;  // first: SQLite's pointer to the file points here
    unsigned char *buffer;
    sqlite3_int64 bufferBytes;
    sqlite3_int64 runStart;
    sqlite3_int64 runBytes;
    sqlite3_int64 lastReadAt;  // offset of the call before, if it was a read; else -1
    bool mayPad;               // SQLite may pad a commit to a sector, splitting a frame at a sync
    bool afterSync;            // the call before was such a sync
    bool afterCommit;          // the last frame header marked a commit

    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
static_assert(sizeof(LogFile) % alignof(sqlite3_int64) == 0, "the wrapped file follows aligned");

LogFile *logFile(sqlite3_file *file) { return reinterpret_cast<LogFile *>(file); }

int writeThrough(LogFile *f, const void *data, int bytes, sqlite3_int64 offset) {
    logWrites.fetch_add(1, std::memory_order_relaxed);
    return f->real()->pMethods->xWrite(f->real(), data, bytes, offset);
}

int flushRun(LogFile *f) {
    if (f->runBytes == 0) return SQLITE_OK;
    const int bytes = int(f->runBytes);
    f->runBytes = 0;
    return writeThrough(f, f->buffer, bytes, f->runStart);
}

bool reserve(LogFile *f, sqlite3_int64 bytes) {
    if (f->bufferBytes >= bytes) return true;
    const sqlite3_int64 grown = std::min(std::max({bytes, 2 * f->bufferBytes, kFirstBufferBytes}), kMaxRunBytes);
    auto *buffer = static_cast<unsigned char *>(sqlite3_realloc64(f->buffer, sqlite3_uint64(grown)));
    if (!buffer) return false;
    f->buffer = buffer;
    f->bufferBytes = grown;
    return true;
}

// A frame header's second word: the database's size in pages after the
// commit it ends, 0 in a frame that ends none.
bool marksCommit(const void *header) {
    const auto *b = static_cast<const unsigned char *>(header);
    return (b[4] | b[5] | b[6] | b[7]) != 0;
}

int logWrite(sqlite3_file *file, const void *data, int bytes, sqlite3_int64 offset) {
    LogFile *f = logFile(file);
    const bool rewrite = offset == f->lastReadAt;
    const bool afterSync = f->afterSync;
    f->lastReadAt = -1;
    f->afterSync = false;
    if (offset == 0) {
        f->afterCommit = false;  // a new log's header
    } else if (bytes == kFrameHeaderBytes) {
        frameHeaders.fetch_add(1, std::memory_order_relaxed);
        f->afterCommit = marksCommit(data);
    }
    const bool hold = !rewrite && !afterSync && bytes <= kMaxRunBytes;
    const bool continues = f->runBytes > 0 && offset == f->runStart + f->runBytes;
    if (!hold || !continues || f->runBytes + bytes > kMaxRunBytes)
        if (int rc = flushRun(f); rc != SQLITE_OK) return rc;
    if (!hold || !reserve(f, f->runBytes + bytes)) {
        // Without memory for it the run goes down now, then this write.
        if (int rc = flushRun(f); rc != SQLITE_OK) return rc;
        return writeThrough(f, data, bytes, offset);
    }
    if (f->runBytes == 0) f->runStart = offset;
    std::memcpy(f->buffer + f->runBytes, data, std::size_t(bytes));
    f->runBytes += bytes;
    return f->afterCommit && bytes != kFrameHeaderBytes ? flushRun(f) : SQLITE_OK;
}

int logClose(sqlite3_file *file) {
    LogFile *f = logFile(file);
    const int flushed = flushRun(f);
    const int closed = f->real()->pMethods->xClose(f->real());
    sqlite3_free(f->buffer);
    f->buffer = nullptr;
    f->bufferBytes = 0;
    return flushed != SQLITE_OK ? flushed : closed;
}

int logRead(sqlite3_file *file, void *data, int bytes, sqlite3_int64 offset) {
    LogFile *f = logFile(file);
    f->afterSync = false;
    f->lastReadAt = offset;
    if (int rc = flushRun(f); rc != SQLITE_OK) return rc;
    return f->real()->pMethods->xRead(f->real(), data, bytes, offset);
}

int logSync(sqlite3_file *file, int flags) {
    LogFile *f = logFile(file);
    f->lastReadAt = -1;
    if (int rc = flushRun(f); rc != SQLITE_OK) return rc;
    f->afterSync = f->mayPad;
    return f->real()->pMethods->xSync(f->real(), flags);
}

// A call on the log file that writes the held run first, then passes on.
template <auto Method>
struct AfterRun;
template <typename... Args, int (*sqlite3_io_methods::*Method)(sqlite3_file *, Args...)>
struct AfterRun<Method> {
    static int call(sqlite3_file *file, Args... args) {
        LogFile *f = logFile(file);
        f->lastReadAt = -1;
        f->afterSync = false;
        if (int rc = flushRun(f); rc != SQLITE_OK) return rc;
        return (f->real()->pMethods->*Method)(f->real(), args...);
    }
};

// A question about the device, or a memory barrier (PassToRealFile):
// nothing of the file's content is involved, so the run may stay held.
// (SQLite's barrier before it publishes a commit is a call on the database
// file, not on the log; the commit's frames went down with its last page.)
constexpr sqlite3_io_methods logMethods(int version) {
    using M = sqlite3_io_methods;
    return {version,
            &logClose,
            &logRead,
            &logWrite,
            &AfterRun<&M::xTruncate>::call,
            &logSync,
            &AfterRun<&M::xFileSize>::call,
            &AfterRun<&M::xLock>::call,
            &AfterRun<&M::xUnlock>::call,
            &AfterRun<&M::xCheckReservedLock>::call,
            &AfterRun<&M::xFileControl>::call,
            &PassToRealFile<LogFile, &M::xSectorSize>::call,
            &PassToRealFile<LogFile, &M::xDeviceCharacteristics>::call,
            &AfterRun<&M::xShmMap>::call,
            &AfterRun<&M::xShmLock>::call,
            &PassToRealFile<LogFile, &M::xShmBarrier>::call,
            &AfterRun<&M::xShmUnmap>::call,
            &AfterRun<&M::xFetch>::call,
            &AfterRun<&M::xUnfetch>::call};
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
    f->buffer = nullptr;
    f->bufferBytes = 0;
    f->runStart = 0;
    f->runBytes = 0;
    f->lastReadAt = -1;
    f->mayPad = false;
    f->afterSync = false;
    f->afterCommit = false;
    if (const int rc = openRealFile(wrapped, name, f->real(), flags, outFlags); rc != SQLITE_OK) return rc;
    const int version = std::clamp(f->real()->pMethods->iVersion, 1, int(std::size(kLogMethods)));
    // SQLite pads only a log whose device may lose more than it writes.
    f->mayPad = !(f->real()->pMethods->xDeviceCharacteristics(f->real()) & SQLITE_IOCAP_POWERSAFE_OVERWRITE);
    f->base.pMethods = &kLogMethods[version - 1];
    return SQLITE_OK;
}

}  // namespace

void installWalWriteCombining() {
    static std::once_flag once;
    std::call_once(once, [] {
        wrapped = sqlite3_vfs_find(nullptr);
        if (!wrapped) return;
        initShimVfs(combining, wrapped, int(sizeof(LogFile)), "wal_write_combining", &combiningOpen);
        sqlite3_vfs_register(&combining, 1);
    });
}

WalWriteCounts walWriteCounts() {
    return {logWrites.load(std::memory_order_relaxed), frameHeaders.load(std::memory_order_relaxed)};
}

}  // namespace server
