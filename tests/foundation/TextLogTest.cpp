/*
 * Tests WriteTextLog. It appends a stamped line to a day's file under LOG in the data folder,
 * encoded with the ANSI codec, and stamps it in the regional short date and long time formats. On
 * failure it returns false and shows one message that gives the cause in Chinese and the text that
 * was not written. SetUp points the data folder at a temporary directory, sets the code page and
 * fixes the clock; TearDown restores the environment and the real clock.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/TextLog.h"
#include "platform/AnsiCodec.h"
#include "platform/MessageScript.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSettings.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/UnwritableFolder.h"

class TextLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformSettings::setDataFolder(dir.path());
        PlatformSettings::setAnsiCodePage(936);
        // A fixed time makes both the file name and the stamp predictable.
        PlatformClock::setFixedNow(QDateTime(QDate(2018, 3, 7), QTime(9, 5, 1)));
    }
    void TearDown() override {
        PlatformSettings::resetToEnvironment();
        PlatformClock::setFixedNow(QDateTime());
    }
    QString logDir() const { return dir.path() + QStringLiteral("/LOG"); }
    QTemporaryDir dir;
};

TEST_F(TextLogTest, AppendsDatedLinesToTheDaysFile) {
    MessageScript messages;
    EXPECT_TRUE(WriteTextLog(QStringLiteral("执行SQL语句发生错误：x")));
    PlatformClock::setFixedNow(QDateTime(QDate(2018, 3, 7), QTime(23, 59, 59)));
    EXPECT_TRUE(WriteTextLog(QStringLiteral("two\r\nlines")));
    PlatformClock::setFixedNow(QDateTime(QDate(2018, 3, 8), QTime(0, 0, 0)));
    EXPECT_TRUE(WriteTextLog(QStringLiteral("next day")));
    EXPECT_EQ(messages.count(), 0);

    // The file name uses unpadded year-month-day whatever the regional format, and the stamp is
    // followed by four spaces. Lines of one day are appended to one file, a line with its own CR
    // LF is written as it is, and midnight starts the next day's file.
    EXPECT_EQ(ReadFileBytes(logDir() + QStringLiteral("/2018-3-7.log")),
              AnsiCodec::encode(QStringLiteral("[2018/3/7 9:05:01]    执行SQL语句发生错误：x\r\n"
                                               "[2018/3/7 23:59:59]    two\r\nlines\r\n")));
    // The second file holds only ASCII, so its expected bytes are plain.
    EXPECT_EQ(ReadFileBytes(logDir() + QStringLiteral("/2018-3-8.log")),
              QByteArray("[2018/3/8 0:00:00]    next day\r\n"));
}

TEST_F(TextLogTest, UsesTheRegionalFormats) {
    MessageScript messages;
    PlatformSettings::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    PlatformSettings::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
    EXPECT_TRUE(WriteTextLog(QStringLiteral("x")));
    // The regional formats change the stamp but not the file name.
    EXPECT_EQ(ReadFileBytes(logDir() + QStringLiteral("/2018-3-7.log")), QByteArray("[07.03.2018 09:05:01]    x\r\n"));
}

TEST_F(TextLogTest, AFailureIsToldAndLosesOnlyThatLine) {
    // "LOG" is a file, so the folder cannot be made.
    {
        // A file named LOG blocks the folder from being made.
        QFile blocker(logDir());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("keep");
    }
    MessageScript messages;
    EXPECT_FALSE(WriteTextLog(QStringLiteral("lost line")));
    ASSERT_EQ(messages.count(), 1);
    const MessageRequest &m = messages.last();
    EXPECT_TRUE(m.prompt.startsWith(QStringLiteral("写入日志文件失败！       ")));
    EXPECT_TRUE(m.prompt.endsWith(QStringLiteral("\n\r未写入内容：lost line")));
    EXPECT_EQ(m.buttons, 0);
    EXPECT_EQ(m.title, QStringLiteral("岫禾提示"));
    // The failure writes nothing over the blocking file, so it still holds "keep".
    EXPECT_EQ(ReadFileBytes(logDir()), QByteArray("keep"));
}

// The cause is told in Chinese, not in the system's English words.
TEST_F(TextLogTest, AFolderThatRefusesTheFileIsToldInChinese) {
    ASSERT_TRUE(QDir().mkpath(logDir()));
    MessageScript messages;
    {
        UnwritableFolder locked(logDir());
        if (!locked.refusesWrites()) GTEST_SKIP() << "no folder can be made unwritable here";
        // Leaving the scope makes the folder writable again before the message is read.
        EXPECT_FALSE(WriteTextLog(QStringLiteral("x")));
    }
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().prompt.startsWith(QStringLiteral("写入日志文件失败！       没有")))
        << messages.last().prompt.toStdString();
}

TEST_F(TextLogTest, ADayFileThatCannotBeOpenedIsTold) {
    // A folder in the day file's place makes that file impossible to open. Another day's file is
    // made so that the test can check it is left untouched.
    ASSERT_TRUE(QDir().mkpath(logDir() + QStringLiteral("/2018-3-7.log")));  // a folder in the file's place
    QFile other(logDir() + QStringLiteral("/2018-3-6.log"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("earlier\r\n");
    other.close();
    MessageScript messages;
    EXPECT_FALSE(WriteTextLog(QStringLiteral("x")));
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(ReadFileBytes(other.fileName()), QByteArray("earlier\r\n"));
    PlatformClock::setFixedNow(QDateTime(QDate(2018, 3, 8), QTime(1, 0)));
    // Nothing of the failure is remembered: the next day's file is written normally.
    EXPECT_TRUE(WriteTextLog(QStringLiteral("y")));  // the next day works again
}

// A disk that takes the first bytes of the line and then is full: told with
// the system's cause, not as an unknown error.
TEST_F(TextLogTest, ADiskThatFillsWithinTheLineIsToldWithItsCause) {
    // The test runs itself again in a private mount namespace and reports the outcome here: an
    // empty text passes, and a text starting "skip: " skips.
    if (!SmallDisk::InPrivateMountNamespace()) {
        const QString outcome = SmallDisk::RunCurrentTestInPrivateMountNamespace();
        if (outcome.startsWith(QStringLiteral("skip: "))) GTEST_SKIP() << outcome.toStdString();
        EXPECT_EQ(outcome, QString());
        return;
    }
    ASSERT_TRUE(QDir().mkpath(logDir()));
    MessageScript messages;
    {
        // A 4096-byte disk is mounted over LOG. 4090 bytes leave room for only the start of the
        // line, so the write fails part way through, and the prompt must still carry the disk-full
        // cause.
        SmallDisk disk(logDir(), 4096);
        if (!disk.mounted()) GTEST_SKIP() << "no disk can be mounted here";
        QFile day(logDir() + QStringLiteral("/2018-3-7.log"));
        ASSERT_TRUE(day.open(QIODevice::WriteOnly));
        ASSERT_EQ(day.write(QByteArray(4090, 'x')), 4090);  // a few bytes of the disk's one page left
        day.close();
        EXPECT_FALSE(WriteTextLog(QStringLiteral("a line longer than the room that is left")));
    }
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().prompt.startsWith(QStringLiteral("写入日志文件失败！       磁盘空间不足")))
        << messages.last().prompt.toStdString();
}
