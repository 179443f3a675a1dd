#include "platform/DesktopOpener.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString handlerProgram() {
    const QString custom = qEnvironmentVariable("PNW_DESKTOP_OPENER");
    return custom.isEmpty() ? QStringLiteral("xdg-open") : custom;
}

QByteArray jumpPage(const QUrl &target) {
    // Fully encoded, the address holds no quote or markup character.
    const QByteArray to = target.toString(QUrl::FullyEncoded).toUtf8();
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"refresh\" content=\"0; url=" +
           to + "\">\n<script>location.replace(\"" + to + "\");</script>\n</head>\n<body><a href=\"" + to + "\">" + to +
           "</a></body></html>\n";
}

}  // namespace

QUrl DesktopAddress(const QUrl &url) {
    if (!url.isLocalFile() || !url.hasFragment() || url.fragment().isEmpty()) return url;
    // Each open has its own page: a browser may read it well after the
    // handler has returned, when another open has come.
    QTemporaryFile page(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                            .filePath(QStringLiteral("pnw-report-XXXXXX.html")));
    page.setAutoRemove(false);
    if (!page.open() || page.write(jumpPage(url)) < 0) return url;
    page.close();
    return QUrl::fromLocalFile(page.fileName());
}

void OpenWithDesktop(const QUrl &url, const DesktopOpenFailure &failed) {
    const QString program = handlerProgram();
    if (QStandardPaths::findExecutable(program).isEmpty() && !program.contains(QLatin1Char('/'))) {
        failed(QStringLiteral("没有找到打开文件的程序（%1）").arg(program));
        return;
    }
    // The process outlives this call while the handler runs; it deletes
    // itself once it ends, after telling a failure.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({DesktopAddress(url).toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start();
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        delete process;
        failed(reason);
        return;
    }
    QObject::connect(process, &QProcess::finished, process,
                     [process, program, failed](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code == 0) return;
                         const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
                         failed(!output.isEmpty()                ? output
                                : status == QProcess::NormalExit ? QStringLiteral("%1 退出码 %2").arg(program).arg(code)
                                                                 : process->errorString());
                     });
}
