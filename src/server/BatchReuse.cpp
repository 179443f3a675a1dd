#include "server/BatchReuse.h"

#include <charconv>
#include <cstring>

#include "server/TextUtil.h"
#include "server/Tokenizer.h"
#include "server/Translator.h"

namespace server {

namespace {

bool isDml(const Statement &st) {
    return (st.kind == StmtKind::Select && !st.select->cores.front().into) || st.kind == StmtKind::Insert ||
           st.kind == StmtKind::Update || st.kind == StmtKind::Delete;
}

// CREATE TABLE or DROP TABLE of # tables only: a batch that makes, uses and
// drops a work table is kept like one of plain changes. Its DDL runs afresh
// each time; what it keeps are the other statements' translations, made
// again whenever the work table's layout differs (see Session::schemaChanged).
bool isTempTableDdl(const Statement &st) {
    const auto temp = [](const ObjectName &n) { return n.db.empty() && !n.name.empty() && n.name[0] == '#'; };
    if (st.kind == StmtKind::CreateTable) return temp(st.target);
    if (st.kind != StmtKind::DropTable || st.dropTargets.empty()) return false;
    for (const auto &t : st.dropTargets)
        if (!temp(t)) return false;
    return true;
}

// The kinds of statement a kept procedural batch may hold: queries, changes,
// variables and control flow (no DDL, cursors, EXEC or session options).
bool isProceduralKeepable(const Statement &st) {
    switch (st.kind) {
    case StmtKind::Declare:
    case StmtKind::SetVariable:
    case StmtKind::If:
    case StmtKind::While:
    case StmtKind::Block:
    case StmtKind::Empty: break;
    default:
        if (!isDml(st)) return false;
    }
    for (const auto &b : st.body)
        if (!isProceduralKeepable(*b)) return false;
    for (const auto &b : st.elseBody)
        if (!isProceduralKeepable(*b)) return false;
    return true;
}

// Whether every translation kept on the statements (those of this schema
// generation) may serve a later run of the same batch.
bool translationsReusable(const Statement &st, int64_t generation) {
    if (st.cache && st.cache->generation == generation && !st.cache->reusable) return false;
    for (const auto &b : st.body)
        if (!translationsReusable(*b, generation)) return false;
    for (const auto &b : st.elseBody)
        if (!translationsReusable(*b, generation)) return false;
    return true;
}

// CREATE PROCEDURE or TRIGGER: the rest of the batch is its body.
bool isModule(const Statement &first) {
    return first.kind == StmtKind::CreateProcedure || first.kind == StmtKind::CreateTrigger;
}

bool isSymbol(const Token &t, const char *text) { return t.kind == TokenKind::Symbol && t.text == text; }

// The key of a procedural batch: its tokens as written, literals included,
// except an integer literal that is the whole value of SET @v = n (or -n):
// it is only ever bound as an int parameter, so rows handled one batch each
// (SET @Asset = 17 ...) share one parse and translation.
std::string proceduralKey(const std::vector<Token> &tokens) {
    // Written in place into room for each token's kind, length and text.
    size_t size = 1;
    for (const Token &t : tokens) {
        size += t.text.size() + 4;
        for (size_t n = t.text.size(); n >= 10; n /= 10) ++size;
    }
    std::string key(size, '\0');
    char *w = key.data();
    *w++ = '\x05';
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.kind == TokenKind::Integer && t.text.size() < 10) {
            size_t at = i >= 1 && isSymbol(tokens[i - 1], "-") ? i - 1 : i;
            bool setValue = at >= 3 && isSymbol(tokens[at - 1], "=") && tokens[at - 2].kind == TokenKind::Variable &&
                            tokens[at - 3].kind == TokenKind::Identifier && iequals(tokens[at - 3].text, "SET");
            bool ends = i + 1 == tokens.size() || tokens[i + 1].kind == TokenKind::End ||
                        tokens[i + 1].kind == TokenKind::Identifier || isSymbol(tokens[i + 1], ";");
            if (setValue && ends) {
                *w++ = '\x01';
                *w++ = 'I';
                continue;
            }
        }
        // Kind and length first: no two token lists give the same key.
        *w++ = '\x06';
        *w++ = char('0' + int(t.kind));
        w = std::to_chars(w, key.data() + key.size(), t.text.size()).ptr;
        *w++ = ':';
        std::memcpy(w, t.text.data(), t.text.size());
        w += t.text.size();
    }
    key.resize(size_t(w - key.data()));
    return key;
}

}  // namespace

bool BatchReuse::keyByShape(std::string_view batch, size_t maxTokens) {
    byShape_ = literalShape(batch, maxTokens, key_, literals_);
    known_ = byShape_ ? cache_.find(key_) : cache_.end();
    return byShape_;
}

