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
#include "jet/LibmdbStream.h"

namespace jet {

struct JetReaderState {
    std::string path;
    int fd = -1;
    std::unique_ptr<JetFileCheck> check;
    std::shared_ptr<LibmdbReads> reads = std::make_shared<LibmdbReads>();
    MdbHandle *mdb = nullptr;
    std::vector<JetTableInfo> tables;
    std::vector<MdbCatalogEntry *> entries;  // parallel to tables

    ~JetReaderState();
    // libmdb goes on after a read that failed (LibmdbStream.h): throws the
    // JetError(kErrRead) its stream met since the last look, so that what
    // libmdb made of it is never taken for damage or for data.
    void checkLibmdbReads() const;
    // libmdb failed on a page where our own checks passed, and tells nothing
    // of why: the page is read again. What the system now refuses is thrown
    // as the read error it is, as is a page that no longer reads whole;
    // else `damage`.
    [[noreturn]] void libmdbFailed(uint64_t page, const JetError &damage) const;
};

}  // namespace jet
