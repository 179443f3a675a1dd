#include "jet/LibmdbStream.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "jet/JetFileCheck.h"

namespace jet {

void LibmdbReads::failed(const JetError &e) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = e;
}

std::optional<JetError> LibmdbReads::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<JetError> out;
    out.swap(failure_);
    return out;
}

namespace {

struct Stream {
    const JetFileCheck *check;
    std::shared_ptr<LibmdbReads> reads;
    off64_t size;
    off64_t at = 0;
    std::vector<char> buffer = std::vector<char>(check->pageSize());
};

// Reads what the file holds from where the stream stands, up to `size`
// bytes (the C library may ask for more than libmdb wants): all of it, or
// the read fails.
ssize_t readStream(void *cookie, char *buffer, size_t size) {
    auto *s = static_cast<Stream *>(cookie);
    if (s->at >= s->size) return 0;
    size = std::min<size_t>(size, static_cast<size_t>(s->size - s->at));
    try {
        s->check->readWhole(static_cast<uint64_t>(s->at), reinterpret_cast<unsigned char *>(buffer), size);
    } catch (const JetError &e) {
        s->reads->failed(e);
        errno = e.osError() ? e.osError() : EIO;
        return -1;
    } catch (...) {
        s->reads->failed(JetError(kErrRead, "a read of the file failed", EIO));
        errno = EIO;
        return -1;
    }
    s->at += static_cast<off64_t>(size);
    return static_cast<ssize_t>(size);
}

int seekStream(void *cookie, off64_t *offset, int whence) {
    auto *s = static_cast<Stream *>(cookie);
    const off64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->size;
    if (*offset < -from) {
        errno = EINVAL;
        return -1;
    }
    s->at = from + *offset;
    *offset = s->at;
    return 0;
}

int closeStream(void *cookie) {
    delete static_cast<Stream *>(cookie);
    return 0;
}

}  // namespace

FILE *openLibmdbStream(const JetFileCheck &check, std::shared_ptr<LibmdbReads> reads) {
    auto *s = new Stream{&check, std::move(reads), static_cast<off64_t>(check.pageCount() * check.pageSize())};
    FILE *stream = fopencookie(s, "r", {readStream, nullptr, seekStream, closeStream});
    if (!stream) {
        delete s;
        return nullptr;
    }
    // The stream's buffer holds one page: libmdb reads whole pages at their
    // place, each then one read of ours. (Unbuffered, the C library would
    // read byte by byte; with a buffer of its own, two pages at a time.)
    setvbuf(stream, s->buffer.data(), _IOFBF, s->buffer.size());
    return stream;
}

}  // namespace jet
