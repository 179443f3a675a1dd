// scripts/run gives a session without a runtime folder (a container, su,
// ssh) one of its own that Qt accepts, so the wizard starts without Qt's
// warning about XDG_RUNTIME_DIR; a session's own folder is kept.
#include <QDir>
#include <QFile>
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

// Whether Qt takes `folder` as the runtime folder without a warning.
bool qtAcceptsRuntimeFolder(const QString &folder, QStringList &warnings) {
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", folder.toLocal8Bit());
    g_warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(collect);
    const QString found = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    qInstallMessageHandler(before);
    qputenv("XDG_RUNTIME_DIR", previous);
    warnings = g_warnings;
    return found == folder && warnings.isEmpty();
}

bool writeScript(const QString &path, const QByteArray &text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text);
    f.close();
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

TEST(RunScript, ASessionWithoutARuntimeFolderGetsOneQtAccepts) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("run/runtime"));
    const QString given = preparedFolder(QString(), folder);
    ASSERT_EQ(given, folder);

    QStringList warnings;
    EXPECT_TRUE(qtAcceptsRuntimeFolder(given, warnings)) << warnings.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(preparedFolder(QStringLiteral("/run/user/1000"), folder), QStringLiteral("/run/user/1000"));
}

// scripts/run itself, in a copy of the scripts beside a built tree whose
// tools are stand-ins: the wizard it starts finds a runtime folder Qt takes.
TEST(RunScript, TheRunScriptStartsTheWizardWithAPrivateRuntimeFolder) {
    QTemporaryDir root;
    const QString scripts = root.filePath(QStringLiteral("scripts"));
    const QString tools = root.filePath(QStringLiteral("tools"));
    const QString bin = root.filePath(QStringLiteral("build/bin"));
    const QString run = root.filePath(QStringLiteral("build/run"));
    for (const QString &folder : {scripts, tools, bin, run}) ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {"run", "common.sh", "runtime-dir.sh", "deps.txt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(PNW_SOURCE_DIR "/scripts/") + QLatin1String(name),
                                scripts + QLatin1Char('/') + QLatin1String(name)));
    // Everything installed and built already; the wizard tells its folder.
    ASSERT_TRUE(writeScript(tools + QStringLiteral("/dpkg-query"), "#!/bin/sh\nprintf 'install ok installed'\n"));
    ASSERT_TRUE(writeScript(tools + QStringLiteral("/cmake"), "#!/bin/sh\nexit 0\n"));
    ASSERT_TRUE(writeScript(bin + QStringLiteral("/AcctUpgrade"), "#!/bin/sh\nprintf %s \"$XDG_RUNTIME_DIR\"\n"));
    ASSERT_TRUE(writeScript(run + QStringLiteral("/env.sh"), ""));

    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"), {scripts + QStringLiteral("/run")});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const QStringList lines = QString::fromLocal8Bit(script.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QString given = lines.last();
    EXPECT_EQ(given, run + QStringLiteral("/runtime"));
    QStringList warnings;
    EXPECT_TRUE(qtAcceptsRuntimeFolder(given, warnings)) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
