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
// One BatchReuse goes with one run of a batch and owns what the run found
// out about it: how it was keyed (by shape or by tokens), whether it is
// streamed, the kept batch that serves it, whether it is a module (CREATE
// PROCEDURE or TRIGGER). Look up (keyByShape, or keyByTokens once
// tokenized), begin with the parsed batch, ran after each statement, keep at
// the end.
//
// Its rules are pinned by tests/server/ParamBatchReuseTest.cpp,
// BatchCacheTest.cpp, StatementMemoTest.cpp, TempTableLoopTest.cpp and the
// case files cache.test, procedural_cache.test, temp_table_reuse.test and
// pooled_connections.test under tests/server/cases/.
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
    // Keys a batch that keyByShape could not by its tokens (see above). One
    // of more than streamedTokens tokens is streamed and gets no key. Either
    // way its literals are taken from the tokens.
    void keyByTokens(const std::vector<Token> &tokens, size_t streamedTokens);

    // The batch kept under the key, whatever its state (null if none).
    const KeptBatch *known() const;
    // The kept batch if it serves this one in schema generation `generation`
    // (null if none); remembered as reused().
    std::shared_ptr<KeptBatch> reusable(int64_t generation);
    const std::shared_ptr<KeptBatch> &reused() const { return reused_; }
    bool byShape() const { return byShape_; }
    bool streamed() const { return streamed_; }
    // The batch's literals, in order.
    const std::vector<Token> &literals() const { return literals_; }

    // A streamed batch's statements as its first pass meets them; true when
    // the batch is a module, whose statements declare nothing of the batch.
    bool met(const Statement &st);
    // Decides what this run may keep, once the batch is parsed (or reused).
    void begin(const Batch &parsed);
    // Whether the batch is a module (see met), known once it is parsed.
    bool module() const { return module_; }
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
    bool module_ = false;
    size_t statementsMet_ = 0;
    BatchCache<KeptBatch>::iterator known_ = cache_.end();
    std::shared_ptr<KeptBatch> reused_;
    std::shared_ptr<KeptBatch> kept_;       // a batch of plain statements, while it may be kept
    std::shared_ptr<KeptBatch> procBatch_;  // a procedural batch, new or reused
    std::set<int> looseLiterals_;
    bool namesTempTables_ = false;  // then kept for this session only
};

}  // namespace server
