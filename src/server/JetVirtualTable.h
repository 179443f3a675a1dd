// A SQLite virtual table over one table of an open Jet file: the rows
// stream through a Jet cursor (one page in memory at a time), each value in
// the engine's storage form (Yes/No 1/0, Currency as the exact money double,
// Date/Time as datetime text, text as UTF-8, OLE as a blob). A damaged row
// fails the statement with 7330, a read the system fails likewise with the
// provider's message naming it; a date the server cannot hold with 8115.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace jet {
class JetReader;
struct JetTableInfo;
}  // namespace jet

namespace server {

struct JetRowSource {
    std::string provider;                          // named in error texts
    std::shared_ptr<const jet::JetReader> reader;  // shared with later openings of the same file
    const jet::JetTableInfo *table = nullptr;      // owned by reader
};

// What the provider says of a read of its file that the operating system
// failed: a disk or network error, with the system's error as the server
// words it. Never damage: the file itself may be sound.
std::string sourceReadFailure(const std::string &file, int osError);

// A message of the provider as the server passes it on, after its own
// error text.
std::string providerMessage(const std::string &provider, const std::string &message);

class JetVirtualTable {
public:
    static constexpr const char *kModule = "pnw_jet";

    // Makes the module known to a connection (again is harmless).
    static void registerModule(sqlite3 *db);
    // Keeps a source for "CREATE VIRTUAL TABLE ... USING pnw_jet(<token>)".
    static void add(const std::string &token, std::shared_ptr<JetRowSource> source);
    static void remove(const std::string &token);
};

}  // namespace server
