/*
 * Turns a failed file operation's cause into operator wording. Each common errno has a Chinese
 * phrase in kCauses, and any other errno falls back to the system's own text. A free text has each
 * common cause's system wording swapped for its phrase. A server message is searched for its
 * operating-system error number, which kServerErrors maps to an errno and so to the same phrases.
 */
#include "foundation/SystemCause.h"

#include <cerrno>
#include <cstring>

#include <QRegularExpression>

namespace {

struct Cause {
    int err;
    const char *chinese;
};

// Several numbers share one wording.
constexpr Cause kCauses[] = {
    {ENOSPC, "磁盘空间不足"},
    {EDQUOT, "磁盘空间不足（超出磁盘配额）"},
    {EFBIG, "磁盘空间不足（文件超出允许的大小）"},
    {EACCES, "没有访问权限"},
    {EPERM, "没有操作权限"},
    {EROFS, "文件系统是只读的"},
    {EIO, "磁盘读写错误（I/O 错误）"},
    {ENOENT, "找不到文件或文件夹"},
    {ENODATA, "未能完整读取"},
    {EMFILE, "打开的文件过多"},
    {ENFILE, "系统中打开的文件过多"},
};

// The operating-system errors the database server names, by the number it
// gives them, as the errno behind each.
struct ServerError {
    int number;
    int err;
};

constexpr ServerError kServerErrors[] = {
    {2, ENOENT}, {3, ENOENT},   {4, EMFILE},   {5, EACCES},    {19, EROFS},
    {23, EIO},   {38, ENODATA}, {112, ENOSPC}, {1295, EDQUOT},
};

}  // namespace

QString SystemCause(int err) {
    for (const Cause &c : kCauses)
        if (c.err == err) return QString::fromUtf8(c.chinese);
    // Not a common cause: the C library's text, decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(err));
}

QString SystemCause(const QString &systemText) {
    QString text = systemText;
    for (const Cause &c : kCauses) {
        const QString words = QString::fromLocal8Bit(std::strerror(c.err));
        text.replace(words, QString::fromUtf8(c.chinese), Qt::CaseInsensitive);
    }
    return text;
}

QString ServerSystemCause(const QString &serverText) {
    static const QRegularExpression number(QStringLiteral("操作系统错误\\s*(\\d+)"));
    const QRegularExpressionMatch match = number.match(serverText);
    // The text names no operating-system error number, so a null QString comes back.
    if (!match.hasMatch()) return QString();
    const int code = match.captured(1).toInt();
    for (const ServerError &e : kServerErrors)
        if (e.number == code) return SystemCause(e.err);
    // Another error: the server's own words, number and text.
    const qsizetype start = match.capturedStart(1);
    // For an unlisted number, the span runs from its first digit through the closing "。)" when one
    // follows, or else to the end of the text.
    qsizetype end = serverText.indexOf(QStringLiteral("。)"), start);
    end = end < 0 ? serverText.size() : end + 2;
    return serverText.mid(start, end - start);
}
