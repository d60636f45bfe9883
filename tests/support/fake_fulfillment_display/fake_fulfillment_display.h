#pragma once
// A fulfilment display on 127.0.0.1 (random port), or on another loopback address and port when
// given (listen() tells whether it got them). On every new connection it sends its
// challenge; a correct "auth " answer gets the success banner, a wrong one closes the
// connection. What the system writes arrives without separators, so the display splits its
// input itself: answers, data requests and JSON objects (by brace matching). It remembers
// whether each order arrived before or after the connection was authenticated.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace testsupport {

class FakeFulfillmentDisplay : public QObject {
public:
    struct Order {
        QByteArray json; // the exact text received
        bool afterAuthentication = false;
        int connection = 0; // 1 for the first connection
    };

    explicit FakeFulfillmentDisplay(QString sharedText,
                                    const QHostAddress& bindAddress = QHostAddress(QHostAddress::LocalHost),
                                    quint16 port = 0);
    ~FakeFulfillmentDisplay() override;

    quint16 port() const;
    QString address() const; // "<bind address>:<port>"
    // Stops accepting; a later listen() takes the same port again.
    void stopListening();
    bool listen();

    // The number written in the next challenges (default 123).
    void setChallengeNumber(QString digits) { m_challenge = std::move(digits); }
    // Sends the challenge in two chunks: the first `firstBytes` bytes, and the rest after
    // `restAfterMs` (never, when negative).
    void setSplitChallenge(int firstBytes, int restAfterMs)
    {
        m_splitAt = firstBytes;
        m_restAfterMs = restAfterMs;
    }
    // Close the connection right after sending the success banner.
    void setDropAfterBanner(bool drop) { m_dropAfterBanner = drop; }

    // Closes the current connection now.
    void drop();
    // Sends a text as one chunk on the current connection.
    void sendText(const QString& text);
    void sendUpdate(qint64 lineId, qint64 finished);
    void sendBulkUpdate(const QString& pairs); // "7:1,8:2"

    int connections() const { return m_connections; }
    bool connected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    bool authenticated() const { return m_authenticated; }
    const QStringList& answers() const { return m_answers; }
    const QStringList& rejectedAnswers() const { return m_rejected; }
    const QStringList& dataRequests() const { return m_dataRequests; }
    const QList<Order>& orders() const { return m_orders; }
    // Anything received that is none of the above.
    const QByteArray& unknown() const { return m_unknown; }
    // The answer this display expects for the challenge number N.
    QString expectedAnswer(const QString& number) const;

private:
    void onConnection();
    void onData();
    void consume();

    QTcpServer m_server;
    QHostAddress m_bindAddress;
    quint16 m_port = 0;
    QPointer<QTcpSocket> m_socket;
    QString m_sharedText;
    QString m_challenge = QStringLiteral("123");
    bool m_dropAfterBanner = false;
    int m_splitAt = -1;
    int m_restAfterMs = 0;
    bool m_authenticated = false;
    int m_connections = 0;
    QByteArray m_buffer;
    QStringList m_answers;
    QStringList m_rejected;
    QStringList m_dataRequests;
    QList<Order> m_orders;
    QByteArray m_unknown;
};

} // namespace testsupport
