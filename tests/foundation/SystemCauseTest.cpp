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
        {ENOSPC, "磁盘空间不足"},
        {EACCES, "没有访问权限"},
        {EPERM, "没有操作权限"},
        {EROFS, "文件系统是只读的"},
        {EIO, "磁盘读写错误（I/O 错误）"},
        {ENOENT, "找不到文件或文件夹"},
        {EDQUOT, "磁盘空间不足（超出磁盘配额）"},
        {EMFILE, "打开的文件过多"},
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

// The database server names the operating system's error by the number and
// words of the system it stands in for: the cause is said as above.
TEST(SystemCauseTest, TheServersSystemErrorsAreSaidInChinese) {
    const struct {
        const char *serverText;
        const char *cause;
    } cases[] = {
        {"读取文件 'a.ais' 时出现磁盘或网络错误。操作系统错误 23(数据错误(循环冗余检查)。)。",
         "磁盘读写错误（I/O 错误）"},
        {"不能打开文件 'a.ais'。操作系统错误 5(拒绝访问。)。", "没有访问权限"},
        {"操作系统错误 1295(超出了磁盘配额，磁盘空间不足。)", "磁盘空间不足（超出磁盘配额）"},
        {"操作系统错误 4(打开的文件过多，系统无法打开文件。)", "打开的文件过多"},
        {"操作系统错误 1117(由于 I/O 设备错误，无法运行此项请求。)。", "1117(由于 I/O 设备错误，无法运行此项请求。)"},
        {"对象名 't' 无效。", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServerSystemCause(QString::fromUtf8(c.serverText)), QString::fromUtf8(c.cause)) << c.serverText;
}
