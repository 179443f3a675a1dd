// What the README tells a newcomer matches what the program shows and what
// scripts/run lays out: the settings page's captions as the README quotes
// them, the tools it names built by scripts/run, the balances-only sample
// copied where it says, and its two set-up commands.
#include <signal.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "controls/zqbutton.h"
#include "support/QtApp.h"
#include "wizard/ctlSetting.h"

namespace {

QString readText(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The way the README and scripts/run give to see the wizard from another
// machine serves it to this machine only: a VNC server started with
// -localhost. Qt's own VNC platform listens on every address without a
// password: where it is named, it is named as no such way.
TEST(Readme, TheWayToWatchTheWizardIsReachableFromThisMachineOnly) {
    const QString readme = readText(QStringLiteral(PNW_SOURCE_DIR "/README.md")).simplified();
    const QString run = readText(QStringLiteral(PNW_SOURCE_DIR "/scripts/run"));
    ASSERT_FALSE(readme.isEmpty());
    static const QRegularExpression vncServer(QStringLiteral("x11vnc [^`]*"));
    int servers = 0;
    for (auto m = vncServer.globalMatch(readme); m.hasNext(); ++servers)
        EXPECT_TRUE(m.next().captured().contains(QStringLiteral("-localhost"))) << readme.toStdString();
    EXPECT_GT(servers, 0);
    EXPECT_FALSE(run.contains(QStringLiteral("QT_QPA_PLATFORM=vnc"))) << run.toStdString();
    for (qsizetype at = readme.indexOf(QStringLiteral("QT_QPA_PLATFORM=vnc")); at >= 0;
         at = readme.indexOf(QStringLiteral("QT_QPA_PLATFORM=vnc"), at + 1))
        EXPECT_TRUE(readme.mid(at, 200).contains(QStringLiteral("anyone on the network"))) << readme.toStdString();
}

// The way the README gives to watch the wizard works as written: the
// virtual screen with the file of its key, the wizard on it (here started by
// hand, which the README says opens its window after the version message),
// and the VNC server attached to that screen, serving it on this machine's
// own address.
TEST(Readme, TheWayToWatchTheWizardRunsAsWritten) {
    const QString readme = readText(QStringLiteral(PNW_SOURCE_DIR "/README.md")).simplified();
    static const QRegularExpression screenWay(QStringLiteral("`(xvfb-run -n (\\d+) [^`]*) scripts/run &`"));
    static const QRegularExpression vncWay(QStringLiteral("`(x11vnc -display :(\\d+) [^`]*)`"));
    static const QRegularExpression keyFile(QStringLiteral(" -f (\\S+)"));
    const QRegularExpressionMatch screen = screenWay.match(readme), vnc = vncWay.match(readme);
    ASSERT_TRUE(screen.hasMatch()) << readme.toStdString();
    ASSERT_TRUE(vnc.hasMatch()) << readme.toStdString();
    EXPECT_EQ(screen.captured(2), vnc.captured(2));
    const QString key = keyFile.match(screen.captured(1)).captured(1);
    ASSERT_FALSE(key.isEmpty()) << screen.captured(1).toStdString();
    EXPECT_TRUE(vnc.captured(1).contains(QStringLiteral("-auth ") + key)) << vnc.captured(1).toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("x11vnc")).isEmpty())
        GTEST_SKIP() << "xvfb-run or x11vnc is not installed (scripts/deps.txt names them)";

