// How the engine opens a database file. A file that cannot be written, or
// whose folder cannot be (SQLite keeps its WAL side files beside it), is
// opened read-only, so reads still work and writes fail with 3906; any other
// file is opened for writing or not at all.
#pragma once

#include <string>

namespace server {

struct OpenTarget {
    std::string name;  // a plain path, or a "file:" URI for a read-only file
    int flags = 0;     // sqlite3_open_v2 flags (always with SQLITE_OPEN_URI)
    bool readOnly = false;
};

OpenTarget openTarget(const std::string &path);

// SQLite opens a file read-only when the system refuses to open it for
// reading and writing, for whatever cause (too many open files, a passing
// fault): a database that may be written would then refuse every write as
// read-only, naming no cause. Installed once, a read-write open the system
// refuses for a cause other than permission is not retried read-only: the
// open fails with the system's error (its errno is the connection's,
// sqlite3_system_errno).
void refuseReadOnlyRetries();

}  // namespace server
