// A database file or a log is opened as a WatchedFile: the name SQLite gave
// (valid until the file closes), then the wrapped file system's own file.
// Every call passes through; a read that fails in the system (SQLite's
// IOERR_READ, or IOERR_CORRUPTFS for EIO) is noted with the errno the wrapped
// file kept. Any other file is the wrapped file system's own, untouched.
#include "server/RefusedReads.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace server {

namespace {

sqlite3_vfs *wrapped = nullptr;
sqlite3_vfs watch{};
thread_local std::optional<RefusedRead> lastRefused;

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
    }
    return rc;
}

template <auto Method>
struct Through;
template <typename R, typename... Args, R (*sqlite3_io_methods::*Method)(sqlite3_file *, Args...)>
struct Through<Method> {
    static R call(sqlite3_file *file, Args... args) {
        sqlite3_file *real = watched(file)->real();
        return (real->pMethods->*Method)(real, args...);
    }
};

constexpr sqlite3_io_methods watchedMethods(int version) {
    using M = sqlite3_io_methods;
    return {version,
            &Through<&M::xClose>::call,
            &watchedRead,
            &Through<&M::xWrite>::call,
            &Through<&M::xTruncate>::call,
            &Through<&M::xSync>::call,
            &Through<&M::xFileSize>::call,
            &Through<&M::xLock>::call,
            &Through<&M::xUnlock>::call,
            &Through<&M::xCheckReservedLock>::call,
            &Through<&M::xFileControl>::call,
            &Through<&M::xSectorSize>::call,
            &Through<&M::xDeviceCharacteristics>::call,
            &Through<&M::xShmMap>::call,
            &Through<&M::xShmLock>::call,
            &Through<&M::xShmBarrier>::call,
            &Through<&M::xShmUnmap>::call,
            &Through<&M::xFetch>::call,
            &Through<&M::xUnfetch>::call};
}

// SQLite calls no method past a table's version: a watched file's table has
// the wrapped file's version.
const sqlite3_io_methods kWatchedMethods[] = {watchedMethods(1), watchedMethods(2), watchedMethods(3)};

int watchOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags) {
    if (!(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL))) return wrapped->xOpen(wrapped, name, file, flags, outFlags);
    WatchedFile *f = watched(file);
    f->base.pMethods = nullptr;
    f->name = name;
    f->real()->pMethods = nullptr;
    const int rc = wrapped->xOpen(wrapped, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes a file that failed to open only when it has methods.
        if (f->real()->pMethods) f->real()->pMethods->xClose(f->real());
        return rc;
    }
    const int version = std::clamp(f->real()->pMethods->iVersion, 1, int(std::size(kWatchedMethods)));
    f->base.pMethods = &kWatchedMethods[version - 1];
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

void installRefusedReadWatch() {
    static std::once_flag once;
    std::call_once(once, [] {
        wrapped = sqlite3_vfs_find(nullptr);
        if (!wrapped) return;
        using V = sqlite3_vfs;
        watch.iVersion = std::min(wrapped->iVersion, 3);
        watch.szOsFile = int(sizeof(WatchedFile)) + wrapped->szOsFile;
        watch.mxPathname = wrapped->mxPathname;
        watch.zName = "refused_read_watch";
        watch.xOpen = &watchOpen;
        watch.xDelete = toWrapped<&V::xDelete>();
        watch.xAccess = toWrapped<&V::xAccess>();
        watch.xFullPathname = toWrapped<&V::xFullPathname>();
        watch.xDlOpen = toWrapped<&V::xDlOpen>();
        watch.xDlError = toWrapped<&V::xDlError>();
        watch.xDlSym = toWrapped<&V::xDlSym>();
        watch.xDlClose = toWrapped<&V::xDlClose>();
        watch.xRandomness = toWrapped<&V::xRandomness>();
        watch.xSleep = toWrapped<&V::xSleep>();
        watch.xCurrentTime = toWrapped<&V::xCurrentTime>();
        watch.xGetLastError = toWrapped<&V::xGetLastError>();
        if (watch.iVersion >= 2) watch.xCurrentTimeInt64 = toWrapped<&V::xCurrentTimeInt64>();
        if (watch.iVersion >= 3) {
            watch.xSetSystemCall = toWrapped<&V::xSetSystemCall>();
            watch.xGetSystemCall = toWrapped<&V::xGetSystemCall>();
            watch.xNextSystemCall = toWrapped<&V::xNextSystemCall>();
        }
        sqlite3_vfs_register(&watch, 1);
    });
}

std::optional<RefusedRead> takeRefusedRead() {
    std::optional<RefusedRead> taken;
    taken.swap(lastRefused);
    return taken;
}

}  // namespace server
