// Expressions: types, implicit conversions, operators.
#include <algorithm>

#include "server/Convert.h"
#include "server/ConvertStyles.h"
#include "server/SqlError.h"
#include "server/TextUtil.h"
#include "server/Translator.h"

namespace server {

namespace {

// True when values of `from` fit `to` without change. The bases must match, varchar and nvarchar
// lengths must not shrink, and for decimal neither the scale nor the integer digits (precision
// minus scale) may shrink. For example decimal(5,2) fits decimal(6,2), since scale 2 <= 2 and
// digits 3 <= 4, but it does not fit decimal(4,2), since 3 > 2.
bool sameRepresentation(const SqlType &from, const SqlType &to) {
    if (from.base != to.base) return false;
    if (from.base == Base::VarChar || from.base == Base::NVarChar) return from.length <= to.length;
    if (from.base == Base::Decimal)
        return from.scale <= to.scale && from.precision - from.scale <= to.precision - to.scale;
    return true;
}

}  // namespace

// Gives integer, bit and money types the decimal precision and scale that hold their range, so the
// decimal arithmetic rules in arithmetic() apply to them. For example int becomes decimal(10,0)
// and money becomes decimal(19,4); other types are returned unchanged.
SqlType decimalOf(const SqlType &t) {
    switch (t.base) {
    case Base::Bit: return SqlType::of(Base::Decimal, 0, 1, 0);
    case Base::TinyInt: return SqlType::of(Base::Decimal, 0, 3, 0);
    case Base::SmallInt: return SqlType::of(Base::Decimal, 0, 5, 0);
    case Base::Int: return SqlType::of(Base::Decimal, 0, 10, 0);
    case Base::BigInt: return SqlType::of(Base::Decimal, 0, 19, 0);
    case Base::Money: return SqlType::of(Base::Decimal, 0, 19, 4);
    default: return t;
    }
}

// Walks args, whens, thens and the else branch recursively. A null node counts as no subquery.
bool containsSubquery(const ExprP &e) {
    if (!e) return false;
    if (e->kind == ExprKind::Subquery || e->kind == ExprKind::Exists || e->kind == ExprKind::InSelect) return true;
    for (const auto &a : e->args)
        if (containsSubquery(a)) return true;
    for (const auto &a : e->whens)
        if (containsSubquery(a)) return true;
    for (const auto &a : e->thens)
        if (containsSubquery(a)) return true;
    return containsSubquery(e->elseExpr);
}

Translator::Translator(TranslateContext &ctx, int literalBase) : ctx_(ctx), literalBase_(literalBase) {}

// Aliases run "__t0", "__t1", and so on, already double-quoted, from a counter that only grows
// within this Translator.
std::string Translator::newAlias() { return "\"__t" + std::to_string(aliasCounter_++) + "\""; }

// The name is lowercased; "@@x" becomes "@__x", and otherwise the first character is replaced by
// "@". For example "@Total" gives "@total" and "@@FETCH_STATUS" gives "@__fetch_status"; an empty
// name gives "@".
std::string variableParam(const std::string &name) {
    std::string n = lowerAscii(name);
    if (n.rfind("@@", 0) == 0) return "@__" + n.substr(2);
    return "@" + (n.empty() ? n : n.substr(1));
}

// Gives either the literal's text inlined into the SQL or a named parameter numbered from
// literalBase_. For example literalIndex 7 with literalBase_ 5 gives ":l3".
std::string Translator::literalParam(const Expr &e) {
    if (e.literalIndex < 0) return e.text;  // produced by the parser itself (0x40)
    if (inlineLiterals_) {
        if (e.literalType.isText())
            return quoteText(e.literalType.base == Base::VarChar ? toCp936Repertoire(e.text) : e.text);
        if (e.literalType.base == Base::Decimal || e.literalType.base == Base::Float)
            return e.text.find_first_of(".eE") == std::string::npos ? e.text + ".0" : e.text;
        return e.text;
    }
    // Named, so that variables (also named) never share a parameter slot.
    return ":l" + std::to_string(e.literalIndex - literalBase_ + 1);
}

// Returns either the input unchanged (possibly retyped) or a call to pnw_cv carrying the packed
// source and target types, the mode and the style. A NULL literal is only retyped, since it needs
// no conversion.
TExpr Translator::convertTo(const TExpr &x, const SqlType &to, int mode, int style) {
    if (x.isNullLiteral) {
        TExpr r = x;
        r.type = to;
        return r;
    }
    // A lifted literal may be longer than its reported length, so storing it is always checked.
    bool mustCheck = x.liftedText && static_cast<ConvertMode>(mode) == ConvertMode::Store;
    // Fast path when the value already fits, no style is given, the mode is not an explicit cast
    // and no store check is forced. The SQL is kept, and text of the same base keeps its own
    // length, so varchar(5) passed to varchar(10) still reports 5.
    if (sameRepresentation(x.type, to) && style < 0 && static_cast<ConvertMode>(mode) != ConvertMode::Cast &&
        !mustCheck) {
        TExpr r = x;
        r.type = x.type.base == to.base && x.type.isText() ? x.type : to;
        return r;
    }
    // Even for a CAST, a non-text, non-decimal value of the same base is left untouched. For
    // example CAST(intcol AS int) emits no pnw_cv.
    if (sameRepresentation(x.type, to) && style < 0 && x.type.base == to.base && !x.type.isText() &&
        x.type.base != Base::Decimal) {
        TExpr r = x;
        return r;
    }
    TExpr r;
    r.sql = "pnw_cv(" + x.sql + "," + std::to_string(packType(x.type)) + "," + std::to_string(packType(to)) + "," +
            std::to_string(mode) + "," + std::to_string(style) + ")";
    r.type = to;
    r.nullable = x.nullable;
    return r;
}

TExpr Translator::compare(const TExpr &a0, const std::string &op, const TExpr &b0) {
    TExpr a = a0, b = b0;
    // LOB values cannot be compared, so error 306 is raised before any conversion.
    if (a.type.isLob() || b.type.isLob()) throw makeError(306);
    std::string collate;
    if (a.type.isText() && b.type.isText()) {
        collate = " COLLATE TSQL";
    } else if (a.type.base != Base::Null && b.type.base != Base::Null && a.type.base != b.type.base) {
        // Both sides are typed and differ. A text side always converts to the dominant type; a
        // non-dominant side converts only when the target is datetime or the other side is text.
        // Two different numeric types are left for SQLite to compare as numbers.
        SqlType dom = dominantType(a.type, b.type);
        if (a.type.isText() || (a.type.base != dom.base && (dom.base == Base::DateTime || b.type.isText())))
            a = convertTo(a, dom, int(ConvertMode::Implicit));
        if (b.type.isText() || (b.type.base != dom.base && (dom.base == Base::DateTime || a.type.isText())))
            b = convertTo(b, dom, int(ConvertMode::Implicit));
        // Against datetime, the left side is always brought to datetime and a numeric right side
        // is too.
        if (dom.base == Base::DateTime) {
            if (a.type.base != Base::DateTime) a = convertTo(a, dom, int(ConvertMode::Implicit));
            if (b.type.isNumeric()) b = convertTo(b, dom, int(ConvertMode::Implicit));
        }
    } else if ((a.type.base == Base::Null) != (b.type.base == Base::Null)) {
        // A parameter marker or NULL against a typed side: compare under the side's rules.
        if (a.type.isText() || b.type.isText()) collate = " COLLATE TSQL";
    }
    TExpr r;
    r.sql = "(" + a.sql + " " + op + " " + b.sql + collate + ")";
    r.type = SqlType::of(Base::Bit);
    return r;
}

TExpr Translator::arithmetic(const std::string &op, TExpr a, TExpr b) {
    // A LOB operand gives error 402 and a uniqueidentifier operand gives error 8117 before any
    // operator-specific handling.
    if (a.type.isLob() || b.type.isLob()) throw makeError(402, a.type.name(), b.type.name(), op);
    if (a.type.base == Base::UniqueIdentifier || b.type.base == Base::UniqueIdentifier)
        throw makeError(8117, "uniqueidentifier", op);
    // Text and text: concatenation.
    if (op == "+" && a.type.isText() && b.type.isText()) {
        TExpr r;
        r.sql = "(" + a.sql + " || " + b.sql + ")";
        bool unicode = a.type.isUnicode() || b.type.isUnicode();
        // The result length is the sum of the lengths, capped at 4000 when either side is Unicode
        // and 8000 otherwise, and never below 1. For example nvarchar(10) + varchar(20) gives
        // nvarchar(30), and varchar(5000) + varchar(5000) gives varchar(8000).
        int len = std::min(unicode ? 4000 : 8000, a.type.length + b.type.length);
        r.type = SqlType::of(unicode ? Base::NVarChar : Base::VarChar, std::max(1, len));
        return r;
    }
    // Text + NULL (or + a parameter marker) is still concatenation and keeps the text side's type.
    if (op == "+" &&
        ((a.type.isText() && b.type.base == Base::Null) || (b.type.isText() && a.type.base == Base::Null))) {
        TExpr r;
        r.sql = "(" + a.sql + " || " + b.sql + ")";
        r.type = a.type.isText() ? a.type : b.type;
        return r;
    }
    // Datetime and number: days.
    if (a.type.base == Base::DateTime || b.type.base == Base::DateTime) {
        if (op != "+" && op != "-") throw makeError(8117, "datetime", op);
        if (a.type.base == Base::DateTime && b.type.base == Base::DateTime) throw makeError(8117, "datetime", op);
        // dt is the datetime side and n the other, so the datetime may be written on either side
        // of "+".
        TExpr dt = a.type.base == Base::DateTime ? a : b;
        TExpr n = a.type.base == Base::DateTime ? b : a;
        if (n.type.isText()) n = convertTo(n, SqlType::of(Base::Float), int(ConvertMode::Implicit));
        // Only datetime - number is allowed; number - datetime is error 8117. For example d - 2
        // becomes pnw_adddays(d,-(2)).
        if (op == "-" && a.type.base != Base::DateTime) throw makeError(8117, "datetime", op);
        TExpr r;
        r.sql = "pnw_adddays(" + dt.sql + "," + (op == "-" ? "-(" + n.sql + ")" : n.sql) + ")";
        r.type = SqlType::of(Base::DateTime);
        return r;
    }
    // Number and text: the number wins and the text converts (or fails).
    SqlType dom = dominantType(a.type, b.type);
    // dominantType can only give text here when no side is a number, so such sums fall back to
    // int.
    if (dom.isText())  // both Null or text with Null
        dom = SqlType::of(Base::Int);
    if (a.type.isText()) a = convertTo(a, dom, int(ConvertMode::Implicit));
    if (b.type.isText()) b = convertTo(b, dom, int(ConvertMode::Implicit));
    if (op == "&") {
        // "&" takes only integer or NULL-typed operands, otherwise error 402, and its result type
        // is the dominant type.
        if ((!a.type.isInteger() && a.type.base != Base::Null) || (!b.type.isInteger() && b.type.base != Base::Null))
            throw makeError(402, a.type.name(), b.type.name(), "&");
        TExpr r;
        r.sql = "(" + a.sql + " & " + b.sql + ")";
        r.type = dom;
        return r;
    }
    // A NULL-typed side, such as NULL or a parameter marker, borrows the other side's type, so the
    // type rules below see two real types.
    SqlType ta = a.type.base == Base::Null ? b.type : a.type;
    SqlType tb = b.type.base == Base::Null ? a.type : b.type;
    TExpr r;
    // Integer arithmetic yields at least int: bit, tinyint and smallint are raised to int.
    // Division goes through pnw_idiv and every other operator through pnw_iop.
    if (ta.isInteger() && tb.isInteger()) {
        r.type = dominantType(ta, tb);
        if (r.type.base == Base::Bit || r.type.base == Base::TinyInt || r.type.base == Base::SmallInt)
            r.type = SqlType::of(Base::Int);
        if (op == "/") {
            r.sql = "pnw_idiv(" + a.sql + "," + b.sql + ")";
        } else {
            // Overflow of int or bigint is an error, as on the server.
            std::string code = op == "+" ? "0" : op == "-" ? "1" : "2";
            // pnw_iop gets operator code 0 for "+", 1 for "-" and 2 for any other operator, plus
            // the width, 64 for bigint and 32 otherwise.
            r.sql =
                "pnw_iop(" + a.sql + "," + b.sql + "," + code + "," + (r.type.base == Base::BigInt ? "64" : "32") + ")";
        }
        return r;
    }
    // Float or real yields float. Division goes through pnw_div with -1 as its scale argument;
    // other operators are plain SQLite arithmetic.
    if (dom.base == Base::Float || dom.base == Base::Real) {
        r.type = SqlType::of(Base::Float);
        r.sql = op == "/" ? "pnw_div(" + a.sql + "," + b.sql + ",-1)" : "(" + a.sql + " " + op + " " + b.sql + ")";
        return r;
    }
    // Money stays money only when neither side is decimal. The result is rounded to 4 places, or
    // divided with scale 4.
    if (dom.base == Base::Money && (ta.base != Base::Decimal && tb.base != Base::Decimal)) {
        r.type = SqlType::of(Base::Money);
        r.sql = op == "/" ? "pnw_div(" + a.sql + "," + b.sql + ",4)"
                          : "pnw_round(" + a.sql + " " + op + " " + b.sql + ",4)";
        return r;
    }
    // Decimal arithmetic with the server's precision and scale rules.
    SqlType da = decimalOf(ta), db = decimalOf(tb);
    // From here every operand is a decimal (p,s) pair. For example decimal(5,2) + decimal(7,3)
    // gives s = 3 and p = max(3,4) + 3 + 1 = 8, so decimal(8,3).
    int p1 = da.precision, s1 = da.scale, p2 = db.precision, s2 = db.scale;
    int p, s;
    if (op == "+" || op == "-") {
        s = std::max(s1, s2);
        p = std::max(p1 - s1, p2 - s2) + s + 1;
    } else if (op == "*") {
        // For multiplication, decimal(5,2) * decimal(7,3) gives p = 13 and s = 5.
        p = p1 + p2 + 1;
        s = s1 + s2;
    } else {
        // For division, decimal(5,2) / decimal(7,3) gives s = max(6, 2+7+1) = 10 and p = 5 - 2 + 3
        // + 10 = 16.
        s = std::max(6, s1 + p2 + 1);
        p = p1 - s1 + s2 + s;
    }
    // Precision is capped at 38: integer digits are kept where possible while the scale drops
    // toward 6. For example p = 49, s = 12 gives whole = 37 and s = max(6, 1) = 6, so
    // decimal(38,6).
    if (p > 38) {
        int whole = p - s;
        s = std::max(std::min(s, 6), 38 - whole);
        s = std::min(s, 38);
        p = 38;
    }
    r.type = SqlType::of(Base::Decimal, 0, p, s);
    // The result is rounded, or divided, to the computed scale s, so the value matches its
    // reported type.
    r.sql = op == "/" ? "pnw_div(" + a.sql + "," + b.sql + "," + std::to_string(s) + ")"
                      : "pnw_round(" + a.sql + " " + op + " " + b.sql + "," + std::to_string(s) + ")";
    return r;
}

// Searches scopes from the innermost outward, so an inner source hides an outer column of the same
// name. Within one scope an unqualified name found in two sources is error 209. A qualifier that
// matched a source lacking the column is error 207 at once, without looking outward. A qualifier
// matched nowhere is error 4104.
TExpr Translator::column(const Expr &e, const Scope &scope) {
    for (const Scope *sc = &scope; sc; sc = sc->parent) {
        const Source *found = nullptr;
        size_t idx = 0;
        bool qualifierMatched = false;
        for (const auto &src : sc->sources) {
            if (!e.qualifier.empty()) {
                if (collateCompare(src.name, e.qualifier) != 0) continue;
                qualifierMatched = true;
            }
            for (size_t i = 0; i < src.columns.size(); ++i) {
                if (collateCompare(src.columns[i].name, e.text) == 0) {
                    if (found && e.qualifier.empty()) throw makeError(209, e.text);
                    if (!found) {
                        found = &src;
                        idx = i;
                    }
                    // Only the first matching column of a source counts, so duplicate names inside
                    // one source are not reported as ambiguous.
                    break;
                }
            }
        }
        if (found) {
            TExpr r;
            const OutputColumn &oc = found->columns[idx];
            // sqlName is set for derived tables, whose columns are "__cN"; table columns use their
            // own name.
            r.sql = found->sqlAlias + "." + quoteIdent(oc.sqlName.empty() ? oc.name : oc.sqlName);
            r.type = found->columns[idx].type;
            r.nullable = found->columns[idx].nullable;
            r.identityColumn = found->columns[idx].identity;
            // Only table sources carry catalog infos, so r.column stays unset for derived tables
            // and system views.
            if (idx < found->infos.size()) r.column = found->infos[idx];
            return r;
        }
        if (qualifierMatched) throw makeError(207, e.text);
    }
    if (!e.qualifier.empty()) throw makeError(4104, e.qualifier + "." + e.text);
    throw makeError(207, e.text);
}

// Returns only the SQL; the expression's type is dropped.
std::string Translator::predicate(const ExprP &e, const Scope &scope) {
    TExpr t = expr(e, scope);
    return t.sql;
}

// The result type is the dominant type over every THEN and the ELSE, starting from Null, and each
// branch whose base differs is converted to it. In a simple CASE each WHEN goes through
// compare(operand, "=", ...), so the operand's SQL is repeated for every WHEN.
TExpr Translator::caseExpr(const Expr &e, const Scope &scope) {
    std::vector<TExpr> thens;
    SqlType type = SqlType::of(Base::Null);
    for (const auto &t : e.thens) {
        thens.push_back(expr(t, scope));
        type = dominantType(type, thens.back().type);
    }
    TExpr elseT;
    bool hasElse = e.elseExpr != nullptr;
    if (hasElse) {
        elseT = expr(e.elseExpr, scope);
        type = dominantType(type, elseT.type);
    }
    TExpr operand;
    if (e.hasOperand) operand = expr(e.args[0], scope);
    std::string sql = "CASE";
    for (size_t i = 0; i < e.whens.size(); ++i) {
        std::string cond;
        if (e.hasOperand)
            cond = compare(operand, "=", expr(e.whens[i], scope)).sql;
        else
            cond = expr(e.whens[i], scope).sql;
        TExpr v = thens[i].type.base == type.base ? thens[i] : convertTo(thens[i], type, int(ConvertMode::Implicit));
        sql += " WHEN " + cond + " THEN " + v.sql;
    }
    if (hasElse) {
        TExpr v = elseT.type.base == type.base ? elseT : convertTo(elseT, type, int(ConvertMode::Implicit));
        sql += " ELSE " + v.sql;
    }
    sql += " END";
    TExpr r;
    r.sql = sql;
    r.type = type;
    return r;
}

std::string Translator::subqueryScalar(const Select &s, const Scope &scope, SqlType &type) {
    SelectOut out = select(s, &scope);
    // A scalar subquery must return exactly one column, otherwise error 116; its type is handed
    // back through `type`.
    if (out.columns.size() != 1) throw makeError(116);
    type = out.columns[0].type;
    // A subquery that is TOP 1, or an aggregate without GROUP BY, yields at most one row.
    const SelectCore &c = s.cores.front();
    const bool one = s.cores.size() == 1;
    // Only a single core with TOP 0 or 1, or a single core with no GROUP BY whose one item is
    // itself a MAX, MIN, SUM or COUNT call, counts as single-row. An aggregate nested inside
    // another expression does not qualify.
    bool single = one && ((c.top && *c.top <= 1) || (c.groupBy.empty() && c.items.size() == 1 && c.items[0].expr &&
                                                     c.items[0].expr->kind == ExprKind::Function &&
                                                     (c.items[0].expr->op == "MAX" || c.items[0].expr->op == "MIN" ||
                                                      c.items[0].expr->op == "SUM" || c.items[0].expr->op == "COUNT")));
    if (single) return "(" + out.sql + ")";
    // More than one row is error 512, as on the server. A TOP's own LIMIT
    // stays inside.
    const std::string rows = one && c.top ? "SELECT * FROM (" + out.sql + ")" : out.sql;
    // LIMIT 2 is enough to detect a second row. Otherwise MIN over the lone "__c0" gives its
    // value, or NULL when there are no rows.
    return "(SELECT CASE WHEN COUNT(*) > 1 THEN pnw_raise(512) ELSE MIN(\"__c0\") END FROM (" + rows + " LIMIT 2))";
}

TExpr Translator::expr(const ExprP &ep, const Scope &scope) {
    const Expr &e = *ep;
    TExpr r;
    switch (e.kind) {
    case ExprKind::Literal:
        r.sql = literalParam(e);
        r.type = e.literalType;
        // A lifted text literal may take any length when the translation is reused.
        if (liftTextLengths_ && r.type.base == Base::VarChar) r.type.length = 8000;
        // Lifted literals report the maximum length, 8000 or 4000, so a reused translation types
        // any later value of that literal the same way.
        if (liftTextLengths_ && r.type.base == Base::NVarChar) r.type.length = 4000;
        r.liftedText = liftTextLengths_ && r.type.isText();
        r.nullable = false;
        return r;
    case ExprKind::Null:
        r.sql = "NULL";
        r.type = SqlType::of(Base::Null);
        r.isNullLiteral = true;
        return r;
    case ExprKind::Column: return column(e, scope);
    case ExprKind::Variable:
        // An undeclared variable is error 137. Live variables are read through pnw_var by their
        // lowercased name; all others become named parameters.
        if (!ctx_.variableType(e.text, r.type)) throw makeError(137, e.text);
        r.sql = liveVariables_.count(lowerAscii(e.text)) ? "pnw_var(" + quoteText(lowerAscii(e.text)) + ")"
                                                         : variableParam(e.text);
        r.nullable = true;
        usesVariables_ = true;
        return r;
    case ExprKind::SysVar:
        // The session's values: a cached translation may go on to the next
        // session of the connection.
        if (e.text == "@@version") {
            // Session values are written into the SQL text, which is why the translation is marked
            // not cacheable.
            r.sql = quoteText(ctx_.versionText());
            r.type = SqlType::of(Base::NVarChar, 300);
            cacheable_ = false;
        } else if (e.text == "@@spid") {
            r.sql = std::to_string(ctx_.spid());
            r.type = SqlType::of(Base::SmallInt);
            cacheable_ = false;
        } else {
            r.sql = variableParam("@@fetch_status");
            r.type = SqlType::of(Base::Int);
            cacheable_ = false;
        }
        r.nullable = false;
        return r;
    case ExprKind::Param:
        // The bound value is never read here: the marker stands for any
        // value of any type, so its translation serves every run.
        r.sql = ":m" + std::to_string(e.paramIndex);
        // The marker is Null-typed, so compare() and arithmetic() treat it like NULL and take the
        // other side's rules.
        r.type = SqlType::of(Base::Null);
        return r;
    case ExprKind::Unary: {
        TExpr a = expr(e.args[0], scope);
        // NOT yields bit. Unary minus or plus on text first converts it to int, and unary plus
        // emits the operand unchanged.
        if (e.op == "NOT") {
            r.sql = "(NOT " + a.sql + ")";
            r.type = SqlType::of(Base::Bit);
            return r;
        }
        if (a.type.isText()) a = convertTo(a, SqlType::of(Base::Int), int(ConvertMode::Implicit));
        r.sql = e.op == "-" ? "(-" + a.sql + ")" : a.sql;
        r.type = a.type;
        return r;
    }
    case ExprKind::Binary: {
        // AND and OR pass both sides through without type checks.
        if (e.op == "AND" || e.op == "OR") {
            r.sql = "(" + expr(e.args[0], scope).sql + " " + e.op + " " + expr(e.args[1], scope).sql + ")";
            r.type = SqlType::of(Base::Bit);
            return r;
        }
        TExpr a = expr(e.args[0], scope);
        TExpr b = expr(e.args[1], scope);
        if (e.op == "=" || e.op == "<>" || e.op == "<" || e.op == ">" || e.op == "<=" || e.op == ">=")
            return compare(a, e.op == "<>" ? "<>" : e.op, b);
        return arithmetic(e.op, a, b);
    }
    case ExprKind::Function: return function(e, scope);
    case ExprKind::Case: return caseExpr(e, scope);
    case ExprKind::Cast: {
        TExpr a = expr(e.args[0], scope);
        int style = e.style;
        // An unknown CONVERT style is error 102, before any conversion is built.
        if (!convertStyleKnown(style))
            throw makeError(102, "CONVERT", "（不支持的 CONVERT 样式 " + std::to_string(style) + "）");
        SqlType to = e.castType.type;
        // varchar or nvarchar with no length given defaults to 30 characters.
        if ((to.base == Base::VarChar || to.base == Base::NVarChar) && !e.castType.hasLength) to.length = 30;
        return convertTo(a, to, int(ConvertMode::Cast), style);
    }
    case ExprKind::Subquery: {
        SqlType type;
        r.sql = subqueryScalar(*e.select, scope, type);
        r.type = type;
        return r;
    }
    case ExprKind::Exists: {
        SelectOut out = select(*e.select, &scope);
        r.sql = "(EXISTS (" + out.sql + "))";
        r.type = SqlType::of(Base::Bit);
        return r;
    }
    case ExprKind::InList: {
        TExpr a = expr(e.args[0], scope);
        std::string items;
        // A non-text left side converts each text item to its type. A text left side converts
        // itself to the first non-text item's type and then stops counting as text. For example
        // '5' IN (1, 2) converts '5' to int, and COLLATE TSQL is dropped.
        bool text = a.type.isText();
        for (size_t i = 1; i < e.args.size(); ++i) {
            TExpr v = expr(e.args[i], scope);
            if (v.type.isLob() || a.type.isLob()) throw makeError(306);
            if (!text && v.type.isText() && a.type.base != Base::Null)
                v = convertTo(v, a.type, int(ConvertMode::Implicit));
            else if (text && !v.type.isText() && v.type.base != Base::Null)
                a = convertTo(a, v.type, int(ConvertMode::Implicit)), text = false;
            items += (i > 1 ? "," : "") + v.sql;
        }
        r.sql = "(" + a.sql + (text ? " COLLATE TSQL" : "") + (e.negated ? " NOT IN (" : " IN (") + items + "))";
        r.type = SqlType::of(Base::Bit);
        return r;
    }
    case ExprKind::InSelect: {
        TExpr a = expr(e.args[0], scope);
        SelectOut out = select(*e.select, &scope);
        if (out.columns.size() != 1) throw makeError(116);
        std::string sub = out.sql;
        // The right side is converted inside the subquery by reading its "__c0" through pnw_cv,
        // since the subquery's SQL cannot be changed per row.
        const SqlType &st = out.columns[0].type;
        if (a.type.isText() && !st.isText() && st.base != Base::Null)
            a = convertTo(a, st, int(ConvertMode::Implicit));
        else if (!a.type.isText() && st.isText() && a.type.base != Base::Null)
            sub = "SELECT pnw_cv(\"__c0\"," + std::to_string(packType(st)) + "," + std::to_string(packType(a.type)) +
                  ",2,-1) FROM (" + sub + ")";
        // The collation is applied only when both sides are text.
        bool text = a.type.isText() && st.isText();
        r.sql = "(" + a.sql + (text ? " COLLATE TSQL" : "") + (e.negated ? " NOT IN (" : " IN (") + sub + "))";
        r.type = SqlType::of(Base::Bit);
        return r;
    }
    case ExprKind::Between: {
        TExpr a = expr(e.args[0], scope);
        // BETWEEN becomes two compare() calls, so the tested expression's SQL appears twice.
        TExpr lo = compare(a, ">=", expr(e.args[1], scope));
        TExpr hi = compare(a, "<=", expr(e.args[2], scope));
        r.sql = std::string(e.negated ? "(NOT " : "(") + "(" + lo.sql + " AND " + hi.sql + "))";
        r.type = SqlType::of(Base::Bit);
        return r;
    }
    case ExprKind::Like: {
        TExpr a = expr(e.args[0], scope);
        TExpr p = expr(e.args[1], scope);
        // Non-text operands of LIKE are cast to varchar(8000). A Unicode side adds a trailing ",1"
        // argument to pnw_like.
        if (!a.type.isText() && a.type.base != Base::Null)
            a = convertTo(a, SqlType::of(Base::VarChar, 8000), int(ConvertMode::Cast));
        if (!p.type.isText() && p.type.base != Base::Null)
            p = convertTo(p, SqlType::of(Base::VarChar, 8000), int(ConvertMode::Cast));
        // Either side Unicode makes the LIKE a Unicode one: the text's
        // trailing blanks count.
        const bool unicode = a.type.isUnicode() || p.type.isUnicode();
        r.sql =
            std::string(e.negated ? "(NOT " : "(") + "pnw_like(" + a.sql + "," + p.sql + (unicode ? ",1" : "") + "))";
        r.type = SqlType::of(Base::Bit);
        return r;
    }
    case ExprKind::IsNull: {
        TExpr a = expr(e.args[0], scope);
        r.sql = "(" + a.sql + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        r.type = SqlType::of(Base::Bit);
        return r;
    }
    }
    // Any expression kind not handled above becomes error 102 with the node's text.
    throw makeError(102, e.text);
}

}  // namespace server
