#include "server/FileAccess.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace server {

namespace {

std::string uriPath(const std::string &path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// SQLite's open: its own, and what the last read-write open this thread
// made was refused for (0 when it was not), with the path.
using OpenCall = int (*)(const char *, int, int);
OpenCall sqliteOpen = nullptr;
thread_local int refusedErr = 0;
thread_local std::string refusedPath;

// Whether the system refused an open for this cause because the file may
// only be read (read-only then is right).
bool readOnlyCause(int err) { return err == EACCES || err == EPERM || err == EROFS || err == EISDIR; }

// SQLite retries a refused read-write open right away, read-only, on the
// same path: for any cause but the file being read-only, that retry fails
// as the first did.
int openWithoutReadOnlyRetry(const char *path, int flags, int mode) {
    const int refused = refusedErr;
    refusedErr = 0;
    if (refused != 0 && (flags & O_ACCMODE) == O_RDONLY && refusedPath == path) {
        errno = refused;
        return -1;
    }
    const int fd = sqliteOpen(path, flags, mode);
    if (fd < 0 && (flags & O_ACCMODE) == O_RDWR && !readOnlyCause(errno)) {
        refusedErr = errno;
        refusedPath = path;
    }
    return fd;
}

bool nonEmptyFile(const std::string &path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

}  // namespace

OpenTarget openTarget(const std::string &path) {
    std::filesystem::path p = std::filesystem::absolute(path);
    std::string folder = p.parent_path().string();
    OpenTarget t;
    if (access(p.c_str(), W_OK) == 0 && access(folder.c_str(), W_OK) == 0) {
        t.name = path;
        t.flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI;
        return t;
    }
    t.readOnly = true;
    t.flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    // A WAL left by a writer holds committed pages and is read with it; without
    // one nothing can change the file, and SQLite needs no side files for it.
    bool wal = nonEmptyFile(p.string() + "-wal") && nonEmptyFile(p.string() + "-shm");
    t.name = "file:" + uriPath(p.string()) + (wal ? "?mode=ro" : "?immutable=1");
    return t;
}

void refuseReadOnlyRetries() {
    sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || sqliteOpen) return;
    sqliteOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    if (sqliteOpen) vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openWithoutReadOnlyRetry));
}

}  // namespace server
