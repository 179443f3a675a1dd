#include "platform/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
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

// What a handler that ended with an error code most likely met, read as
// xdg-open's codes: 2 a file that does not exist, 3 no program for the file
// type, anything else the program it started failing.
QString exitCause(int code) {
    switch (code) {
    case 2: return QStringLiteral("要打开的文件不存在。");
    case 3: return QStringLiteral("没有找到可以显示网页的浏览器。");
    default: return QStringLiteral("浏览器未能打开该文件。");
    }
}

// The jump pages this program made: a browser reads one at any time while
// the program runs, and they go when it ends.
class MadePages {
public:
    ~MadePages() {
        for (const QString &page : std::as_const(m_pages)) QFile::remove(page);
    }
    void add(const QString &page) { m_pages << page; }

private:
    QStringList m_pages;
};

MadePages &madePages() {
    static MadePages pages;
    return pages;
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
    madePages().add(page.fileName());
    return QUrl::fromLocalFile(page.fileName());
}

void OpenWithDesktop(const QUrl &url, const DesktopOpenFailure &failed) {
    const QString program = handlerProgram();
    const QString name = QFileInfo(program).fileName();
    const QString address = DesktopAddress(url).toString(QUrl::FullyEncoded);
    const QString command = program + QLatin1Char(' ') + address;
    if (QStandardPaths::findExecutable(program).isEmpty() && !program.contains(QLatin1Char('/'))) {
        failed({QStringLiteral("没有找到打开网页的程序%1。").arg(name), command + QStringLiteral("：找不到程序")});
        return;
    }
    // The process outlives this call while the handler runs; it deletes
    // itself once it ends, after telling a failure.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments({address});
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start();
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        delete process;
        failed({QStringLiteral("打开网页的程序%1不能启动。").arg(name), command + QStringLiteral("：") + reason});
        return;
    }
    QObject::connect(
        process, &QProcess::finished, process, [process, name, command, failed](int code, QProcess::ExitStatus status) {
            process->deleteLater();
            if (status == QProcess::NormalExit && code == 0) return;
            const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
            const bool crashed = status != QProcess::NormalExit;
            QString details = command + QStringLiteral("：") +
                              (crashed ? process->errorString() : QStringLiteral("退出码 %1").arg(code));
            if (!output.isEmpty()) details += QLatin1Char('\n') + output;
            failed({crashed ? QStringLiteral("打开网页的程序%1意外中止。").arg(name) : exitCause(code), details});
        });
}
