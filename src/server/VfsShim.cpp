/*
 * Fills a shim file system whose open is supplied by its caller and whose other calls each go to
 * the wrapped file system: initShimVfs keeps the wrapped one in pAppData, and each forwarder from
 * toWrapped reads it back from there to call the same method.
 */
#include "server/VfsShim.h"

#include <algorithm>

namespace server {

namespace {

// A file system call that is not about an open file: the wrapped one's.
template <auto Method>
struct ToWrapped;
// Splits the member pointer into return and argument types, so one call() fits every sqlite3_vfs
// method that takes the file system first.
template <typename R, typename... Args, R (*sqlite3_vfs::*Method)(sqlite3_vfs *, Args...)>
struct ToWrapped<Method> {
    static R call(sqlite3_vfs *shim, Args... args) {
        auto *wrapped = static_cast<sqlite3_vfs *>(shim->pAppData);
        return (wrapped->*Method)(wrapped, args...);
    }
};

template <auto Method>
auto toWrapped(const sqlite3_vfs *wrapped) {
    // A method the wrapped file system lacks stays null in the shim too.
    return wrapped->*Method ? &ToWrapped<Method>::call : nullptr;
}

}  // namespace

int openRealFile(sqlite3_vfs *wrapped, sqlite3_filename name, sqlite3_file *real, int flags, int *outFlags) {
    // Cleared first, so a set pointer after a failure shows the wrapped open left methods to
    // close.
    real->pMethods = nullptr;
    const int rc = wrapped->xOpen(wrapped, name, real, flags, outFlags);
    if (rc != SQLITE_OK && real->pMethods) real->pMethods->xClose(real);
    return rc;
}

void initShimVfs(sqlite3_vfs &shim, sqlite3_vfs *wrapped, int fileBytes, const char *name,
                 int (*open)(sqlite3_vfs *, sqlite3_filename, sqlite3_file *, int, int *)) {
    using V = sqlite3_vfs;
    // Capped at 3: fields past version 3 are left unfilled.
    shim.iVersion = std::min(wrapped->iVersion, 3);
    // Each file holds the shim's struct, then the wrapped file's.
    shim.szOsFile = fileBytes + wrapped->szOsFile;
    shim.mxPathname = wrapped->mxPathname;
    shim.zName = name;
    shim.pAppData = wrapped;
    shim.xOpen = open;
    shim.xDelete = toWrapped<&V::xDelete>(wrapped);
    shim.xAccess = toWrapped<&V::xAccess>(wrapped);
    shim.xFullPathname = toWrapped<&V::xFullPathname>(wrapped);
    shim.xDlOpen = toWrapped<&V::xDlOpen>(wrapped);
    shim.xDlError = toWrapped<&V::xDlError>(wrapped);
    shim.xDlSym = toWrapped<&V::xDlSym>(wrapped);
    shim.xDlClose = toWrapped<&V::xDlClose>(wrapped);
    shim.xRandomness = toWrapped<&V::xRandomness>(wrapped);
    shim.xSleep = toWrapped<&V::xSleep>(wrapped);
    shim.xCurrentTime = toWrapped<&V::xCurrentTime>(wrapped);
    shim.xGetLastError = toWrapped<&V::xGetLastError>(wrapped);
    if (shim.iVersion >= 2) shim.xCurrentTimeInt64 = toWrapped<&V::xCurrentTimeInt64>(wrapped);
    if (shim.iVersion >= 3) {
        shim.xSetSystemCall = toWrapped<&V::xSetSystemCall>(wrapped);
        shim.xGetSystemCall = toWrapped<&V::xGetSystemCall>(wrapped);
        shim.xNextSystemCall = toWrapped<&V::xNextSystemCall>(wrapped);
    }
}

}  // namespace server
