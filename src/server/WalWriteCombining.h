// SQLite writes each WAL frame as two writes: its 24-byte header, then the
// page right after it, and a commit of several pages as that many frames.
// The server commits many small transactions (one per client call), so
// those writes are a large share of its system calls. This file system
// wraps the default one and gives the log file a commit's frames as one
// write; every other file, and every other call, passes through unchanged.
#pragma once

#include <cstdint>

namespace server {

// Makes the wrapper the process's default file system, wrapping the default
// until then. Once, before any connection opens; later calls do nothing.
void installWalWriteCombining();

// Since the process started: the writes that reached the wrapped file
// system for log files, and the frame headers SQLite wrote to them.
struct WalWriteCounts {
    std::uint64_t writes = 0;
    std::uint64_t frames = 0;
};
WalWriteCounts walWriteCounts();

}  // namespace server
