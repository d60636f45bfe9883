#pragma once
// A card terminal on 127.0.0.1 (random port). Each connection carries one sale request
// (STX, BCD length 0150, 150-byte message, ETX, XOR check byte); the terminal checks it and
// answers as the scenario says. Its reply uses the terminal's reply layout: the same framing
// around a 200-byte message with the card number at message offset 27, the response code at 50,
// the retrieval reference at 52, date and time at 70, merchant id at 84, terminal id at 99,
// invoice at 150, batch at 156 and issuer at 162.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

class FakeCardTerminal : public QObject {
public:
    enum class Scenario {
        Approve,             // ACK, then the reply in a separate write
        Nak,                 // NAK instead of ACK, then nothing
        Silence,             // nothing at all
        AckAndReplyTogether, // ACK and reply in one write
        ReplySplit,          // ACK, then the reply in two writes
        ShortReply,          // ACK, then a well-framed reply too short to hold the fields
        Declined,            // ACK, then a reply with a non-approval response code
        BadCheckByte,        // ACK, then a reply whose check byte is wrong
        TruncatedReply,      // ACK, then the first half of the reply and nothing more
        CloseBeforeReply,    // ACK, then the terminal hangs up
        // ACK, then a reply whose check byte is wrong; every NAK gets the reply again, wrong
        // until setCorruptReplies() of them have gone out, right after that.
        BadCheckByteThenResend,
    };

    struct Request {
        bool wellFormed = false;
        QString problem; // why it is not, when it is not
        std::optional<qint64> amountCents;
        QByteArray message; // the 150 message bytes
    };

    struct ReplyFields {
        QString cardNumber = QStringLiteral("4556330000001234");
        QString responseCode = QStringLiteral("00");
        QString referenceNumber = QStringLiteral("123456789012");
        QString dateTime = QStringLiteral("20240131123045");
        QString merchantId = QStringLiteral("000885000012345");
        QString terminalId = QStringLiteral("EDC00001");
        QString invoice = QStringLiteral("000123");
        QString batch = QStringLiteral("000007");
        QString issuer = QStringLiteral("01");
    };

    FakeCardTerminal();
    ~FakeCardTerminal() override;

    quint16 port() const;
    QString address() const; // "127.0.0.1:<port>"

    void setScenario(Scenario s) { m_scenario = s; }
    // How many replies go out with a wrong check byte in BadCheckByteThenResend (default 1).
    void setCorruptReplies(int n) { m_corruptReplies = n; }
    // Reply frames sent so far, resends included.
    int repliesSent() const { return m_repliesSent; }
    ReplyFields& reply() { return m_reply; }

    const QList<Request>& requests() const { return m_requests; }
    // Bytes the cash register sent after the request (its ACK or NAK of the reply).
    QByteArray answersAfterReply() const { return m_answers; }
    bool peerClosed() const { return m_peerClosed; }

    bool waitForRequest(int timeoutMs = 5000);
    bool waitForReplySent(int timeoutMs = 5000);
    bool waitForPeerClosed(int timeoutMs = 5000);
    bool waitForAnswer(int timeoutMs = 5000);

    // The full reply frame for `fields`, with `messageLength` bytes of message.
    static QByteArray replyFrame(const ReplyFields& fields, int messageLength = 200);
    static quint8 checkByte(const QByteArray& frame); // XOR of bytes 1 .. ETX

private:
    void onNewConnection();
    void onRequest(QTcpSocket* socket);
    void later(std::function<void()> fn);

    QTcpServer m_server;
    Scenario m_scenario = Scenario::Approve;
    ReplyFields m_reply;
    QList<Request> m_requests;
    QByteArray m_buffer;
    QByteArray m_answers;
    bool m_replySent = false;
    bool m_peerClosed = false;
    int m_corruptReplies = 1;
    int m_repliesSent = 0;
    void sendReply(QTcpSocket* socket);
};

} // namespace testsupport
