// The interpreter's control flow: variables, IF, WHILE, blocks, EXEC of
// procedures and of dynamic text, CREATE/DROP of modules. Leaf statements
// keep their translation with the statement, so a statement inside a loop is
// translated and prepared once and rerun with its variables bound.
#include "server/Interpreter.h"

#include <sqlite3.h>

#include <algorithm>

#include "server/Convert.h"
#include "server/Parser.h"
#include "server/Savepoint.h"
#include "server/Session.h"
#include "server/SqlError.h"
#include "server/SqliteError.h"
#include "server/TextUtil.h"
#include "server/Tokenizer.h"
#include "server/WriteLock.h"

namespace server {

// The cache is tied to the session's schema generation: when the generation has moved since it was
// filled, a fresh cache replaces it, so plans and expression SQL are translated again after any
// schema change. Replacing the shared_ptr instead of clearing it leaves other holders of the old
// cache untouched.
StatementCache &cacheOf(const Statement &st, int64_t generation) {
    if (!st.cache || st.cache->generation != generation) {
        st.cache = std::make_shared<StatementCache>();
        st.cache->generation = generation;
    }
    return *st.cache;
}

namespace {

// Creating and dropping a throwaway table advances SQLite's schema version for that schema, which
// anything comparing the version sees as a change.
void bumpSchemaOf(Session &s, const std::string &schema) {
    std::string n = quoteIdent(schema) + ".\"__pnw_bump\"";
    s.run("CREATE TABLE " + n + "(x)");
    s.run("DROP TABLE " + n);
}

// Whether running the statements may make a table: CREATE TABLE, SELECT INTO, EXEC.
bool makesTables(const std::vector<StatementP> &list) {
    // Recurses into body and elseBody, so a CREATE TABLE inside IF or WHILE counts. EXEC and
    // dynamic EXEC count every time, because the called text is not looked into.
    for (const auto &st : list) {
        switch (st->kind) {
        case StmtKind::CreateTable:
        case StmtKind::Exec:
        case StmtKind::ExecDynamic: return true;
        // Among SELECTs, only one with INTO on any of its cores makes a table.
        case StmtKind::Select:
            for (const auto &core : st->select->cores)
                if (core.into) return true;
            break;
        default: break;
        }
        if (makesTables(st->body) || makesTables(st->elseBody)) return true;
    }
    return false;
}

// Pieces of a + b + c, flattened.
void flattenConcat(const ExprP &e, std::vector<ExprP> &out) {
    // Only binary '+' is split, depth first, so pieces stay in left-to-right order: a + (b + c)
    // gives a, b, c.
    if (e->kind == ExprKind::Binary && e->op == "+") {
        flattenConcat(e->args[0], out);
        flattenConcat(e->args[1], out);
        return;
    }
    out.push_back(e);
}

}  // namespace

Interpreter::Interpreter(Session &session) : s_(session) {}

Interpreter::~Interpreter() = default;

// Installs a fresh frame that points at the caller's literals and parameters, and restores the
// previous frame on destruction. Scopes must therefore nest, and the literals and parameters must
// outlive the scope.
Interpreter::BatchScope::BatchScope(Interpreter &in, const std::vector<Token> &literals,
                                    const std::vector<Value> &params, std::string_view text)
    : in_(in), frame_(std::make_unique<Frame>()), saved_(in.frame_) {
    frame_->literals = &literals;
    frame_->params = &params;
    frame_->text = text;
    in_.frame_ = frame_.get();
}

Interpreter::BatchScope::~BatchScope() { in_.frame_ = saved_; }

// The name is looked up exactly as given, so callers pass it in the lowercase form under which
// declareIn stores variables. Gives null when there is no frame or no such variable.
const Value *Interpreter::variableValue(const char *name) const {
    if (!frame_) return nullptr;
    auto it = frame_->vars.find(name);
    return it == frame_->vars.end() ? nullptr : &it->second.value;
}

// Returns a copy of the value; an undeclared name throws 137 through variable().
Value Interpreter::variableOrThrow(const std::string &name) { return variable(name).value; }

bool Interpreter::variableType(const std::string &name, SqlType &type) const {
    if (!frame_) return false;
    auto it = frame_->vars.find(lowerAscii(name));
    if (it == frame_->vars.end()) return false;
    type = it->second.type;
    return true;
}

// Variables are keyed by lowercased name, so @Total and @total are one variable. A frame must be
// installed.
Interpreter::Variable &Interpreter::variable(const std::string &name) {
    auto it = frame_->vars.find(lowerAscii(name));
    if (it == frame_->vars.end()) throw makeError(137, name);
    return it->second;
}

// NULL is stored as NULL without conversion; any other value is cast from its source type to the
// variable's declared type.
void Interpreter::assign(const std::string &name, const Value &v, const SqlType &from) {
    Variable &var = variable(name);
    var.value = v.isNull() ? Value::null() : convertValue(v, from, var.type, ConvertMode::Cast);
}

void Interpreter::declareAll(const std::vector<std::shared_ptr<Statement>> &list) {
    for (const auto &st : list) declareIn(*st);
}

void Interpreter::declareIn(const Statement &st) {
    // Declarations are hoisted: every DECLARE in the list, including those nested in IF and WHILE
    // bodies, is entered as NULL before any statement runs. emplace keeps the first one when a
    // name is declared twice.
    for (const auto &d : st.decls) frame_->vars.emplace(lowerAscii(d.name), Variable{d.type.type, Value::null()});
    declareAll(st.body);
    declareAll(st.elseBody);
}

// Errors scoped to one statement are recorded together with their follow-up messages, and the list
// goes on with the next statement. Errors of any other scope propagate and end the list.
void Interpreter::runList(const std::vector<std::shared_ptr<Statement>> &list, BatchResult &out) {
    for (const auto &st : list) {
        try {
            runStatement(*st, out);
        } catch (const SqlError &e) {
            if (e.scope() != ErrorScope::Statement) throw;
            out.errors.push_back(e);
            for (const auto &[n, text] : e.followUps()) out.errors.push_back(SqlError(n, text));
        }
    }
}

void Interpreter::runLeaf(const Statement &st, BatchResult &out) {
    bool dml = st.kind == StmtKind::Insert || st.kind == StmtKind::Update || st.kind == StmtKind::Delete;
    bool query = st.kind == StmtKind::Select && !st.select->cores.front().into;
    // Everything except INSERT, UPDATE, DELETE and a SELECT without INTO goes straight to the
    // session on each run, with no cached plan.
    if (!dml && !query) {
        s_.executeStatement(st, *frame_->literals, st.literalBase, out, *frame_->params);
        return;
    }
    Session::CloseSources closeSources{s_};
    // The plan comes from the statement's cache and is translated on the first run after a schema
    // change.
    StatementCache &c = cacheOf(st, s_.schemaGeneration());
    std::shared_ptr<Plan> planHolder = std::static_pointer_cast<Plan>(c.plan);
    if (!planHolder) {
        Translator tr(s_, st.literalBase);
        planHolder = std::make_shared<Plan>(tr.translate(st));
        planHolder->cacheable = tr.cacheable();
        planHolder->usesTemp = tr.usesTemp();
        planHolder->refreshProcesses = tr.refreshProcesses();
        // reusable only ever narrows: once a translation is not cacheable with variables, it stays
        // false for this cache.
        c.reusable = c.reusable && tr.cacheableWithVariables();
        // An OpenDataSource table lives for this one run of the statement.
        if (!s_.dataSourcesOpen()) c.plan = planHolder;
    }
    const Plan &p = *planHolder;
    // Trigger capture is prepared only for DML, and only while triggers_ is empty.
    if (dml && triggers_.empty()) prepareTriggerCapture(st);
    // planHolder keeps the plan alive for this run even if the statement's cache is replaced
    // meanwhile.
    runWrite(st, p, *frame_->literals, st.literalBase, *frame_->params, out);
}

void Interpreter::runAssignSelect(const Statement &st, BatchResult &out) {
    StatementCache &c = cacheOf(st, s_.schemaGeneration());
    if (!c.plan) {
        Translator tr(s_, st.literalBase);
        auto plan = std::make_shared<Plan>(tr.translate(st));
        plan->refreshProcesses = tr.refreshProcesses();
        c.reusable = c.reusable && tr.cacheableWithVariables();
        c.plan = plan;
    }
    const Plan &plan = *std::static_pointer_cast<Plan>(c.plan);
    if (plan.refreshProcesses) s_.refreshProcesses();
    // One row at a time: the next row's expressions read what this row assigned.
    const auto &items = st.select->cores.front().items;
    // Only the plan's first step is run.
    const StepPlan &step = plan.steps.at(0);
    sqlite3_stmt *q = s_.prepare(step);
    s_.bindAll(q, *frame_->literals, st.literalBase, *frame_->params);
    int rc;
    try {
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            std::vector<Value> row;
            // Reads as many columns as both the select items and the step's columns have, then
            // assigns each item that names a variable. With several rows, the variables end with
            // the last row's values.
            for (size_t i = 0; i < items.size() && i < step.columns.size(); ++i)
                row.push_back(readSqliteValue(q, int(i), step.columns[i].type));
            for (size_t i = 0; i < row.size(); ++i)
                if (!items[i].assignVariable.empty()) assign(items[i].assignVariable, row[i], step.columns[i].type);
        }
    } catch (...) {
        // The statement is reset on every exit, so the prepared statement can be stepped again on
        // the next run.
        sqlite3_reset(q);
        throw;
    }
    // Any end other than DONE is mapped to a SqlError before the reset.
    if (rc != SQLITE_DONE) {
        SqlError e = s_.mapError(rc);
        sqlite3_reset(q);
        throw e;
    }
    sqlite3_reset(q);       // no row: the variables keep their values
    out.rowsAffected = -1;  // a query, not a change
}

