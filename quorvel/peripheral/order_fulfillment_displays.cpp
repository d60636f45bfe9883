/*
 * Keeps one persistent TCP link per stored order fulfillment display, pushes order tickets to it
 * as JSON, and applies the finished quantities the display sends back. OrderFulfillmentDisplays
 * watches the stored displays and remaps sockets when they change; its send stores each ticket,
 * then hands it to each socket or queues it for that display. Each PersistentSocket runs connect,
 * answer challenges until the banner arrives, request the open lines, flush the queue; any failure
 * drops the socket and redials with growing back-off. A payload counts as delivered only after its
 * bytes have left and the link has survived a grace time; otherwise it is queued again.
 * rowsInFlight, shared by all sockets, keeps a queue row from going out twice at once.
 */
#include "quorvel/peripheral/order_fulfillment_displays.h"

#include "quorvel/helper/device/generals.h"
#include "quorvel/holder/order_fulfillment_display_holder.h"
#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"
#include "quorvel/realm/realms.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <utility>

#include <memory>

namespace {

const QString kBanner = QStringLiteral("Quorv order fulfillment display : successfully authenticated");

const QRegularExpression& challengeExpression()
{
    static const QRegularExpression e(
        QStringLiteral("Quorv order fulfillment display : authentication required\\s*\\((\\d+)\\)"));
    return e;
}
const QRegularExpression& singleUpdateExpression()
{
    static const QRegularExpression e(
        QStringLiteral("(Quorv order fulfillment display : update ticket detail ->)\\s*(\\d+):(\\d+)"));
    return e;
}
const QRegularExpression& bulkUpdateExpression()
{
    static const QRegularExpression e(
        QStringLiteral("Quorv order fulfillment display\\s*:\\s*update bulk ticket detail\\s*->\\s*\\[([0-9:,]+)\\]"));
    return e;
}

const QString kDefaultSharedText = QStringLiteral("3f8e2a71-5c4d-4b9e-a0d6-7e19c2b84f05");

bool isUuidText(const QString& text)
{
    static const QRegularExpression e(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    return e.match(text).hasMatch();
}

std::optional<QString>& sharedTextOverride()
{
    static std::optional<QString> text;
    return text;
}

std::optional<qint64> parseInt(const QString& digits)
{
    // Gives nullopt for empty text, non-digits, or a value beyond qint64, so an overlong digit run
    // matched by a pattern is still rejected.
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::unique_ptr<OrderFulfillmentDisplays>& orderFulfillmentDisplaysSlot()
{
    static std::unique_ptr<OrderFulfillmentDisplays> slot;
    return slot;
}

OrderFulfillmentDisplay copyOf(const OrderFulfillmentDisplay& display)
{
    return OrderFulfillmentDisplay(
        display.id(), {.name = display.name(), .address = display.address(), .categories = display.categories()});
}

} // namespace

const QString& DisplayHandshake::banner()
{
    return kBanner;
}

std::optional<QString> DisplayHandshake::challengeNumber(const QString& text)
{
    const QRegularExpressionMatch challenge = challengeExpression().match(text);
    if (!challenge.hasMatch())
        return std::nullopt;
    return challenge.captured(1);
}

std::optional<QByteArray> DisplayHandshake::answer(const QString& digits)
{
    const std::optional<qint64> number = parseInt(digits);
    if (!number)
        return std::nullopt;
    // The number is re-rendered from its parsed value, so a challenge of "(007)" is hashed as "7",
    // appended to the shared text.
    return (QStringLiteral("auth ") + Generals::md5(OrderFulfillmentDisplays::sharedText() + QString::number(*number)))
        .toUtf8();
}

QString connectionStatusText(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connecting:
        return QStringLiteral("ConnectionStatus.connecting");
    case ConnectionStatus::connected:
        return QStringLiteral("ConnectionStatus.connected");
    case ConnectionStatus::reconnecting:
        return QStringLiteral("ConnectionStatus.reconnecting");
    case ConnectionStatus::disconnected:
        return QStringLiteral("ConnectionStatus.disconnected");
    }
    return {};
}

QString OrderFulfillmentDisplayExtension::hostname(const OrderFulfillmentDisplay& display)
{
    const QUrl url(QStringLiteral("http://") + display.address().value_or(QString()), QUrl::StrictMode);
    return url.isValid() ? url.host() : QString();
}

int OrderFulfillmentDisplayExtension::port(const OrderFulfillmentDisplay& display)
{
    const QUrl url(QStringLiteral("http://") + display.address().value_or(QString()), QUrl::StrictMode);
    if (!url.isValid())
        return kDefaultPort;
    const int port = url.port(-1);
    return port < 0 || port == 80 ? kDefaultPort : port;
}

// ---- PersistentSocket ------------------------------------------------------------------------

PersistentSocket::PersistentSocket(OrderFulfillmentDisplay display, QObject* parent)
    : QObject(parent), m_display(copyOf(display))
{
}

PersistentSocket::~PersistentSocket()
{
    // Set first, so dropConnection below emits no authenticatedChanged; unconfirmed direct sends
    // are still queued by it.
    m_disposed = true;
    m_retry.cancel();
    m_timeout.cancel();
    dropConnection();
}

qint64 PersistentSocket::backoffDelay(qint64 attempt)
{
    // Attempt 1 waits the base delay. Attempts 2 to 6 shift the base by attempt−1 (attempt 3 gives
    // four times the base), clamped to the maximum. Past 6 the maximum is used directly, so the
    // shift stays small.
    if (attempt <= 1)
        return kBaseDelayMs;
    if (attempt > 6)
        return kMaxDelayMs;
    return std::clamp(kBaseDelayMs << (attempt - 1), kBaseDelayMs, kMaxDelayMs);
}

void PersistentSocket::emitStatus(ConnectionStatus status)
{
    if (!m_disposed)
        emit statusChanged(status);
}

void PersistentSocket::start()
{
    connectNow();
}

void PersistentSocket::connectNow()
{
    if (m_disposed)
        return;
    m_retry.cancel();
    emitStatus(ConnectionStatus::connecting);

    // Each attempt gets a new socket, and an old one is only deleted later. That is why every
    // handler first checks that its socket is still m_socket, ignoring signals from earlier
    // sockets.
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    m_open = false;
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (socket == m_socket)
            onConnected();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        if (socket != m_socket)
            return;
        // An error on an open link is a lost connection, reported as disconnected. Before the link
        // opened, it is a failed attempt that goes straight to reconnecting.
        if (m_open)
            cleanupAndReconnect();
        else
            onFailedAttempt();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        if (socket == m_socket && m_open)
            cleanupAndReconnect();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == m_socket)
            onReadyRead();
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket](qint64 n) {
        if (socket == m_socket)
            onBytesWritten(n);
    });

    QPointer<PersistentSocket> self(this);
    // A link not open within kConnectTimeoutMs counts as a failed attempt. The QPointer covers the
    // case where this object is gone when the timer fires.
    m_timeout = bloc::Clock::instance().singleShot(kConnectTimeoutMs, [self, socket] {
        if (self && socket == self->m_socket && !self->m_open)
            self->onFailedAttempt();
    });
    // Host and port are read from m_display on every attempt, so an updated address is used at the
    // next dial.
    socket->connectToHost(OrderFulfillmentDisplayExtension::hostname(m_display),
                          quint16(OrderFulfillmentDisplayExtension::port(m_display)));
}

