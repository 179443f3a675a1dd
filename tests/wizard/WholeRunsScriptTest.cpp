// scripts/common.sh runs each test program once as a whole; one that ends
// without gtest's summary (its buffered output lost) is named with its exit
// status and the signal that ended it, one that fails its cases is named
// without them.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Prepends a bash shebang so the script can run the file directly. Returns false if the file
// cannot be written or made executable by its owner.
bool writeProgram(const QString &path, const QByteArray &text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("#!/usr/bin/env bash\n" + text);
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

TEST(WholeRunsScript, AProgramThatDiesIsNamedWithItsStatusAndSignal) {
    QTemporaryDir build;
    ASSERT_TRUE(QDir(build.path()).mkpath(QStringLiteral("bin")));
    const QString bin = build.filePath(QStringLiteral("bin/"));
    // Prints a Qt-style warning and then sends SIGSEGV to its own shell. It ends with no gtest
    // summary, and its status is 139, which is 128 plus signal 11.
    ASSERT_TRUE(writeProgram(bin + QStringLiteral("dies_tests"),
                             "echo 'QObject::startTimer: Timers cannot have negative intervals'\nkill -SEGV $$\n"));
    // Prints a summary line but exits 1. It must be named as failed, but not as ending without its
    // summary.
    ASSERT_TRUE(writeProgram(bin + QStringLiteral("fails_tests"),
                             "echo '[==========] 2 tests from 1 test suite ran. (1 ms total)'\nexit 1\n"));
    // Prints a summary and exits 0, so it must not appear in the output at all.
    ASSERT_TRUE(writeProgram(bin + QStringLiteral("passes_tests"),
                             "echo '[==========] 1 test from 1 test suite ran. (1 ms total)'\n"));
    QProcess bash;
    // Merged channels let the reports be found whether the script writes them to stdout or to
    // stderr.
    bash.setProcessChannelMode(QProcess::MergedChannels);
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), QStringLiteral("source \"$1\" && pnw_whole_runs \"$2\""), QStringLiteral("_"),
                QStringLiteral(PNW_SOURCE_DIR "/scripts/common.sh"), build.path()});
    ASSERT_TRUE(bash.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(bash.readAll());
    EXPECT_NE(bash.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("FAILED as a whole: dies_tests"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("ended without its gtest summary: exit status 139, signal 11 (SIGSEGV)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("FAILED as a whole: fails_tests"))) << out.toStdString();
    // Only the crashed program lacks a summary, so the phrase must appear exactly once.
    EXPECT_EQ(out.count(QStringLiteral("ended without")), 1) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("passes_tests"))) << out.toStdString();
}

}  // namespace
