/*
 * Appends one line to the log file of the current day, named by year, month and day without zero
 * padding. Each line is the bracketed regional date and time, four blanks, the text and CR LF,
 * written in the ANSI code page. A failure shows a message with the cause and the unwritten text,
 * and returns false.
 */
#include "foundation/TextLog.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include "foundation/Messages.h"
#include "foundation/SystemCause.h"
#include "foundation/WholeWrite.h"
#include "platform/AnsiCodec.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSettings.h"
#include "platform/RegionalFormat.h"

QString TextLogPath(const QDate &day) {
    return PlatformSettings::dataFolder() + QStringLiteral("/LOG/") +
           QStringLiteral("%1-%2-%3.log").arg(day.year()).arg(day.month()).arg(day.day());
}

bool WriteTextLog(const QString &text) {
    const QDateTime now = PlatformClock::now();
    const QString path = TextLogPath(now.date());
    const QString line =
        QLatin1Char('[') + RegionalFormat::dateTime(now) + QStringLiteral("]    ") + text + QStringLiteral("\r\n");
    QString error;
    const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')));
    QDir dir(folder);
    // mkdir makes only the last folder of the path, so the data folder itself must already exist.
    if (!dir.exists() && !QDir().mkdir(folder)) {
        error = QStringLiteral("无法创建文件夹 %1").arg(folder);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            error = file.errorString();
        } else {
            if (!WriteWhole(file, AnsiCodec::encode(line))) error = file.errorString();
            file.close();
        }
    }
    if (error.isEmpty()) return true;
    // SystemCause puts the cause in operator wording when the error text names a common one.
    ShowMessage(QStringLiteral("写入日志文件失败！       ") + SystemCause(error) + QStringLiteral("\n\r") +
                    QStringLiteral("未写入内容：") + text,
                0, kMessageTitle);
    return false;
}