void BatchReuse::keyByTokens(const std::vector<Token> &tokens, size_t streamedTokens) {
    const bool streamed = tokens.size() > streamedTokens;
    literals_.clear();
    size_t count = 0;
    for (const auto &t : tokens) count += t.literalIndex >= 0 ? 1 : 0;
    literals_.reserve(count);
    for (const auto &t : tokens)
        if (t.literalIndex >= 0) literals_.push_back(t);
    streamed_ = streamed;
    procedural_ = !streamed;
    key_ = streamed ? std::string() : proceduralKey(tokens);
    known_ = streamed ? cache_.end() : cache_.find(key_);
}

const KeptBatch *BatchReuse::known() const { return known_ == cache_.end() ? nullptr : known_->second.get(); }

std::shared_ptr<KeptBatch> BatchReuse::reusable(int64_t generation) {
    if (known_ == cache_.end() || known_->second->generation != generation) return nullptr;
    for (const auto &[idx, text] : known_->second->structural)
        if (size_t(idx) >= literals_.size() || literals_[size_t(idx)].text != text) return nullptr;
    for (const auto &[idx, kind] : known_->second->exactKinds)
        if (size_t(idx) >= literals_.size() || literalKind(literals_[size_t(idx)]) != kind) return nullptr;
    reused_ = known_->second;
    return reused_;
}

bool BatchReuse::met(const Statement &st) {
    if (statementsMet_++ == 0) module_ = isModule(st);
    return module_;
}

void BatchReuse::begin(const Batch &parsed) {
    if (!streamed_) module_ = !parsed.statements.empty() && isModule(*parsed.statements[0]);
    // Client parameters (? markers) are bound at each run and never shape a
    // translation: a batch with them is kept like one without.
    bool plain = !reused_ && !streamed_;
    bool procedural = plain && procedural_;
    for (const auto &st : parsed.statements) {
        plain = plain && (isDml(*st) || isTempTableDdl(*st));
        procedural = procedural && isProceduralKeepable(*st);
    }
    // A procedural batch is kept once it has run, when all its translations
    // may serve again; a reused one is let go when one of them may not.
    if (plain && !procedural) {
        kept_ = std::make_shared<KeptBatch>();
        kept_->batch = parsed;
    }
    if (procedural) {
        procBatch_ = std::make_shared<KeptBatch>();
        procBatch_->batch = parsed;
    } else if (reused_ && procedural_) {
        procBatch_ = reused_;
    }
}

void BatchReuse::ran(const Statement &st) {
    if (!kept_) return;
    if (isTempTableDdl(st)) {
        namesTempTables_ = true;
        return;
    }
    auto plan = st.cache ? std::static_pointer_cast<Plan>(st.cache->plan) : nullptr;
    if (!plan || !plan->cacheable) {
        kept_.reset();
        return;
    }
    looseLiterals_.insert(plan->looseLiterals.begin(), plan->looseLiterals.end());
    namesTempTables_ = namesTempTables_ || plan->usesTemp;
}

void BatchReuse::keep(bool failed, int64_t generation, const std::vector<int> &structuralLiterals,
                      std::string_view text) {
    if (procBatch_) {
        bool reusable = !failed;
        for (const auto &st : procBatch_->batch.statements)
            reusable = reusable && translationsReusable(*st, generation);
        if (procBatch_ == reused_) {
            if (!reusable) cache_.erase(key_);
        } else if (reusable) {
            kept_ = procBatch_;
        }
    }
    if (!kept_ || failed) return;
    kept_->generation = generation;
    recordChecks(*kept_, structuralLiterals, text);
    // A batch naming # tables is this session's own, never handed on with
    // the pooled connection (the next session has none of them).
    cache_.put(key_, kept_, text.size(), namesTempTables_);
}

void BatchReuse::recordChecks(KeptBatch &kept, const std::vector<int> &structuralLiterals,
                              std::string_view text) const {
    for (int idx : structuralLiterals)
        if (idx >= 0 && size_t(idx) < literals_.size()) kept.structural.push_back({idx, literals_[size_t(idx)].text});
    // A work table is made from its statement's tree on every run: each
    // literal of that statement (a length, a default) must be the same for
    // the kept tree to serve.
    const auto &statements = kept.batch.statements;
    for (size_t i = 0; i < statements.size(); ++i) {
        if (!isTempTableDdl(*statements[i])) continue;
        const size_t from = statements[i]->pos;
        const size_t to = i + 1 < statements.size() ? statements[i + 1]->pos : text.size();
        for (const auto &t : literals_)
            if (t.pos >= from && t.pos < to) kept.structural.push_back({t.literalIndex, t.text});
    }
    // Found by text, a batch's decimals are told apart by their digits only
    // where those shape a plan.
    if (byShape_)
        for (const auto &t : literals_)
            if (t.kind == TokenKind::Decimal && !looseLiterals_.count(t.literalIndex))
                kept.exactKinds.push_back({t.literalIndex, literalKind(t)});
}

}  // namespace server
