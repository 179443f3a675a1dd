// Internal state shared by JetReader and its cursors.
#pragma once

#include <mdbtools.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jet/JetError.h"
#include "jet/JetFileCheck.h"
#include "jet/JetTableInfo.h"

namespace jet {

struct JetReaderState {
    std::string path;
    int fd = -1;
    std::unique_ptr<JetFileCheck> check;
    MdbHandle *mdb = nullptr;
    std::vector<JetTableInfo> tables;
    std::vector<MdbCatalogEntry *> entries;  // parallel to tables

    ~JetReaderState();
    // libmdb reads through its own stream and goes on after a read the
    // system failed (the page reads as zeros): throws JetError(kErrRead)
    // when the stream met one since the last look, so that what libmdb made
    // of it is never taken for damage.
    void checkLibmdbReads() const;
    // libmdb failed on a page where our own checks passed, and tells nothing
    // of why: the page is read again. What the system now refuses is thrown
    // as the read error it is, as is a page that no longer reads whole;
    // else `damage`.
    [[noreturn]] void libmdbFailed(uint64_t page, const JetError &damage) const;
};

}  // namespace jet
