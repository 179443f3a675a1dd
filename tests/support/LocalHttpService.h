// A statistics service of the test's own on 127.0.0.1: records each request
// line and answers with a fixed body (or not at all). Lives on the UI thread;
// requests arrive while the caller lets events run.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class LocalHttpService {
public:
    explicit LocalHttpService(QByteArray body = "#1#", bool answer = true);
    LocalHttpService(const LocalHttpService &) = delete;
    LocalHttpService &operator=(const LocalHttpService &) = delete;

    QString url() const;
    // The request lines, as sent.
    const QList<QByteArray> &requests() const { return m_requests; }
    // Lets events run until `count` requests have arrived, or `limitMs`
    // passed; whether they arrived. A request the sender gave up on may
    // still be on its way: a test counts what arrived, not what came in time.
    bool waitForRequests(qsizetype count, int limitMs = 30000);
    // The "FFunctionValue" of each usage record received; tests may clear it.
    QStringList &events() { return m_events; }

private:
    QTcpServer m_server;
    QByteArray m_body;
    bool m_answer;
    QByteArray m_buffer;
    QList<QByteArray> m_requests;
    QStringList m_events;
};