void PersistentSocket::onConnected()
{
    m_timeout.cancel();
    m_open = true;
    m_authenticated = false;
    m_handshakeText.clear();
    // The byte counters are per connection, because in-flight entries record where they end in
    // this connection's stream.
    m_sent = 0;
    m_confirmed = 0;
    emitStatus(ConnectionStatus::connected);
    // A display that never completes the handshake would hold the link open and unauthenticated
    // while payloads pile up: it gets a bounded time, then the link starts over. The back-off
    // keeps growing until a display authenticates.
    QPointer<PersistentSocket> self(this);
    QTcpSocket* socket = m_socket;
    m_timeout = bloc::Clock::instance().singleShot(kAuthenticationTimeoutMs, [self, socket] {
        if (self && socket == self->m_socket && self->m_open && !self->m_authenticated)
            self->cleanupAndReconnect();
    });
}

void PersistentSocket::onFailedAttempt()
{
    // No disconnected status here, since the link never opened.
    m_timeout.cancel();
    dropConnection();
    scheduleReconnect();
}

void PersistentSocket::scheduleReconnect()
{
    if (m_disposed)
        return;
    // The count grows with every failed attempt or lost link. It returns to zero only on
    // authentication or an address change.
    ++m_reconnectAttempts;
    emitStatus(ConnectionStatus::reconnecting);
    QPointer<PersistentSocket> self(this);
    m_retry.cancel();
    m_retry = bloc::Clock::instance().singleShot(backoffDelay(m_reconnectAttempts), [self] {
        if (self && !self->m_disposed)
            self->connectNow();
    });
}

void PersistentSocket::cleanupAndReconnect()
{
    emitStatus(ConnectionStatus::disconnected);
    dropConnection();
    scheduleReconnect();
}

