#include "foundation/SystemCause.h"

#include <cerrno>
#include <cstring>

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
};

}  // namespace

QString SystemCause(int err) {
    for (const Cause &c : kCauses)
        if (c.err == err) return QString::fromUtf8(c.chinese);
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
