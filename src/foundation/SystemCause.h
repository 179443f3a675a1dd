// The cause of a failed file operation as the operator is told it: the
// common causes (no space, no permission, read-only, I/O error, not found)
// in Chinese, any other as the system words it. The system's own text
// belongs in the text log beside it.
#pragma once

#include <QString>

// From an errno value.
QString SystemCause(int err);
// From the system's text of a cause (strerror's, as Qt's errorString and
// the standard library give it); a text naming none of the common causes
// comes back unchanged. Within a longer text each common cause is replaced.
QString SystemCause(const QString &systemText);