// Ends the current connection, if any. Payloads whose bytes did not all leave stay queued:
// queue rows simply stay, direct sends are queued now.
void PersistentSocket::dropConnection()
{
    m_timeout.cancel();
    if (QTcpSocket* socket = m_socket) {
        m_socket = nullptr;
        // Signals are cut before abort, so the abort's own error or disconnected signals cannot
        // re-enter the handlers. deleteLater is used because this may run inside one of that
        // socket's handlers.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // Read before clearing, because requeuing direct sends depends on the link having been open.
    const bool hadConnection = m_open;
    const bool wasAuthenticated = m_authenticated;
    m_open = false;
    m_authenticated = false;
    if (wasAuthenticated && !m_disposed)
        emit authenticatedChanged(false);
    const QList<InFlight> unconfirmed = std::exchange(m_inFlight, {});
    for (const InFlight& entry : unconfirmed) {
        if (entry.queued) {
            // The row is still stored. Leaving the shared in-flight set lets the next qualifying
            // flush send it again.
            OrderFulfillmentDisplays::rowsInFlight().remove(entry.queued->rowId());
        } else if (hadConnection) {
            try {
                // An unconfirmed direct send becomes a queue row for this display and goes out
                // after it authenticates again.
                FulfillmentTicketDao::insertQueue(QString::fromUtf8(entry.message), m_display.id().toHex());
            } catch (const std::exception&) {
                // The ticket is stored; the display asks for the open lines after it reconnects.
            }
        }
    }
}

bool PersistentSocket::write(const QByteArray& bytes, std::optional<FulfillmentQueue> queued, bool payload)
{
    // A false result means the caller must queue the payload: there is no open link, or the socket
    // took fewer bytes than given.
    if (!m_socket || !m_open)
        return false;
    const qint64 n = m_socket->write(bytes);
    if (n != bytes.size())
        return false;
    // m_sent also counts the handshake answer and the data request, so a payload's end is its
    // position in the whole stream: after 40 handshake bytes, a 100-byte payload ends at 140.
    m_sent += n;
    if (payload) {
        // Marking the row keeps other sockets' flushes from sending it at the same time.
        if (queued)
            OrderFulfillmentDisplays::rowsInFlight().insert(queued->rowId());
        m_inFlight.append({++m_serial, bytes, std::move(queued), m_sent, false});
    }
    return true;
}

void PersistentSocket::onBytesWritten(qint64 n)
{
    // Once the confirmed bytes reach an entry's end, the entry has fully left. The left flag
    // limits each entry to one grace timer.
    m_confirmed += n;
    QPointer<PersistentSocket> self(this);
    for (InFlight& entry : m_inFlight) {
        if (entry.left || entry.end > m_confirmed)
            continue;
        entry.left = true;
        const quint64 serial = entry.serial;
        // The timer is not kept. If the link drops first, the in-flight list is emptied and
        // delivered finds nothing.
        bloc::Clock::instance().singleShot(kDeliveryGraceMs, [self, serial] {
            if (self)
                self->delivered(serial);
        });
    }
}

// The connection outlived the grace time after the payload left: it is delivered. (A lost
// connection empties the in-flight list, so a late timer finds nothing.)
void PersistentSocket::delivered(quint64 serial)
{
    for (qsizetype i = 0; i < m_inFlight.size(); ++i) {
        if (m_inFlight[i].serial != serial)
            continue;
        const InFlight done = m_inFlight.takeAt(i);
        if (done.queued) {
            OrderFulfillmentDisplays::rowsInFlight().remove(done.queued->rowId());
            try {
                // If removal fails, the row stays stored and out of the in-flight set, so a later
                // flush sends it again.
                FulfillmentTicketDao::removeQueue(*done.queued);
            } catch (const std::exception&) {
            }
        }
        return;
    }
}

bool PersistentSocket::sendPayload(const QByteArray& json)
{
    if (!m_authenticated)
        return false;
    return write(json, std::nullopt, true);
}

void PersistentSocket::flushQueue()
{
    if (!m_authenticated)
        return;
    const QString me = m_display.id().toHex();
    for (const FulfillmentQueue& row : Realms::get().list<FulfillmentQueue>()) {
        // Each display has its own queue; rows queued for no display in particular go to the
        // first one that connects.
        if (row.displayId() && *row.displayId() != me)
            continue;
        // The set is shared by all sockets, so a row another socket is sending right now is
        // skipped.
        if (OrderFulfillmentDisplays::rowsInFlight().contains(row.rowId()))
            continue;
        // The first failed write means the link takes no more, and the remaining rows wait for the
        // next flush.
        if (!write(row.message().toUtf8(), row, true))
            break;
    }
}

void PersistentSocket::onReadyRead()
{
    if (!m_socket)
        return;
    if (!m_authenticated) {
        // The challenge may come in several chunks: gather them until a handshake text is
        // complete.
        m_handshakeText += QString::fromLatin1(m_socket->readAll());
        // Only the last kMaxHandshakeText characters are kept, so unrecognised text cannot grow
        // the buffer. The authentication timeout ends such a link.
        if (m_handshakeText.size() > kMaxHandshakeText)
            m_handshakeText = m_handshakeText.right(kMaxHandshakeText);
        // True when the text was the banner or a challenge that was handled. Otherwise the text
        // waits for the next chunk.
        if (handshake(m_handshakeText.trimmed()))
            m_handshakeText.clear();
        return;
    }
    // After authentication, each read is taken as one whole message with no further framing, and
    // it is emitted even when no update pattern matches.
    const QString text = QString::fromLatin1(m_socket->readAll()).trimmed();
    determineMessage(text);
    emit message(text);
}

bool PersistentSocket::handshake(const QString& text)
{
    if (text.endsWith(DisplayHandshake::banner())) {
        m_timeout.cancel();
        m_authenticated = true;
        m_reconnectAttempts = 0;
        if (!m_disposed)
            emit authenticatedChanged(true);
        // Order matters: the display first learns which lines are open, then gets the payloads
        // queued for it.
        requestData();
        flushQueue();
        return true;
    }
    const std::optional<QString> digits = DisplayHandshake::challengeNumber(text);
    if (!digits)
        return false;
    // Digits too large for qint64 get no answer, yet the challenge counts as handled and the
    // buffer is cleared.
    if (const std::optional<QByteArray> answer = DisplayHandshake::answer(*digits))
        write(*answer, std::nullopt, false);
    return true;
}

void PersistentSocket::requestData()
{
    QList<qint64> ids;
    for (const FulfillmentTicket& ticket :
         Realms::get().list<FulfillmentTicket>(QStringLiteral("deliveredAt = NULL SORT(date DESC)"))) {
        for (const FulfillmentTicketDetail& line : ticket.details())
            if (!ids.contains(line.id()))
                ids.append(line.id());
    }
    QStringList texts;
    for (qint64 id : ids)
        texts.append(QString::number(id));
    write((QStringLiteral("requesting data : [") + texts.join(QLatin1Char(',')) + QLatin1Char(']')).toUtf8(),
          std::nullopt, false);
}

void PersistentSocket::determineMessage(const QString& text)
{
    try {
        // The single form is tried first, so a text that matches it is never read as a bulk
        // update.
        const QRegularExpressionMatch single = singleUpdateExpression().match(text);
        if (single.hasMatch()) {
            const auto id = parseInt(single.captured(2));
            const auto quantity = parseInt(single.captured(3));
            // The DAO takes the quantity first, then the line id.
            if (id && quantity)
                OrderFulfillmentDisplayDao::updateFinishedQuantity(*quantity, *id);
            return;
        }
        const QRegularExpressionMatch bulk = bulkUpdateExpression().match(text);
        if (!bulk.hasMatch())
            return;
        for (const QString& raw : bulk.captured(1).split(QLatin1Char(','))) {
            const QStringList parts = raw.trimmed().split(QLatin1Char(':'));
            if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty())
                return;
            const auto id = parseInt(parts[0]);
            const auto quantity = parseInt(parts[1]);
            if (!id || !quantity)
                return;
            OrderFulfillmentDisplayDao::updateFinishedQuantity(*quantity, *id);
        }
    } catch (const std::exception&) {
        // A store error ends this update only.
    }
}

