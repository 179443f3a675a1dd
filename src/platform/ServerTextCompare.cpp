/*
 * Both texts go to UTF-8 and the server's own collation decides, so names are judged exactly as
 * the server will judge them.
 */
#include "platform/ServerTextCompare.h"

#include "server/TextUtil.h"

bool SameServerText(const QString &a, const QString &b) {
    const QByteArray left = a.toUtf8(), right = b.toUtf8();
    return server::collateCompare(std::string_view(left.constData(), size_t(left.size())),
                                  std::string_view(right.constData(), size_t(right.size()))) == 0;
}
