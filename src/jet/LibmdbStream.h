// The stream libmdb reads the file through. libmdb reads a page as a seek
// and a read of its stream, and takes a read that comes back short for a
// page ending in zeros; a read the system interrupted it does not make
// again. This stream reads with our own whole reads of the file instead:
// what cannot be read fails the read, and the cause is kept for the reader
// to tell.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "jet/JetError.h"

namespace jet {

class JetFileCheck;

// The first read that failed since the last look, shared by a reader and
// its stream.
class LibmdbReads {
public:
    void failed(const JetError &e);
    // The failure kept, and none from now on.
    std::optional<JetError> take();

private:
    std::mutex mutex_;
    std::optional<JetError> failure_;
};

// A stream over the file `check` reads, of its size when
// opened; its closing (libmdb's) frees it. nullptr when no stream can be
// made (errno set). REQUIRES: check outlives the stream.
FILE *openLibmdbStream(const JetFileCheck &check, std::shared_ptr<LibmdbReads> reads);

}  // namespace jet