    // The commands as written, on a screen number and a key file of this
    // test's own.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int number = 99;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) ++number;
    const QString ourKey = dir.filePath(QStringLiteral("screen.key"));
    const auto ours = [&](QString command, const QString &displayWord) {
        return command.replace(displayWord + screen.captured(2), displayWord + QString::number(number))
            .replace(key, ourKey);
    };
    const QString screenCommand =
        ours(screen.captured(1), QStringLiteral("-n ")) + QStringLiteral(" " PNW_BINARY_DIR "/bin/AcctUpgrade");
    const QString vncCommand = ours(vnc.captured(1), QStringLiteral(":"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    const auto start = [&env](QProcess &p, const QString &command) {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A group of its own, so that the screen goes with what runs on it.
        p.setChildProcessModifier([] { setsid(); });
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec ") + command});
        return p.waitForStarted();
    };
    const auto stop = [](QProcess &p) {
        const pid_t group = pid_t(p.processId());
        if (p.state() == QProcess::NotRunning || group <= 0) return;
        ::kill(-group, SIGTERM);
        if (p.state() != QProcess::NotRunning && !p.waitForFinished(10000)) ::kill(-group, SIGKILL);
        p.waitForFinished(5000);
    };
    QProcess wizard, server;
    ASSERT_TRUE(start(wizard, screenCommand)) << screenCommand.toStdString();
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    for (int i = 0; i < 100 && !(QFileInfo::exists(socket) && QFileInfo(ourKey).size() > 0); ++i) QTest::qWait(100);
    QTest::qWait(1000);  // the wizard's window and its version message on the screen
    ASSERT_TRUE(start(server, vncCommand)) << vncCommand.toStdString();
    static const QRegularExpression portLine(QStringLiteral("PORT=(\\d+)"));
    QString said;
    int port = 0;
    QElapsedTimer waited;
    waited.start();
    while (!port && server.state() == QProcess::Running && waited.elapsed() < 20000) {
        server.waitForReadyRead(100);
        said += QString::fromLocal8Bit(server.readAll());
        port = portLine.match(said).captured(1).toInt();
    }
    EXPECT_GT(port, 0) << screenCommand.toStdString() << "\n"
                       << wizard.readAll().toStdString() << "\n"
                       << vncCommand.toStdString() << "\n"
                       << said.toStdString();
    QByteArray greeting;
    if (port > 0) {
        QTcpSocket viewer;
        viewer.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (viewer.waitForConnected(5000))
            while (greeting.size() < 12 && viewer.waitForReadyRead(5000)) greeting += viewer.readAll();
    }
    // A VNC server answers a viewer with its protocol version first.
    EXPECT_TRUE(greeting.startsWith("RFB ")) << greeting.toStdString() << "\n" << said.toStdString();
    // Started by hand, the wizard is still there after its message.
    EXPECT_EQ(wizard.state(), QProcess::Running) << wizard.readAll().toStdString();
    stop(server);
    stop(wizard);
}

TEST(Readme, NamesWhatTheSettingsPageShowsAndWhatScriptsRunLaysOut) {
    ensureQtApp();
    const QString readme = readText(QStringLiteral(PNW_SOURCE_DIR "/README.md"));
    const QString run = readText(QStringLiteral(PNW_SOURCE_DIR "/scripts/run"));
    ASSERT_FALSE(readme.isEmpty());
    ASSERT_FALSE(run.isEmpty());

    ctlSetting page(nullptr, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    const QString button = QLatin1Char('"') + page.btnPath()->Caption() + QStringLiteral("\" button");
    EXPECT_TRUE(readme.contains(button)) << button.toStdString();
    const QString balances = QLatin1Char('"') + page.Option1(1)->text() + QLatin1Char('"');
    const qsizetype at = readme.indexOf(balances);
    ASSERT_GE(at, 0) << balances.toStdString();
    EXPECT_TRUE(readme.mid(at, 400).contains(QStringLiteral("build/run/samples/mini_open/mini_open.ais")));

    // Every sample the README sends the reader to under build/run/samples is copied there.
    static const QRegularExpression copied(QStringLiteral("for set in ([a-z_ ]+); do"));
    const QStringList sets = copied.match(run).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    static const QRegularExpression named(QStringLiteral("build/run/samples/([a-z_]+)/"));
    for (auto m = named.globalMatch(readme); m.hasNext();) {
        const QString set = m.next().captured(1);
        EXPECT_TRUE(sets.contains(set)) << set.toStdString();
    }
    // The tools the README says scripts/run builds are among its targets.
    static const QRegularExpression targets(QStringLiteral("PNW_TARGETS=\"([^\"]+)\""));
    const QStringList built = targets.match(run).captured(1).split(QLatin1Char(' '));
    for (const QString &tool :
         {QStringLiteral("upgraderun"), QStringLiteral("localsql"), QStringLiteral("samplegen")}) {
        EXPECT_TRUE(built.contains(tool)) << tool.toStdString();
        EXPECT_TRUE(readme.contains(QLatin1Char('`') + tool + QLatin1Char('`'))) << tool.toStdString();
    }

    // A newcomer's set-up is two commands, each a code line of its own.
    const QString start = readme.section(QStringLiteral("## Start here"), 1).section(QStringLiteral("\n## "), 0, 0);
    static const QRegularExpression codeLine(QStringLiteral("(?m)^    (\\S.*)$"));
    QStringList commands;
    for (auto m = codeLine.globalMatch(start); m.hasNext();) commands << m.next().captured(1);
    EXPECT_EQ(commands, QStringList({QStringLiteral("scripts/run"), QStringLiteral("scripts/test")}));
}

}  // namespace
