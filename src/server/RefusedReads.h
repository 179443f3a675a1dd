// SQLite reports a read that the operating system refuses with EIO as a
// damaged file (SQLITE_CORRUPT), and a few such failures as a plain I/O
// error: neither names the file nor the cause. This file system wraps the
// default one and notes, for the thread, the file and the system's error of
// the last read of a database file or its log that failed in the system;
// the statement's error then tells the refused read (823) instead. A
// refused write or sync is noted likewise, to name the file it was for.
#pragma once

#include <optional>
#include <string>

namespace server {

// Makes the watch the process's default file system, wrapping the default
// until then. Once, before any connection opens; later calls do nothing.
void installRefusedReadWatch();

struct RefusedRead {
    std::string file;       // as SQLite opened it
    int err = 0;            // errno of the failed call
    bool cutShort = false;  // the call succeeded with fewer bytes than the file holds there
};

// The read refused on this thread since the last call, if any; taking it
// forgets it. A read that comes back short of bytes the file holds (which
// SQLite takes for a page past the end, zeros, then for damage) is one.
std::optional<RefusedRead> takeRefusedRead();

// The file (as SQLite opened it) of the last write, sync or truncation of
// a database file or its log refused on this thread since the last call,
// if any; taking it forgets it.
std::optional<std::string> takeRefusedWrite();

}  // namespace server
