/*
 * Serves HTTP on a loopback port chosen by the system (port 0), so a client can be pointed at it.
 * Incoming bytes gather in m_buffer until a blank line closes the headers. The first line of each
 * request is kept in m_requests, and any FFunctionValue in its percent-decoded form goes to
 * m_events. With m_answer set, each request gets the fixed body and the connection is closed.
 * Nothing arrives unless the caller runs the event loop, as waitForRequests does.
 */
#include "support/LocalHttpService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

LocalHttpService::LocalHttpService(QByteArray body, bool answer) : m_body(std::move(body)), m_answer(answer) {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_buffer += socket->readAll();
                // A request split over several reads waits here, and anything after the headers is
                // discarded when the buffer is cleared.
                if (!m_buffer.contains("\r\n\r\n")) return;
                const QByteArray line = m_buffer.left(m_buffer.indexOf("\r\n"));
                m_buffer.clear();
                m_requests << line;
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\"FFunctionValue\":\"([^\"]*)\""))
                                                      .match(QUrl::fromPercentEncoding(line));
                if (m.hasMatch()) m_events << m.captured(1);
                if (!m_answer) return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
                socket->disconnectFromHost();
            });
        }
    });
}

QString LocalHttpService::url() const { return QStringLiteral("http://127.0.0.1:%1/stat/").arg(m_server.serverPort()); }

bool LocalHttpService::waitForRequests(qsizetype count, int limitMs) {
    const QDeadlineTimer limit(limitMs);
    QTimer tick;  // wakes the wait below to look at the limit
    tick.start(10);
    while (m_requests.size() < count && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return m_requests.size() >= count;
}
