#include "upgrade/common/LookupFailure.h"

#include "foundation/ErrorText.h"
#include "platform/PnwError.h"

void RaiseLookupFailure(const QString &source, const QString &what, const std::exception &e) {
    throw PnwError(ErrorNumber(e), source, what + QStringLiteral("时发生错误，原因：") + ErrorDescription(e));
}
