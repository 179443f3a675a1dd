/*
 * Forces delayed durability on the connected database while a BulkLoad lives, and restores it from
 * finish or the destructor, each switch over its own connection. A failed start only makes the
 * load slower.
 */
#include "wizard/BulkLoad.h"

#include <exception>

#include "foundation/SqlText.h"
#include "platform/ado/Connection.h"

namespace {

void setDelayedDurability(const QString &connectString, bool delayed) {
    ado::Connection connection;
    connection.Open(connectString);
    connection.Execute(SqlText("ALTER DATABASE {database} SET DELAYED_DURABILITY = {mode}")
                           .raw("database", SqlName(connection.database()))
                           .raw("mode", delayed ? QStringLiteral("FORCED") : QStringLiteral("DISABLED")));
    connection.Close();
}

}  // namespace

BulkLoad::BulkLoad(QString connectString) : connectString_(std::move(connectString)) {
    try {
        setDelayedDurability(connectString_, true);
        started_ = true;
    } catch (const std::exception &) {
        // Only slower.
    }
}

BulkLoad::~BulkLoad() {
    if (!started_) return;
    try {
        setDelayedDurability(connectString_, false);
    } catch (const std::exception &) {
        // The set is gone (a cancel deleted it) or is deleted by the retry.
    }
}

void BulkLoad::finish() {
    if (!started_) return;
    // started_ is cleared before the call, so a throwing finish leaves the destructor nothing to
    // undo.
    started_ = false;
    setDelayedDurability(connectString_, false);
}