// Runs a one-column query prepared through the memo, with the frame's literals and parameters
// bound. Only the first row is read; no row gives a default Value.
Value Interpreter::stepScalar(const std::string &sql, StatementMemo &memo, int literalBase, const SqlType &type) {
    sqlite3_stmt *st = s_.prepare(sql, memo);
    s_.bindAll(st, *frame_->literals, literalBase, *frame_->params);
    int rc = sqlite3_step(st);
    Value v;
    if (rc == SQLITE_ROW)
        v = readSqliteValue(st, 0, type);
    else if (rc != SQLITE_DONE) {
        SqlError e = s_.mapError(rc);
        sqlite3_reset(st);
        throw e;
    }
    sqlite3_reset(st);
    return v;
}

// Each expression of a statement has a slot in its cache; the slot's "SELECT <expr>" text and type
// are built once per schema generation, and the prepared statement is kept in exprPrepared. Slots
// grow on demand: asking for slot 2 on an empty cache resizes all three vectors to 3.
Value Interpreter::evalValue(const Statement &owner, const ExprP &e, size_t slot, SqlType &type) {
    StatementCache &c = cacheOf(owner, s_.schemaGeneration());
    if (c.exprSql.size() <= slot) {
        c.exprSql.resize(slot + 1);
        c.exprTypes.resize(slot + 1);
        c.exprPrepared.resize(slot + 1);
    }
    if (c.exprSql[slot].empty()) {
        Translator tr(s_, owner.literalBase);
        Scope scope;
        TExpr x = tr.expr(e, scope);
        c.exprSql[slot] = "SELECT " + x.sql;
        c.exprTypes[slot] = x.type;
        // refreshProcesses is shared by every slot: once any expression needs it, each evaluation
        // for this statement refreshes.
        c.refreshProcesses = c.refreshProcesses || tr.refreshProcesses();
        c.reusable = c.reusable && tr.cacheableWithVariables();
    }
    type = c.exprTypes[slot];
    if (c.refreshProcesses) s_.refreshProcesses();
    return stepScalar(c.exprSql[slot], c.exprPrepared[slot], owner.literalBase, type);
}

