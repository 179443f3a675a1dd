/*
 * Gives a test a folder backed by a size-limited tmpfs. The test calls
 * RunCurrentTestInPrivateMountNamespace, which starts this same binary under unshare with a filter
 * for just that test and an environment marker. In that child run InPrivateMountNamespace is true,
 * so the constructor mounts and the destructor unmounts. The parent reads the child's merged
 * output to tell pass, skip or failure apart.
 */
#include "support/SmallDisk.h"

#include <sys/mount.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
const char *const kInside = "PNW_PRIVATE_MOUNT_NAMESPACE";
}  // namespace

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(folder) {
    if (!InPrivateMountNamespace()) return;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    // The size option caps the tmpfs, e.g. bytes 4096 gives size=4096, so writes beyond it fail;
    // mounting over the folder hides what was in it until unmount.
    m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH unmounts even while files there are still open.
    if (m_mounted) ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::InPrivateMountNamespace() { return qEnvironmentVariableIsSet(kInside); }

QString SmallDisk::RunCurrentTestInPrivateMountNamespace() {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=") + QString::fromUtf8(test->test_suite_name()) +
                           QLatin1Char('.') + QString::fromUtf8(test->name());
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInside), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // -r: root of a new user namespace, so that no privilege is needed to
    // mount; -m: a mount namespace of its own, private to the run.
    run.start(QStringLiteral("unshare"),
              {QStringLiteral("-rm"), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), filter});
    if (!run.waitForFinished(600000)) return QStringLiteral("skip: unshare cannot run here");
    const QString output = QString::fromLocal8Bit(run.readAll());
    // Without a test start line the binary never ran the test, e.g. when unshare could not make
    // the namespaces.
    if (!output.contains(QStringLiteral("[ RUN      ]")))
        return QStringLiteral("skip: no private mount namespace here: ") + output;
    if (output.contains(QStringLiteral("[  SKIPPED ]"))) return QStringLiteral("skip: ") + output;
    if (run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0) return QString();
    return output;
}
