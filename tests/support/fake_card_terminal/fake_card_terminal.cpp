/*
 * Serves the fake card terminal: a loopback server that reads one 155-byte sale frame per
 * connection, checks and records it, then writes the bytes the chosen scenario calls for. Bytes
 * sent before the frame is complete collect in m_buffer; once a request is recorded or the buffer
 * holds 155 bytes, everything further goes to m_answers, which is how the cash register's ACK or
 * NAK of the reply is seen. Writes after the first go out through later(), 20 ms apart, and the
 * waitFor methods spin the event loop until the state they watch changes.
 */
#include "tests/support/fake_card_terminal/fake_card_terminal.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace testsupport {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

// Pads with spaces or cuts to exactly width characters; for example field("01", 6) gives "01"
// followed by four spaces.
QByteArray field(const QString& text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '), true).toLatin1();
}

// Writes the four low decimal digits of n as two packed BCD bytes: 150 becomes 0x01 0x50 and 200
// becomes 0x02 0x00.
QByteArray bcd(int n)
{
    QByteArray out;
    out.append(char(((n / 1000) % 10) << 4 | ((n / 100) % 10)));
    out.append(char(((n / 10) % 10) << 4 | (n % 10)));
    return out;
}

} // namespace

FakeCardTerminal::FakeCardTerminal()
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeCardTerminal::onNewConnection);
    if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), 0))
        qFatal("fake card terminal cannot listen on loopback");
}

FakeCardTerminal::~FakeCardTerminal() = default;

quint16 FakeCardTerminal::port() const
{
    return m_server.serverPort();
}

QString FakeCardTerminal::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

// XOR of every byte after STX up to and including ETX, leaving out the last byte, where the check
// byte goes.
quint8 FakeCardTerminal::checkByte(const QByteArray& frame)
{
    quint8 x = 0;
    for (qsizetype i = 1; i < frame.size() - 1; ++i)
        x ^= quint8(frame[i]);
    return x;
}

// The fields fill message offsets 0 to 163; the rest up to messageLength is spaces, and a
// messageLength below 164 cuts the fields off, which ShortReply uses with 100.
QByteArray FakeCardTerminal::replyFrame(const ReplyFields& f, int messageLength)
{
    QByteArray m;
    m.append(char(0x03));
    m.append("01");
    m.append("000001500000");
    m.append("000000000000");
    m.append(field(f.cardNumber, 19));
    m.append("2812");
    m.append(field(f.responseCode, 2));
    m.append(field(f.referenceNumber, 12));
    m.append(field(QStringLiteral("A1B2C3"), 6));
    m.append(field(f.dateTime, 14));
    m.append(field(f.merchantId, 15));
    m.append(field(f.terminalId, 8));
    m.append('N');
    m.append(field(QStringLiteral("CARD HOLDER"), 26));
    m.append(field(QString(), 16));
    m.append(field(f.invoice, 6));
    m.append(field(f.batch, 6));
    m.append(field(f.issuer, 2));
    m = m.leftJustified(messageLength, ' ', true);

    QByteArray frame;
    frame.append(STX);
    frame.append(bcd(messageLength));
    frame.append(m);
    frame.append(ETX);
    // A placeholder byte, so that checkByte()'s range, which stops before the last byte, ends at
    // ETX.
    frame.append(char(0));
    frame[frame.size() - 1] = char(checkByte(frame));
    return frame;
}

void FakeCardTerminal::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // The buffer is shared by all connections and cleared on each new one, so only the latest
        // connection's request is assembled.
        m_buffer.clear();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            const QByteArray data = socket->readAll();
            // After the request is recorded, every read is the register's answer to the reply; in
            // the resend scenario each read holding NAK brings another reply.
            if (!m_requests.isEmpty() || m_buffer.size() >= 155) {
                m_answers += data;
                if (m_scenario == Scenario::BadCheckByteThenResend && data.contains(NAK))
                    later([this, s = QPointer<QTcpSocket>(socket)] {
                        if (s)
                            sendReply(s);
                    });
                return;
            }
            m_buffer += data;
            if (m_buffer.size() >= 155)
                onRequest(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] { m_peerClosed = true; });
    }
}

void FakeCardTerminal::later(std::function<void()> fn)
{
    // Separate writes a little apart, so that they reach the cash register as separate chunks
    // as a real terminal's would (the card read takes its time).
    QTimer::singleShot(20, this, std::move(fn));
}