// The predicate takes slot 0 of the owner's cache. Wrapping it in CASE gives 1 or 0, and a NULL
// (unknown) predicate falls to ELSE and so gives 0.
bool Interpreter::evalCondition(const Statement &owner, const ExprP &e) {
    StatementCache &c = cacheOf(owner, s_.schemaGeneration());
    if (c.exprSql.empty()) {
        Translator tr(s_, owner.literalBase);
        Scope scope;
        c.exprSql.push_back("SELECT CASE WHEN " + tr.predicate(e, scope) + " THEN 1 ELSE 0 END");
        c.exprTypes.push_back(SqlType::of(Base::Int));
        c.exprPrepared.emplace_back();
        c.refreshProcesses = tr.refreshProcesses();
        c.reusable = c.reusable && tr.cacheableWithVariables();
    }
    if (c.refreshProcesses) s_.refreshProcesses();
    Value v = stepScalar(c.exprSql[0], c.exprPrepared[0], owner.literalBase, c.exprTypes[0]);
    // Only the integer 1 counts as true.
    return v.kind == Value::Kind::Int && v.i == 1;
}

std::shared_ptr<Interpreter::ParsedText> Interpreter::parsedText(const std::string &text) {
    // Texts are memoised by their exact content. Entries are shared, so a batch that is running
    // stays alive when the memo is cleared.
    auto hit = parsedTexts_.find(text);
    if (hit != parsedTexts_.end()) return hit->second;
    auto held = std::make_shared<ParsedText>();
    std::vector<Token> tokens = tokenize(text);
    // Only tokens that carry a literal index are kept, in order; statements refer to literals
    // through those indices.
    for (const auto &t : tokens)
        if (t.literalIndex >= 0) held->literals.push_back(t);
    Parser parser(tokens);
    held->batch = parser.parseBatch();
    held->makesTables = makesTables(held->batch.statements);
    if (parsedTexts_.size() >= 64) parsedTexts_.clear();
    parsedTexts_[text] = held;
    return held;
}

