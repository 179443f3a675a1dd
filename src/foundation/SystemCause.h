// The cause of a failed file operation as the operator is told it: the
// common causes (no space, no permission, read-only, I/O error, a read cut
// short (ENODATA), not found, too many open files) in Chinese, any other as the system words it. The system's own text
// belongs in the text log beside it.
#pragma once

#include <QString>

// From an errno value.
QString SystemCause(int err);
// From the system's text of a cause (strerror's, as Qt's errorString and
// the standard library give it); a text naming none of the common causes
// comes back unchanged. Within a longer text each common cause is replaced.
QString SystemCause(const QString &systemText);
// From an error text of the database server that names the operating
// system's error ("操作系统错误 23(数据错误(循环冗余检查)。)"): the cause in
// the words above, an error of another number as the server gives it; ""
// when the text names none.
QString ServerSystemCause(const QString &serverText);