void FakeCardTerminal::onRequest(QTcpSocket* socket)
{
    // A frame is STX, two length bytes, the 150-byte message, ETX and the check byte, 155 bytes in
    // all; anything beyond that arrived with it and counts as an answer.
    const QByteArray frame = m_buffer.left(155);
    if (m_buffer.size() > 155)
        m_answers += m_buffer.mid(155);
    Request req;
    req.message = frame.mid(3, 150);
    // Checks run in frame order and only the first failure is kept as the problem.
    if (frame[0] != STX)
        req.problem = QStringLiteral("no STX");
    else if (frame[1] != char(0x01) || frame[2] != char(0x50))
        req.problem = QStringLiteral("length is not BCD 0150");
    else if (frame[153] != ETX)
        req.problem = QStringLiteral("no ETX after 150 bytes");
    else if (quint8(frame[154]) != checkByte(frame))
        req.problem = QStringLiteral("wrong check byte");
    else if (req.message[0] != char(0x03) || req.message.mid(1, 2) != "01")
        req.problem = QStringLiteral("not a sale request");
    else {
        bool ok = false;
        // Message bytes 3 to 14 hold the amount in cents, so 000000001250 gives 1250.
        const qint64 cents = req.message.mid(3, 12).toLongLong(&ok);
        if (!ok)
            req.problem = QStringLiteral("amount is not 12 digits");
        else
            req.amountCents = cents;
    }
    req.wellFormed = req.problem.isEmpty();
    m_requests.append(req);

    QPointer<QTcpSocket> s(socket);
    // `last` marks the scenario's final write.
    auto send = [this, s](const QByteArray& bytes, bool last = true) {
        if (s) {
            s->write(bytes);
            s->flush();
        }
        if (last)
            m_replySent = true;
    };
    const QByteArray reply = replyFrame(m_reply);
    switch (m_scenario) {
    case Scenario::Approve:
        send(QByteArray(1, ACK), false);
        later([send, reply] { send(reply); });
        break;
    case Scenario::Nak:
        send(QByteArray(1, NAK));
        break;
    case Scenario::Silence:
        // Nothing is written, but the flag is set so tests need not wait out the timeout.
        m_replySent = true;
        break;
    case Scenario::AckAndReplyTogether:
        send(QByteArray(1, ACK) + reply);
        break;
    case Scenario::ReplySplit:
        send(QByteArray(1, ACK), false);
        later([this, send, reply] {
            send(reply.left(60), false);
            later([send, reply] { send(reply.mid(60)); });
        });
        break;
    case Scenario::ShortReply:
        send(QByteArray(1, ACK), false);
        later([this, send] { send(replyFrame(m_reply, 100)); });
        break;
    case Scenario::Declined: {
        ReplyFields declined = m_reply;
        declined.responseCode = QStringLiteral("51");
        send(QByteArray(1, ACK), false);
        later([send, declined] { send(replyFrame(declined)); });
        break;
    }
    case Scenario::BadCheckByte: {
        QByteArray bad = reply;
        // Flipping bits of the last byte leaves the framing intact and makes only the check byte
        // wrong.
        bad[bad.size() - 1] = char(quint8(bad[bad.size() - 1]) ^ 0x5A);
        send(QByteArray(1, ACK), false);
        later([send, bad] { send(bad); });
        break;
    }
    case Scenario::BadCheckByteThenResend:
        send(QByteArray(1, ACK), false);
        // The first reply goes through sendReply(), so it counts toward m_corruptReplies just as
        // the resends do.
        later([this, s] {
            if (s)
                sendReply(s);
        });
        break;
    case Scenario::TruncatedReply:
        send(QByteArray(1, ACK), false);
        later([send, reply] { send(reply.left(100)); });
        break;
    case Scenario::CloseBeforeReply:
        send(QByteArray(1, ACK), false);
        later([this, s] {
            if (s)
                s->disconnectFromHost();
            m_replySent = true;
        });
        break;
    }
}

void FakeCardTerminal::sendReply(QTcpSocket* socket)
{
    QByteArray reply = replyFrame(m_reply);
    // With the default of one corrupt reply, the first reply has a wrong check byte and every
    // resend after it is right.
    if (m_repliesSent < m_corruptReplies)
        reply[reply.size() - 1] = char(quint8(reply[reply.size() - 1]) ^ 0x5A);
    ++m_repliesSent;
    socket->write(reply);
    socket->flush();
    m_replySent = true;
}

bool FakeCardTerminal::waitForRequest(int timeoutMs)
{
    return QTest::qWaitFor([&] { return !m_requests.isEmpty(); }, timeoutMs);
}

bool FakeCardTerminal::waitForReplySent(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_replySent; }, timeoutMs);
}

bool FakeCardTerminal::waitForPeerClosed(int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_peerClosed; }, timeoutMs);
}

bool FakeCardTerminal::waitForAnswer(int timeoutMs)
{
    return QTest::qWaitFor([&] { return !m_answers.isEmpty(); }, timeoutMs);
}

} // namespace testsupport