void Interpreter::runNestedBatch(const std::string &text, BatchResult &out, const std::vector<Variable> *args,
                                 const std::vector<std::string> *argNames) {
    runParsed(parsedText(text), text, out, args, argNames);
}

void Interpreter::runParsed(const std::shared_ptr<ParsedText> &held, std::string_view text, BatchResult &out,
                            const std::vector<Variable> *args, const std::vector<std::string> *argNames) {
    // Beyond 32 nested levels, 217 is raised before any frame is made.
    if (nesting_ >= 32) throw SqlError(217, "超出了存储过程、函数、触发器或视图的最大嵌套层数(最大层数为 32)。");
    const Batch &parsed = held->batch;
    // Nested batches take no client parameters; the static empty vector outlives every frame that
    // points at it.
    static const std::vector<Value> noParams;
    Frame frame;
    frame.literals = &held->literals;
    frame.params = &noParams;
    frame.text = text;
    // Arguments become variables of the new frame under lowercased names; argNames must have at
    // least as many entries as args.
    if (args)
        for (size_t i = 0; i < args->size(); ++i) frame.vars[lowerAscii((*argNames)[i])] = (*args)[i];
    Frame *saved = frame_;
    frame_ = &frame;
    // A text starting with CREATE PROCEDURE is not hoisted, because its declarations belong to the
    // procedure body and are declared when EXEC runs it.
    if (parsed.statements.empty() || parsed.statements[0]->kind != StmtKind::CreateProcedure)
        declareAll(parsed.statements);
    auto tempTables = [this] {
        std::vector<std::string> names;
        // Lists the user tables (xtype 'U') in the temp catalogue.
        sqlite3_stmt *q = s_.prepare("SELECT name FROM temp.__pnw_objects WHERE xtype = 'U'");
        while (sqlite3_step(q) == SQLITE_ROW)
            names.push_back(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
        sqlite3_reset(q);
        return names;
    };
    // A text that makes no tables (the usual trigger) needs no look at them.
    std::vector<std::string> before;
    if (held->makesTables) before = tempTables();
    // Temp tables made inside end with the nested batch.
    auto dropNew = [&] {
        // Temp tables present after the run but not before are dropped. Drop errors are swallowed,
        // so the cleanup never replaces the run's own outcome.
        if (!held->makesTables) return;
        for (const auto &n : tempTables())
            if (std::find(before.begin(), before.end(), n) == before.end()) {
                BatchResult ignored;
                Statement drop;
                drop.kind = StmtKind::DropTable;
                ObjectName on;
                on.name = n;
                drop.dropTargets.push_back(on);
                drop.target = on;
                try {
                    s_.executeStatement(drop, *frame_->literals, 0, ignored, *frame_->params);
                } catch (const SqlError &) {}
            }
    };
    // The frame and the nesting count are restored on both paths. dropNew runs while the nested
    // frame is still current.
    ++nesting_;
    try {
        runList(parsed.statements, out);
        dropNew();
    } catch (...) {
        dropNew();
        frame_ = saved;
        --nesting_;
        throw;
    }
    frame_ = saved;
    --nesting_;
}

// Each piece of EXEC(a + b + ...) is evaluated in its own slot, NULL pieces are skipped, and the
// rest are converted to nvarchar(4000) and appended; e.g. 'SELECT ' + NULL + '1' runs "SELECT 1".
void Interpreter::execDynamic(const Statement &st, BatchResult &out) {
    std::vector<ExprP> pieces;
    flattenConcat(st.expr, pieces);
    std::string text;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SqlType type;
        Value v = evalValue(st, pieces[i], i, type);
        if (v.isNull()) continue;
        Value t = convertValue(v, type, SqlType::of(Base::NVarChar, 4000), ConvertMode::Cast);
        text += t.s;
    }
    BatchResult inner;
    // Copies the inner batch's result sets, errors and row count into the caller's result, also
    // when the inner batch threw. A row count of -1 (a query) leaves the caller's count as it was.
    auto passOn = [&] {
        for (auto &rs : inner.resultSets) out.resultSets.push_back(std::move(rs));
        if (inner.rowsAffected >= 0) out.rowsAffected = inner.rowsAffected;
        for (auto &e : inner.errors) out.errors.push_back(e);
    };
    try {
        runNestedBatch(text, inner);
    } catch (const SqlError &e) {
        passOn();
        // A parse error ends only the inner text; a batch-aborting one the caller too.
        if (e.scope() != ErrorScope::Parse) throw;
        out.errors.push_back(e);
        return;
    }
    passOn();
}

