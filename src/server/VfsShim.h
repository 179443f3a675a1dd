// What the server's file systems over SQLite's default one share: each opens
// some files itself, as a struct of its own followed by the wrapped file
// system's file, and passes every other call on.
#pragma once

#include <sqlite3.h>

namespace server {

// A call on one of a shim's files that goes straight to the wrapped file.
// File is the shim's struct: SQLite's sqlite3_file first, real() the wrapped
// file after it.
template <typename File, auto Method>
struct PassToRealFile;
template <typename File, typename R, typename... Args, R (*sqlite3_io_methods::*Method)(sqlite3_file *, Args...)>
struct PassToRealFile<File, Method> {
    static R call(sqlite3_file *file, Args... args) {
        sqlite3_file *real = reinterpret_cast<File *>(file)->real();
        return (real->pMethods->*Method)(real, args...);
    }
};

// Opens the wrapped file behind a shim's file. On failure the wrapped file
// is closed here, as SQLite closes a file that failed to open only when it
// has methods.
int openRealFile(sqlite3_vfs *wrapped, sqlite3_filename name, sqlite3_file *real, int flags, int *outFlags);

// Fills `shim` as a file system over `wrapped` (kept in its pAppData): its
// files take fileBytes before the wrapped file's own, it opens them with
// `open`, and every call not about an open file is the wrapped one's.
void initShimVfs(sqlite3_vfs &shim, sqlite3_vfs *wrapped, int fileBytes, const char *name,
                 int (*open)(sqlite3_vfs *, sqlite3_filename, sqlite3_file *, int, int *));

}  // namespace server
