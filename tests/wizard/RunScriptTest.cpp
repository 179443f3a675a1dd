// scripts/run gives a session without a runtime folder (a container, su,
// ssh) one of its own that Qt accepts, so the wizard starts without Qt's
// warning about XDG_RUNTIME_DIR; a session's own folder is kept.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList g_warnings;

void collect(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type == QtWarningMsg) g_warnings << text;
}

// The runtime folder scripts/run leaves for the wizard, starting from
// the given one ("" for none).
QString preparedFolder(const QString &session, const QString &folder) {
    QProcess bash;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!session.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session);
    bash.setProcessEnvironment(env);
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("source \"$1\" && pnw_runtime_dir \"$2\" && printf %s \"$XDG_RUNTIME_DIR\""),
                QStringLiteral("_"), QStringLiteral(PNW_SOURCE_DIR "/scripts/runtime-dir.sh"), folder});
    if (!bash.waitForFinished(30000) || bash.exitCode() != 0) return QStringLiteral("(failed)");
    return QString::fromLocal8Bit(bash.readAllStandardOutput());
}

TEST(RunScript, ASessionWithoutARuntimeFolderGetsOneQtAccepts) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run/runtime"));
    const QString given = preparedFolder(QString(), folder);
    ASSERT_EQ(given, folder);

    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", given.toLocal8Bit());
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(collect);
    const QString found = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(before);
    qputenv("XDG_RUNTIME_DIR", previous);
    EXPECT_EQ(found, folder);
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(preparedFolder(QStringLiteral("/run/user/1000"), folder), QStringLiteral("/run/user/1000"));
}

}  // namespace