void Interpreter::execProcedure(const Statement &st, BatchResult &out) {
    std::string name = st.target.name;
    // sp_configure runs as a server statement of the session, not as a stored procedure.
    if (iequals(name, "sp_configure")) {
        s_.runServerStatement(st, out);
        return;
    }
    std::string schema = "main";
    // The procedure is looked up in main, or in the named database's schema. An unqualified sp_
    // name that is not a procedure there is looked up again in master.
    if (!st.target.db.empty()) schema = s_.schemaOfDatabase(st.target.db);
    auto o = s_.catalog(schema).object(name);
    if ((!o || o->xtype != "P") && st.target.db.empty() && lowerAscii(name).rfind("sp_", 0) == 0) {
        schema = s_.masterSchema();
        o = s_.catalog(schema).object(name);
    }
    // A missing sp_ procedure raises 102 as unsupported syntax; any other missing name raises
    // 2812.
    if ((!o || o->xtype != "P") && lowerAscii(name).rfind("sp_", 0) == 0)
        throw makeError(102, name, "（不支持的语法：系统过程 " + name + "）");
    if (!o || o->xtype != "P") throw makeError(2812, name);
    std::string text;
    {
        // Reads the stored definition by object id. A missing row or NULL text leaves text empty,
        // which parses to no statements and gives 2812 below.
        sqlite3_stmt *q = s_.prepare("SELECT info FROM " + quoteIdent(schema) + ".__pnw_objects WHERE id = ?1");
        sqlite3_bind_int64(q, 1, o->id);
        if (stepRow(s_.handle(), q) && sqlite3_column_text(q, 0))
            text = reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
        sqlite3_reset(q);
    }
    // The stored text is the CREATE PROCEDURE statement: its parameters first.
    std::shared_ptr<ParsedText> held = parsedText(text);
    const Batch &def = held->batch;
    if (def.statements.empty() || def.statements[0]->kind != StmtKind::CreateProcedure) throw makeError(2812, name);
    const Statement &proc = *def.statements[0];
    // More arguments than parameters: 8144.
    if (st.args.size() > proc.params.size()) throw makeError(8144, name);
    std::vector<Variable> values;
    std::vector<std::string> names;
    // Each parameter takes the last argument that matches it: a named argument by name, compared
    // case-insensitively, or an unnamed one by position. In EXEC p 1, @b = 2, the first parameter
    // gets 1 from position 0 and @b gets 2 by name.
    for (size_t i = 0; i < proc.params.size(); ++i) {
        const ProcParam &p = proc.params[i];
        const ExecArg *arg = nullptr;
        for (size_t k = 0; k < st.args.size(); ++k) {
            if (st.args[k].name.empty() ? k == i : iequals(st.args[k].name, p.name)) arg = &st.args[k];
        }
        Variable v{p.type.type, Value::null()};
        if (arg) {
            SqlType type;
            // The argument's index in st.args is its evaluation slot, so each argument keeps its
            // own cached expression.
            size_t slot = size_t(arg - st.args.data());
            Value x = evalValue(st, arg->value, slot, type);
            v.value = x.isNull() ? x : convertValue(x, type, p.type.type, ConvertMode::Cast);
        } else if (!p.defaultValue) {
            throw makeError(201, name, p.name);
        } else if (p.defaultValue->kind == ExprKind::Literal) {
            const Expr &d = *p.defaultValue;
            v.value = s_.evaluate(d.literalType.isText() ? quoteText(d.text) : d.text, p.type.type);
        }
        values.push_back(v);
        names.push_back(p.name);
    }
    // Only the text from bodyPos onward runs, with the parameters as the frame's variables.
    std::string body = text.substr(proc.bodyPos);
    runNestedBatch(body, out, &values, &names);
}