void PersistentSocket::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_retry.cancel();
    dropConnection();
}

void PersistentSocket::updateDisplay(const OrderFulfillmentDisplay& display)
{
    // Only a new address reconnects. New names or categories reach later sends without touching
    // the link.
    const bool moved = display.address() != m_display.address();
    m_display = copyOf(display);
    if (!moved || m_disposed)
        return;
    if (m_open)
        emitStatus(ConnectionStatus::disconnected);
    dropConnection();
    m_reconnectAttempts = 0;
    // The redial starts from the base delay, because the attempt count was reset just above.
    connectNow();
}

// ---- OrderFulfillmentDisplays ----------------------------------------------------------------

OrderFulfillmentDisplays& OrderFulfillmentDisplays::getInstance()
{
    auto& slot = orderFulfillmentDisplaysSlot();
    if (!slot)
        slot.reset(new OrderFulfillmentDisplays());
    return *slot;
}

void OrderFulfillmentDisplays::resetInstance()
{
    orderFulfillmentDisplaysSlot().reset();
    // The set is static and outlives the instance, so rows left in it would never be flushed
    // again.
    rowsInFlight().clear();
}

OrderFulfillmentDisplays::~OrderFulfillmentDisplays()
{
    // The list is emptied first, and each socket is disposed and deleted before QObject's own
    // child cleanup runs.
    for (PersistentSocket* socket : std::exchange(m_sockets, {})) {
        socket->dispose();
        delete socket;
    }
}

