/*
 * Acts as an order fulfillment display on a TCP port: each connection gets a challenge, must
 * answer with "auth " and the MD5 hex of the shared text plus the challenge number, and then
 * receives the authenticated banner. Only one connection is served at a time; a new one aborts the
 * old, and each connection resets the authentication flag and the input buffer. consume() splits
 * what the client sends into auth answers, data requests and order objects, recording each for the
 * tests, which can also push update lines, drop the link or stop and restart listening.
 */
#include "tests/support/fake_fulfillment_display/fake_fulfillment_display.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTimer>

namespace testsupport {

namespace {
const QByteArray kBanner = "Quorv order fulfillment display : successfully authenticated";
const QByteArray kAuth = "auth ";
const QByteArray kRequest = "requesting data : [";
} // namespace

FakeFulfillmentDisplay::FakeFulfillmentDisplay(QString sharedText, const QHostAddress& bindAddress, quint16 port)
    : m_bindAddress(bindAddress), m_port(port), m_sharedText(std::move(sharedText))
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeFulfillmentDisplay::onConnection);
    listen();
}

FakeFulfillmentDisplay::~FakeFulfillmentDisplay()
{
    if (m_socket)
        m_socket->abort();
}

// The first successful listen on port 0 stores the port the system chose, so a later listen()
// after stopListening() reopens the same address the client already knows.
bool FakeFulfillmentDisplay::listen()
{
    if (m_server.isListening())
        return true;
    if (!m_server.listen(m_bindAddress, m_port))
        return false;
    m_port = m_server.serverPort();
    return true;
}

void FakeFulfillmentDisplay::stopListening()
{
    m_server.close();
}

quint16 FakeFulfillmentDisplay::port() const
{
    return m_port;
}

QString FakeFulfillmentDisplay::address() const
{
    return QStringLiteral("%1:%2").arg(m_bindAddress.toString()).arg(m_port);
}

QString FakeFulfillmentDisplay::expectedAnswer(const QString& number) const
{
    // The challenge text goes through a number and back, so "0042" is hashed as "42" and a
    // non-numeric challenge as "0".
    const QByteArray digest = QCryptographicHash::hash((m_sharedText + QString::number(number.toLongLong())).toUtf8(),
                                                       QCryptographicHash::Md5);
    return QStringLiteral("auth ") + QString::fromLatin1(digest.toHex());
}

void FakeFulfillmentDisplay::onConnection()
{
    while (QTcpSocket* incoming = m_server.nextPendingConnection()) {
        if (m_socket)
            m_socket->abort();
        m_socket = incoming;
        m_authenticated = false;
        m_buffer.clear();
        ++m_connections;
        connect(incoming, &QTcpSocket::readyRead, this, &FakeFulfillmentDisplay::onData);
        connect(incoming, &QTcpSocket::disconnected, incoming, &QObject::deleteLater);
        const QByteArray challenge
            = "Quorv order fulfillment display : authentication required (" + m_challenge.toLatin1() + ")";
        // A negative m_splitAt sends the challenge whole; otherwise only the first m_splitAt bytes
        // go out now, and the rest follows after m_restAfterMs or, if that is negative, never.
        if (m_splitAt < 0) {
            incoming->write(challenge);
            continue;
        }
        incoming->write(challenge.left(m_splitAt));
        incoming->flush();
        if (m_restAfterMs >= 0) {
            QPointer<QTcpSocket> target(incoming);
            QTimer::singleShot(m_restAfterMs, this, [target, rest = challenge.mid(m_splitAt)] {
                if (target)
                    target->write(rest);
            });
        }
    }
}

void FakeFulfillmentDisplay::onData()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    // Data from a connection that has been replaced is ignored.
    if (!socket || socket != m_socket)
        return;
    m_buffer += socket->readAll();
    consume();
}

void FakeFulfillmentDisplay::consume()
{
    while (!m_buffer.isEmpty() && m_socket) {
        if (m_buffer.startsWith(kAuth)) {
            // An answer is exactly 37 bytes, "auth " and 32 hex digits; with fewer buffered,
            // parsing waits for the next read.
            if (m_buffer.size() < kAuth.size() + 32)
                return;
            const QString answer = QString::fromLatin1(m_buffer.left(kAuth.size() + 32));
            m_buffer.remove(0, kAuth.size() + 32);
            m_answers.append(answer);
            // A wrong answer is kept in both lists, the client is hung up on and the remaining
            // buffer is left unparsed.
            if (answer != expectedAnswer(m_challenge)) {
                m_rejected.append(answer);
                m_socket->disconnectFromHost();
                return;
            }
            m_authenticated = true;
            m_socket->write(kBanner);
            if (m_dropAfterBanner) {
                m_socket->flush();
                m_socket->disconnectFromHost();
                return;
            }
            continue;
        }
        if (m_buffer.startsWith(kRequest)) {
            // A data request runs up to the first ], which is kept in the recorded text.
            const qsizetype end = m_buffer.indexOf(']');
            if (end < 0)
                return;
            m_dataRequests.append(QString::fromUtf8(m_buffer.left(end + 1)));
            m_buffer.remove(0, end + 1);
            continue;
        }
        if (m_buffer.startsWith('{')) {
            int depth = 0;
            bool inString = false;
            bool escaped = false;
            qsizetype end = -1;
            // Counts brace depth outside quoted strings, skipping escaped characters, so {"a":"}"}
            // ends at its last brace rather than the one inside the string.
            for (qsizetype i = 0; i < m_buffer.size() && end < 0; ++i) {
                const char c = m_buffer[i];
                if (inString) {
                    if (escaped)
                        escaped = false;
                    else if (c == '\\')
                        escaped = true;
                    else if (c == '"')
                        inString = false;
                } else if (c == '"') {
                    inString = true;
                } else if (c == '{') {
                    ++depth;
                } else if (c == '}' && --depth == 0) {
                    end = i;
                }
            }
            if (end < 0)
                return;
            // Each order records whether it came after authentication and on which connection,
            // counted from 1.
            m_orders.append({m_buffer.left(end + 1), m_authenticated, m_connections});
            m_buffer.remove(0, end + 1);
            continue;
        }
        // A byte that starts none of the known messages is set aside one at a time, so parsing
        // resumes at the next recognised start.
        m_unknown += m_buffer.left(1);
        m_buffer.remove(0, 1);
    }
}

void FakeFulfillmentDisplay::drop()
{
    if (m_socket) {
        m_socket->disconnectFromHost();
        // Authentication is cleared at once, without waiting for the disconnect to complete.
        m_authenticated = false;
    }
}

void FakeFulfillmentDisplay::sendText(const QString& text)
{
    if (m_socket) {
        m_socket->write(text.toUtf8());
        m_socket->flush();
    }
}

void FakeFulfillmentDisplay::sendUpdate(qint64 lineId, qint64 finished)
{
    sendText(
        QStringLiteral("Quorv order fulfillment display : update ticket detail -> %1:%2").arg(lineId).arg(finished));
}

void FakeFulfillmentDisplay::sendBulkUpdate(const QString& pairs)
{
    sendText(QStringLiteral("Quorv order fulfillment display : update bulk ticket detail -> [%1]").arg(pairs));
}

} // namespace testsupport