void Interpreter::createModule(const Statement &st) {
    WriteLockScope lock(s_, "main");
    // The stored text runs from the statement's start to the end of the batch text.
    std::string text(frame_->text.substr(st.pos));
    Catalog &cat = s_.catalog("main");
    std::string name = st.kind == StmtKind::CreateProcedure ? st.target.name : st.itemName;
    // A name already used by any object in main gives 2714.
    if (cat.object(name)) throw makeError(2714, name);
    int parent = 0;
    std::string xtype = "P";
    std::string info = text;
    // A trigger must be on a table of main, or 8197 is raised. Its events are stored ahead of its
    // text, separated by a newline.
    if (st.kind == StmtKind::CreateTrigger) {
        auto t = cat.table(st.target.name);
        if (!t) throw makeError(8197, st.target.display());
        parent = t->id;
        xtype = "TR";
        info = st.events + "\n" + text;
    }
    // The catalogue rows and the schema bump are made inside a DDL savepoint, which is released
    // before the write lock commits; the session's schema is marked changed when this scope exits.
    Session::SchemaChangedOnExit changed{s_};
    Savepoint savepoint(s_, Savepoint::kDdl);
    int id = cat.addObject(name, xtype, parent);
    cat.setInfo(id, info);
    bumpSchemaOf(s_, "main");
    savepoint.release();
    lock.commit();
}

// Targets are dropped one at a time under one write lock, each with a schema bump.
void Interpreter::dropModule(const Statement &st) {
    WriteLockScope lock(s_, "main");
    Catalog &cat = s_.catalog("main");
    for (const auto &target : st.dropTargets) {
        auto o = cat.object(target.name);
        // The object must exist with the kind in st.option ('P' or 'TR'), or 3701 is raised;
        // targets earlier in the list have already been removed by then.
        if (!o || o->xtype != st.option) throw makeError(3701, st.option == "P" ? "过程" : "触发器", target.name);
        cat.removeObject(o->id);
        bumpSchemaOf(s_, "main");
        s_.schemaChanged();
    }
    lock.commit();
}

// ENABLE or DISABLE TRIGGER: the flag stored is the opposite of st.on.
void Interpreter::toggleTrigger(const Statement &st) {
    WriteLockScope lock(s_, "main");
    Catalog &cat = s_.catalog("main");
    auto t = cat.table(st.target.name);
    auto o = cat.object(st.itemName);
    if (!t || !o || o->xtype != "TR" || o->parent != t->id) throw makeError(8197, st.itemName);
    // The trigger must exist and belong to the named table of main; otherwise 8197.
    cat.setDisabled(o->id, !st.on);
    bumpSchemaOf(s_, "main");
    lock.commit();
    s_.schemaChanged();
}

}  // namespace server
