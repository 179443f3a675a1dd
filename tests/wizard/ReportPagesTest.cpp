// The pages that take a report to its entry in the browser are the
// program's own litter: each open makes one, and the program removes them
// when it ends.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/DesktopOpener.h"

namespace {

// Run by the test below as a program of its own: opens two entries of a
// report and prints the pages made for them.
TEST(ReportPagesChild, DISABLED_MakesAPageForEachEntryOpened) {
    for (const char *entry : {"AIS_UpgradeLog_Main", "AIS_UpgradeLog_Voucher"}) {
        QUrl url = QUrl::fromLocalFile(QStringLiteral("/r/check.html"));
        url.setFragment(QString::fromLatin1(entry));
        const QUrl page = DesktopAddress(url);
        ASSERT_NE(page, url);
        EXPECT_TRUE(QFile::exists(page.toLocalFile()));
        printf("page\t%s\n", qPrintable(page.toLocalFile()));
    }
}

TEST(ReportPages, ThePagesGoWhenTheProgramEnds) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ReportPagesChild.DISABLED_MakesAPageForEachEntryOpened")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("page\t") + temp.path()), 2) << output.toStdString();
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList()) << output.toStdString();
}

}  // namespace
