// DELETE: with or without FROM before the table, and DELETE ... FROM a join.
// Rows to delete are chosen from a snapshot, then deleted by rowid.
#include "server/SqlError.h"
#include "server/TextUtil.h"
#include "server/Translator.h"

namespace server {

Plan Translator::translateDelete(const Statement &s) {
    Plan p;
    StepPlan step;
    // Without a second FROM, the target table is the only source in scope, and aggregates are
    // refused in the WHERE.
    if (s.from.empty()) {
        auto table = resolveTable(s.target);
        Source src = tableSource(table, std::string());
        Scope scope;
        scope.sources.push_back(src);
        scope.aggregateAllowed = false;
        if (!s.where) {
            // No WHERE means every row of the table is deleted.
            step.sql = "DELETE FROM " + table->sqlName();
        } else if (!containsSubquery(s.where)) {
            // A WHERE with no subquery is written straight into the DELETE, under the same alias
            // that the expression's column references use.
            step.sql = "DELETE FROM " + table->sqlName() + " AS " + src.sqlAlias + " WHERE " + expr(s.where, scope).sql;
        } else {
            // A WHERE with a subquery instead picks rowids in an inner SELECT over an aliased copy
            // of the table, and the DELETE removes exactly those rows.
            step.sql = "DELETE FROM " + table->sqlName() + " WHERE rowid IN (SELECT " + src.sqlAlias + ".rowid FROM " +
                       table->sqlName() + " AS " + src.sqlAlias + " WHERE " + expr(s.where, scope).sql + ")";
        }
        p.steps.push_back(step);
        return p;
    }
    std::string fromSql;
    Scope scope;
    // bindTargetFrom binds the whole FROM and returns the source being deleted from. The inner
    // SELECT yields that source's rowids, so a row matched many times by the join is still deleted
    // once.
    const Source *target = bindTargetFrom(s, scope, fromSql);
    std::string inner = "SELECT " + target->sqlAlias + ".rowid FROM " + fromSql;
    if (s.where) {
        Scope ws = scope;
        ws.aggregateAllowed = false;
        inner += " WHERE " + expr(s.where, ws).sql;
    }
    step.sql = "DELETE FROM " + target->table->sqlName() + " WHERE rowid IN (" + inner + ")";
    p.steps.push_back(step);
    return p;
}

}  // namespace server
