#include "server/RowSpool.h"

#include <cstring>
#include <stdexcept>

namespace server {

namespace {

// A spool has one reader and one writer, never at once: each value is read
// and written without taking the stream's lock.
void put(std::FILE *f, const void *p, size_t n) {
    if (n && fwrite_unlocked(p, 1, n, f) != n) throw std::runtime_error("temporary file for result rows: write failed");
}

void get(std::FILE *f, void *p, size_t n) {
    if (n && fread_unlocked(p, 1, n, f) != n) throw std::runtime_error("temporary file for result rows: read failed");
}

}  // namespace

RowSpool::RowSpool() : file_(std::tmpfile()) {}

RowSpool::~RowSpool() {
    if (file_) std::fclose(file_);
}

// A row in the file: its length in bytes, then the number of values and
// each value as its kind and, for a number, its 8 bytes, for a text or blob,
// its length and bytes. The whole row goes in and comes out in one call.
void RowSpool::append(const std::vector<Value> &row) {
    ++written_;
    if (!file_) {
        memory_.push_back(row);
        return;
    }
    buffer_.assign(sizeof(uint32_t), '\0');
    const auto add = [this](const void *p, size_t n) { buffer_.append(static_cast<const char *>(p), n); };
    const uint32_t count = uint32_t(row.size());
    add(&count, sizeof count);
    for (const Value &v : row) {
        buffer_.push_back(char(v.kind));
        switch (v.kind) {
        case Value::Kind::Null: break;
        case Value::Kind::Int: add(&v.i, sizeof v.i); break;
        case Value::Kind::Real: add(&v.d, sizeof v.d); break;
        case Value::Kind::Text:
        case Value::Kind::Blob: {
            const uint32_t size = uint32_t(v.s.size());
            add(&size, sizeof size);
            add(v.s.data(), size);
            break;
        }
        }
    }
    const uint32_t bytes = uint32_t(buffer_.size() - sizeof(uint32_t));
    std::memcpy(buffer_.data(), &bytes, sizeof bytes);
    put(file_, buffer_.data(), buffer_.size());
}

bool RowSpool::next(std::vector<Value> &row) {
    if (read_ >= written_) return false;
    if (!file_) {
        row = std::move(memory_[size_t(read_)]);
        memory_[size_t(read_++)].clear();
        return true;
    }
    if (!reading_) {
        std::fflush(file_);
        std::rewind(file_);
        reading_ = true;
    }
    uint32_t bytes = 0;
    get(file_, &bytes, sizeof bytes);
    buffer_.resize(bytes);
    get(file_, buffer_.data(), bytes);
    const char *at = buffer_.data();
    const char *const end = at + bytes;
    const auto take = [&at, end](void *p, size_t n) {
        if (size_t(end - at) < n) throw std::runtime_error("temporary file for result rows: read failed");
        std::memcpy(p, at, n);
        at += n;
    };
    uint32_t count = 0;
    take(&count, sizeof count);
    row.resize(count);
    for (Value &v : row) {
        char kind = 0;
        take(&kind, 1);
        v.kind = Value::Kind(kind);
        switch (v.kind) {
        case Value::Kind::Null: break;
        case Value::Kind::Int: take(&v.i, sizeof v.i); break;
        case Value::Kind::Real: take(&v.d, sizeof v.d); break;
        case Value::Kind::Text:
        case Value::Kind::Blob: {
            uint32_t size = 0;
            take(&size, sizeof size);
            if (size_t(end - at) < size) throw std::runtime_error("temporary file for result rows: read failed");
            v.s.assign(at, size);
            at += size;
            break;
        }
        }
    }
    ++read_;
    return true;
}

}  // namespace server
