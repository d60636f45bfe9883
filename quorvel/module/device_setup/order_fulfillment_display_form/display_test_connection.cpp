/*
 * Runs one test of a kitchen display over a socket of its own and reports the outcome with a
 * single finished signal. start wires the socket's signals and sets the connect deadline, which
 * onConnected replaces with the confirm deadline. onReadyRead answers challenges through readChunk
 * until the banner arrives, then writes the sample order and closes. onClosed counts it as a
 * success only if the display confirmed and nothing was left to write. Every path goes through
 * end, which m_ended lets run only once and which deletes the object.
 */
#include "quorvel/module/device_setup/order_fulfillment_display_form/display_test_connection.h"

#include "quorvel/holder/order_fulfillment_display_holder.h"
#include "quorvel/peripheral/order_fulfillment_displays.h"

#include "platform/i18n/translator.h"

#include <QTcpSocket>

// A pure function of one chunk: an exact banner match confirms first; a chunk holding a challenge
// is answered only when an answer can be computed; everything else is ignored.
DisplayTestConnection::Reply DisplayTestConnection::readChunk(const QString& text)
{
    if (text == DisplayHandshake::banner())
        return {Reply::confirmed, {}};
    if (const std::optional<QString> digits = DisplayHandshake::challengeNumber(text)) {
        if (std::optional<QByteArray> answer = DisplayHandshake::answer(*digits))
            return {Reply::answer, std::move(*answer)};
    }
    return {};
}

DisplayTestConnection* DisplayTestConnection::start(const QString& host, int port)
{
    auto* test = new DisplayTestConnection(host, port);
    // The socket is a child of the test, so it goes away with it.
    auto* socket = new QTcpSocket(test);
    test->m_socket = socket;
    connect(socket, &QTcpSocket::connected, test, &DisplayTestConnection::onConnected);
    connect(socket, &QTcpSocket::readyRead, test, &DisplayTestConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, test, &DisplayTestConnection::onClosed);
    // Before the connection is made, an error fails the test with the socket's own message. After
    // it, the error goes through onClosed, which still succeeds if the display confirmed and every
    // byte was written.
    connect(socket, &QTcpSocket::errorOccurred, test, [test, socket](QAbstractSocket::SocketError) {
        if (!test->m_connected)
            test->fail(socket->errorString());
        else
            test->onClosed();
    });
    QPointer<DisplayTestConnection> self(test);
    // The timer holds a QPointer, so if it fires after the object has been deleted it does
    // nothing.
    test->m_deadline = bloc::Clock::instance().singleShot(kConnectTimeoutMs, [self] {
        if (self && !self->m_connected)
            self->fail(QStringLiteral("Connection timed out"));
    });
    socket->connectToHost(host, quint16(port));
    return test;
}

DisplayTestConnection::DisplayTestConnection(QString host, int port) : m_host(std::move(host)), m_port(port) {}

void DisplayTestConnection::onConnected()
{
    if (m_ended)
        return;
    m_connected = true;
    // The connect deadline is replaced: from now on the display has kConfirmTimeoutMs, 10 seconds,
    // to send its banner.
    m_deadline.cancel();
    QPointer<DisplayTestConnection> self(this);
    m_deadline = bloc::Clock::instance().singleShot(kConfirmTimeoutMs, [self] {
        if (self && !self->m_confirmed)
            self->end(false, i18n::tr("order_fulfillment_display_test_failed"));
    });
}

void DisplayTestConnection::onReadyRead()
{
    if (!m_socket || m_ended)
        return;
    // The chunk is read before the confirmed check, so bytes that arrive after confirmation are
    // drained and dropped.
    const QString text = QString::fromLatin1(m_socket->readAll()).trimmed();
    if (m_confirmed)
        return;
    const Reply reply = readChunk(text);
    if (reply.kind == Reply::answer) {
        m_socket->write(reply.text);
    } else if (reply.kind == Reply::confirmed) {
        m_confirmed = true;
        m_socket->write(OrderFulfillmentDisplayHolder::dummy().jsonText());
        // Closing waits for the written bytes to leave; the test ends when they have (or when
        // the deadline says they cannot).
        m_deadline.cancel();
        QPointer<DisplayTestConnection> self(this);
        m_deadline = bloc::Clock::instance().singleShot(kConnectTimeoutMs, [self] {
            if (self)
                self->end(false, i18n::tr("order_fulfillment_display_test_failed"));
        });
        m_socket->disconnectFromHost();
    }
}

void DisplayTestConnection::onClosed()
{
    if (m_ended)
        return;
    // A close with bytes still queued means the sample order did not fully leave, so it counts as
    // a failure even after confirmation.
    if (m_confirmed && m_socket && m_socket->bytesToWrite() == 0)
        end(true, {});
    else
        end(false, i18n::tr("order_fulfillment_display_test_failed"));
}

void DisplayTestConnection::fail(const QString& description)
{
    end(false, QStringLiteral("Connection to %1:%2 failed: %3").arg(m_host).arg(m_port).arg(description));
}

void DisplayTestConnection::end(bool sent, const QString& failure)
{
    if (m_ended)
        return;
    m_ended = true;
    m_deadline.cancel();
    if (m_socket) {
        // The socket's signals are cut from this object before abort, so abort cannot call back
        // into onClosed or the error handler.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    emit finished(sent, failure);
    // Deleted later rather than at once, because end can run inside one of the socket's own signal
    // handlers.
    deleteLater();
}
