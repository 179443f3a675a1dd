/*
 * Runs a read-only lookup query and turns either kind of failure into a PnwError whose text names
 * the lookup and carries the cause, so a caller never takes a failed read for an empty result.
 */
#include "upgrade/common/LookupFailure.h"

#include <exception>
#include <optional>

#include "foundation/ErrorText.h"
#include "foundation/clsDataInfo.h"
#include "platform/PnwError.h"

namespace {

QString failureText(const QString &what, const QString &cause) {
    return what + QStringLiteral("时发生错误，原因：") + cause;
}

[[noreturn]] void raiseLookupFailure(const QString &source, const QString &what, const std::exception &e) {
    throw PnwError(ErrorNumber(e), source, failureText(what, ErrorDescription(e)));
}

}  // namespace

ado::Recordset ReadLookup(clsDataInfo &dataInfo, const QString &connectString, const QString &sql,
                          const QString &source, const QString &what) {
    QString error;
    std::optional<ado::Recordset> rs;
    try {
        rs = dataInfo.GetRs(connectString, sql, true, error);
    } catch (const std::exception &e) {
        // An exception from GetRs keeps its own error number; a missing recordset below is
        // numbered -1 and uses the error text GetRs filled.
        raiseLookupFailure(source, what, e);
    }
    if (!rs) throw PnwError(-1, source, failureText(what, error));
    return std::move(*rs);
}