QSet<qint64>& OrderFulfillmentDisplays::rowsInFlight()
{
    static QSet<qint64> rows;
    return rows;
}

QString OrderFulfillmentDisplays::sharedText()
{
    if (const auto& text = sharedTextOverride())
        return *text;
    // The environment is read once per process. The value is trimmed and lowercased before the
    // lowercase-only UUID check, and an invalid value falls back to the default.
    static const std::optional<QString> fromEnvironment = []() -> std::optional<QString> {
        if (!qEnvironmentVariableIsSet("QUORVEL_FULFILLMENT_SHARED_TEXT"))
            return std::nullopt;
        const QString text = qEnvironmentVariable("QUORVEL_FULFILLMENT_SHARED_TEXT").trimmed().toLower();
        if (!isUuidText(text)) {
            qWarning("ignoring QUORVEL_FULFILLMENT_SHARED_TEXT: not a 36-character UUID text");
            return std::nullopt;
        }
        return text;
    }();
    return fromEnvironment.value_or(kDefaultSharedText);
}

void OrderFulfillmentDisplays::setSharedText(const QString& text)
{
    // Empty text clears the override and returns to the environment or default value.
    sharedTextOverride() = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QCoro::Task<void> OrderFulfillmentDisplays::start()
{
    m_displays = Realms::get().all<OrderFulfillmentDisplay>();
    // Every change to the stored displays reconciles the sockets through remap.
    m_displays->observe(this, [this] { remap(); });
    co_return;
}

PersistentSocket* OrderFulfillmentDisplays::socketFor(const objectdb::ObjectId& displayId) const
{
    for (PersistentSocket* socket : m_sockets)
        if (socket->display().id() == displayId)
            return socket;
    return nullptr;
}

void OrderFulfillmentDisplays::remap()
{
    if (!m_displays)
        return;
    const std::vector<OrderFulfillmentDisplay> stored = m_displays->freeze();
    for (const OrderFulfillmentDisplay& display : stored) {
        if (PersistentSocket* existing = socketFor(display.id())) {
            existing->updateDisplay(display);
            continue;
        }
        auto* socket = new PersistentSocket(display, this);
        m_sockets.append(socket);
        // Emitted before start, so listeners can attach to the socket before its first status.
        emit socketCreated(socket);
        socket->start();
    }
    // The loop runs backwards so removeAt skips nothing. Sockets whose display is gone are
    // disposed, then deleted later in case this runs inside one of their handlers.
    for (qsizetype i = m_sockets.size() - 1; i >= 0; --i) {
        PersistentSocket* socket = m_sockets[i];
        const bool kept = std::any_of(stored.begin(), stored.end(), [&](const OrderFulfillmentDisplay& d) {
            return d.id() == socket->display().id();
        });
        if (kept)
            continue;
        socket->dispose();
        m_sockets.removeAt(i);
        socket->deleteLater();
    }
}

QCoro::Task<void> OrderFulfillmentDisplays::send(Order order)
{
    const QList<PersistentSocket*> sockets = getInstance().m_sockets;
    for (PersistentSocket* socket : sockets) {
        // Each display gets a holder built from its own categories, so two displays may receive
        // different tickets for one order.
        const OrderFulfillmentDisplayHolder holder
            = OrderFulfillmentDisplayHolder::build(socket->display().categories(), order);
        objectdb::Database& db = Realms::get();
        // The ticket is stored before sending, so a later data request can still find it if the
        // send fails.
        db.write([&] { FulfillmentTicketDao::insertOrUpdate(holder.toPayload()); });
        const QByteArray text = holder.jsonText();
        // If the socket is unauthenticated or the write fails, the text is queued for this display
        // and flushed once it authenticates.
        if (!socket->sendPayload(text))
            FulfillmentTicketDao::insertQueue(QString::fromUtf8(text), socket->display().id().toHex());
    }
    co_return;
}
