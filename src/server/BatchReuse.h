// Which parsed batches a session keeps, and when a kept one serves again.
//
// A batch of plain queries and changes is keyed by its text with the value
// literals lifted out (literalShape); one with variables or control flow by
// its tokens, only the integer of SET @v = n lifted. A kept batch serves a
// batch of its key while the schema generation is the one it was made in and
// the literals that shaped its translations are the same. Kept are batches
// whose statements are all queries and changes (or make and drop # tables)
// and whose translations may all serve again, client parameters (bound at
// each run) or not; a batch that failed is not kept.
//
// One BatchReuse goes with one run of a batch: look up (keyByShape or
// keyByTokens, then reusable), begin with the parsed batch, ran after each
// statement, keep at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/Ast.h"
#include "server/BatchCache.h"
#include "server/Token.h"

namespace server {

struct KeptBatch {
    Batch batch;  // each statement keeps its translation
    // What a batch of the key must match for the tree to serve it.
    std::vector<std::pair<int, std::string>> structural;  // literal index -> text
    std::vector<std::pair<int, std::string>> exactKinds;  // decimal literal index -> literalKind
    int64_t generation = 0;
};

class BatchReuse {
public:
    explicit BatchReuse(BatchCache<KeptBatch> &cache) : cache_(cache) {}
    BatchReuse(const BatchReuse &) = delete;
    BatchReuse &operator=(const BatchReuse &) = delete;

    // Keys a batch of plain queries and changes by its text, its literals
    // read off in one pass. False when the batch must be tokenized (variables,
    // control flow, more than maxTokens tokens). Throws SqlError as tokenize.
    bool keyByShape(std::string_view batch, size_t maxTokens);
    // Keys a batch by its tokens (see above); a streamed batch gets no key.
    // Either way its literals are taken from the tokens.
    void keyByTokens(const std::vector<Token> &tokens, bool streamed);

    // The batch kept under the key, whatever its state (null if none).
    const KeptBatch *known() const;
    // The kept batch if it serves this one in schema generation `generation`.
    std::shared_ptr<KeptBatch> reusable(int64_t generation);
    // The batch's literals, in order.
    const std::vector<Token> &literals() const { return literals_; }

    // Decides what this run may keep, once the batch is parsed (or reused).
    void begin(const Batch &parsed);
    // After each statement ran: its translation decides whether the batch
    // may still be kept.
    void ran(const Statement &st);
    // Keeps the batch, or lets a reused one go, after the run. `generation`
    // is the schema generation now; `structuralLiterals` the parser's.
    void keep(bool failed, int64_t generation, const std::vector<int> &structuralLiterals, std::string_view text);

private:
    void recordChecks(KeptBatch &kept, const std::vector<int> &structuralLiterals, std::string_view text) const;

    BatchCache<KeptBatch> &cache_;
    std::string key_;
    std::vector<Token> literals_;
    bool byShape_ = false;
    bool procedural_ = false;
    bool streamed_ = false;
    BatchCache<KeptBatch>::iterator known_ = cache_.end();
    std::shared_ptr<KeptBatch> reused_;
    std::shared_ptr<KeptBatch> kept_;       // a batch of plain statements, while it may be kept
    std::shared_ptr<KeptBatch> procBatch_;  // a procedural batch, new or reused
    std::set<int> looseLiterals_;
    bool namesTempTables_ = false;  // then kept for this session only
};

}  // namespace server
