// A database file or a log is opened as a WatchedFile: the name SQLite gave
// (valid until the file closes), then the wrapped file system's own file.
// Every call passes through; a read that fails in the system (SQLite's
// IOERR_READ, or IOERR_CORRUPTFS for EIO) is noted with the errno the wrapped
// file kept, and so is one short of the file's end; a failed write, sync or
// truncation notes its file. Any other file is the wrapped file system's
// own, untouched.
#include "server/RefusedReads.h"

#include "server/VfsShim.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace server {

namespace {

sqlite3_vfs *wrapped = nullptr;
sqlite3_vfs watch{};
thread_local std::optional<RefusedRead> lastRefused;
thread_local std::optional<std::string> lastRefusedWrite;

struct WatchedFile {
    sqlite3_file base;  // first: SQLite's pointer to the file points here
    const char *name;

    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};
static_assert(sizeof(WatchedFile) % alignof(sqlite3_int64) == 0, "the wrapped file follows aligned");

WatchedFile *watched(sqlite3_file *file) { return reinterpret_cast<WatchedFile *>(file); }

int watchedRead(sqlite3_file *file, void *data, int bytes, sqlite3_int64 offset) {
    WatchedFile *f = watched(file);
    const int rc = f->real()->pMethods->xRead(f->real(), data, bytes, offset);
    if (rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_CORRUPTFS) {
        int err = 0;
        if (f->real()->pMethods->xFileControl(f->real(), SQLITE_FCNTL_LAST_ERRNO, &err) != SQLITE_OK) err = 0;
        lastRefused = RefusedRead{f->name ? f->name : "", err};
    } else if (rc == SQLITE_IOERR_SHORT_READ) {
        // Short of the file's end is a read that came back short; past it
        // is SQLite reading what is not there yet.
        sqlite3_int64 size = 0;
        if (f->real()->pMethods->xFileSize(f->real(), &size) == SQLITE_OK && offset + bytes <= size)
            lastRefused = RefusedRead{f->name ? f->name : "", 0, true};
    }
    return rc;
}

// A write, sync or truncation that fails notes the file, which SQLite's
// error does not name.
template <auto Method>
struct NoteRefusedWrite;
template <typename... Args, int (*sqlite3_io_methods::*Method)(sqlite3_file *, Args...)>
struct NoteRefusedWrite<Method> {
    static int call(sqlite3_file *file, Args... args) {
        WatchedFile *f = watched(file);
        const int rc = (f->real()->pMethods->*Method)(f->real(), args...);
        if ((rc & 0xFF) == SQLITE_IOERR) lastRefusedWrite = f->name ? f->name : "";
        return rc;
    }
};

constexpr sqlite3_io_methods watchedMethods(int version) {
    using M = sqlite3_io_methods;
    return {version,
            &PassToRealFile<WatchedFile, &M::xClose>::call,
            &watchedRead,
            &NoteRefusedWrite<&M::xWrite>::call,
            &NoteRefusedWrite<&M::xTruncate>::call,
            &NoteRefusedWrite<&M::xSync>::call,
            &PassToRealFile<WatchedFile, &M::xFileSize>::call,
            &PassToRealFile<WatchedFile, &M::xLock>::call,
            &PassToRealFile<WatchedFile, &M::xUnlock>::call,
            &PassToRealFile<WatchedFile, &M::xCheckReservedLock>::call,
            &PassToRealFile<WatchedFile, &M::xFileControl>::call,
            &PassToRealFile<WatchedFile, &M::xSectorSize>::call,
            &PassToRealFile<WatchedFile, &M::xDeviceCharacteristics>::call,
            &PassToRealFile<WatchedFile, &M::xShmMap>::call,
            &PassToRealFile<WatchedFile, &M::xShmLock>::call,
            &PassToRealFile<WatchedFile, &M::xShmBarrier>::call,
            &PassToRealFile<WatchedFile, &M::xShmUnmap>::call,
            &PassToRealFile<WatchedFile, &M::xFetch>::call,
            &PassToRealFile<WatchedFile, &M::xUnfetch>::call};
}

// SQLite calls no method past a table's version: a watched file's table has
// the wrapped file's version.
const sqlite3_io_methods kWatchedMethods[] = {watchedMethods(1), watchedMethods(2), watchedMethods(3)};

int watchOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) {
    if (!(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL))) return wrapped->xOpen(wrapped, name, file, flags, outFlags);
    WatchedFile *f = watched(file);
    f->base.pMethods = nullptr;
    f->name = name;
    if (const int rc = openRealFile(wrapped, name, f->real(), flags, outFlags); rc != SQLITE_OK) return rc;
    const int version = std::clamp(f->real()->pMethods->iVersion, 1, int(std::size(kWatchedMethods)));
    f->base.pMethods = &kWatchedMethods[version - 1];
    return SQLITE_OK;
}

}  // namespace

void installRefusedReadWatch() {
    static std::once_flag once;
    std::call_once(once, [] {
        wrapped = sqlite3_vfs_find(nullptr);
        if (!wrapped) return;
        initShimVfs(watch, wrapped, int(sizeof(WatchedFile)), "refused_read_watch", &watchOpen);
        sqlite3_vfs_register(&watch, 1);
    });
}

std::optional<RefusedRead> takeRefusedRead() {
    std::optional<RefusedRead> taken;
    taken.swap(lastRefused);
    return taken;
}

std::optional<std::string> takeRefusedWrite() {
    std::optional<std::string> taken;
    taken.swap(lastRefusedWrite);
    return taken;
}

}  // namespace server
