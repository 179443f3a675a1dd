// A statement a session keeps prepared, with how each of its parameters is
// bound. The names of a prepared statement's parameters never change, so they
// are read and sorted out once, at its first binding, not at every call.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace server {

struct StatementParam {
    enum class Kind : uint8_t {
        Unnamed,      // a bare ?: left as it is
        Literal,      // :lN, the batch's literal N (index N-1 from the batch's base)
        Client,       // :mN, the client's parameter N
        FetchStatus,  // @__...: the last fetch's status
        Variable,     // @name, the running batch's variable
        Other,        // any other name: bound to NULL
    };
    Kind kind = Kind::Unnamed;
    int index = 0;
    // The name (Variable). A copy: SQLite frees its own text of the names
    // when it prepares the statement again after a schema change.
    std::string name;
};

struct PreparedStatement {
    sqlite3_stmt *handle = nullptr;
    bool classified = false;
    uint64_t usedIn = 0;                 // the stamp of the last session that used it
    std::vector<StatementParam> params;  // by position - 1, once classified
};

// A connection's prepared statements by their SQL.
using PreparedStatements = std::map<std::string, PreparedStatement>;

// How each parameter of `st` is bound.
std::vector<StatementParam> classifyParams(sqlite3_stmt *st);

}  // namespace server
