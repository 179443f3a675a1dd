// A statement a session keeps prepared, with how each of its parameters is
// bound. The names of a prepared statement's parameters never change, so they
// are read and sorted out once, at its first binding, not at every call.
#pragma once

#include <cstdint>
#include <unordered_map>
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

// A connection's prepared statements by their SQL, with a number naming
// this set of statements: renewed whenever statements are finalized or move
// out, so a handle remembered under the number (see StatementMemo) is alive
// and in this set exactly while the number still matches.
class PreparedStatements {
public:
    // Hashed: the texts are long and share long beginnings.
    using Map = std::unordered_map<std::string, PreparedStatement>;

    PreparedStatements() : id_(newId()) {}
    PreparedStatements(PreparedStatements &&other) noexcept : byText_(std::move(other.byText_)), id_(other.id_) {
        other.forget();
    }
    PreparedStatements &operator=(PreparedStatements &&other) noexcept {
        if (this != &other) {
            byText_ = std::move(other.byText_);
            id_ = other.id_;
            other.forget();
        }
        return *this;
    }
    PreparedStatements(const PreparedStatements &) = delete;
    PreparedStatements &operator=(const PreparedStatements &) = delete;

    uint64_t id() const { return id_; }
    Map::iterator find(const std::string &sql) { return byText_.find(sql); }
    Map::iterator end() { return byText_.end(); }
    Map::iterator begin() { return byText_.begin(); }
    size_t size() const { return byText_.size(); }
    PreparedStatement &operator[](const std::string &sql) { return byText_[sql]; }
    // Forgets every statement (the caller finalizes them first).
    void clear() { forget(); }

private:
    static uint64_t newId();
    void forget() {
        byText_.clear();
        id_ = newId();
    }
    Map byText_;
    uint64_t id_;
};

// Where a plan's step found its prepared statement last: used again while
// the set it came from is unchanged, instead of a lookup by the SQL text.
struct StatementMemo {
    uint64_t setId = 0;  // never an id of a set
    PreparedStatement *kept = nullptr;
};

// How each parameter of `st` is bound.
std::vector<StatementParam> classifyParams(sqlite3_stmt *st);

}  // namespace server
