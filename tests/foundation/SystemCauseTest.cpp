// The common causes of a failed file operation are said in Chinese, from
// the number or from the system's own words; any other cause stays as the
// system gives it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "foundation/SystemCause.h"

TEST(SystemCauseTest, CommonCausesAreSaidInChinese) {
    struct Case {
        int err;
        const char *chinese;
    };
    const Case cases[] = {
        {ENOSPC, "磁盘空间不足"},    {EACCES, "没有访问权限"},          {EPERM, "没有操作权限"},
        {EROFS, "文件系统是只读的"}, {EIO, "磁盘读写错误（I/O 错误）"}, {ENOENT, "找不到文件或文件夹"},
    };
    for (const Case &c : cases) {
        const QString words = QString::fromLocal8Bit(std::strerror(c.err));
        EXPECT_EQ(SystemCause(c.err), QString::fromUtf8(c.chinese)) << c.err;
        EXPECT_EQ(SystemCause(words), QString::fromUtf8(c.chinese)) << words.toStdString();
        EXPECT_EQ(SystemCause(QStringLiteral("写入 'x' 失败：") + words),
                  QStringLiteral("写入 'x' 失败：") + QString::fromUtf8(c.chinese));
    }
    const QString other = QString::fromLocal8Bit(std::strerror(EBUSY));
    EXPECT_EQ(SystemCause(EBUSY), other);
    EXPECT_EQ(SystemCause(other), other);
}
