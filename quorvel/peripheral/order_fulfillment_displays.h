#pragma once
// The links to the fulfilment (kitchen) displays: one reconnecting TCP connection per stored
// display, the display's authentication challenge answered, the finished quantities it reports
// written into the ticket lines, and orders handed over as JSON payloads.
//
// Text protocol, one TCP connection per display, no framing (each received chunk is one
// message, read one byte per character and trimmed; texts sent carry no terminator):
//   display: "Quorv order fulfillment display : authentication required (N)"
//   system:  "auth " + md5(shared text + N)
//   display: "Quorv order fulfillment display : successfully authenticated"
//   system:  "requesting data : [7,8,3]"   the lines of the tickets not yet delivered
//   display: "... update ticket detail -> 8:2" or "... update bulk ticket detail -> [7:1,8:2]"
//   system:  JSON order payloads, only on an authenticated connection
//
// Order payloads wait in the local queue of their display while it is not authenticated, and
// go out when that display authenticates. The protocol has no acknowledgement, so a payload
// counts as delivered only when the connection has handed all of its bytes to the network and
// then stayed up for a short grace time; a payload whose connection fails before that stays
// queued (or is queued again) and goes out again on the next connection. Displays take a
// payload again by its order number, so a repeat does no harm.

#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_fulfillment.h"
#include "quorvel/realm/schemas_order.h"

#include "platform/bloc/clock.h"
#include "platform/objectdb/database.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcorotask.h>

#include <memory>
#include <optional>

class QTcpSocket;

enum class ConnectionStatus { connecting, connected, reconnecting, disconnected };
// "ConnectionStatus.connecting" and so on.
QString connectionStatusText(ConnectionStatus status);

// Host and port of a display's address ("host" or "host:port"); no port, or port 80, means
// 4040. An address that does not parse gives an empty host.
struct OrderFulfillmentDisplayExtension {
    static constexpr int kDefaultPort = 4040;
    static QString hostname(const OrderFulfillmentDisplay& display);
    static int port(const OrderFulfillmentDisplay& display);
};

// The handshake texts of the display protocol, read the same way by the link and by a display
// form's one-off test connection.
struct DisplayHandshake {
    // What a display sends once it accepted the answer.
    static const QString& banner();
    // The digits of the first challenge in the text, if it holds one.
    static std::optional<QString> challengeNumber(const QString& text);
    // "auth " and the MD5 digest of the shared text followed by the challenge number (leading
    // zeros dropped); none when the number does not fit a 64-bit integer.
    static std::optional<QByteArray> answer(const QString& digits);
};

// The reconnecting link to one display.
class PersistentSocket : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kBaseDelayMs = 2000;
    static constexpr qint64 kMaxDelayMs = 60000;
    static constexpr qint64 kConnectTimeoutMs = 5000;
    // How long a connection must stay up after a payload's bytes left before it counts as
    // delivered.
    static constexpr qint64 kDeliveryGraceMs = 3000;
    // How long a connected display may take to complete the handshake.
    static constexpr qint64 kAuthenticationTimeoutMs = 15000;
    static constexpr qsizetype kMaxHandshakeText = 1024;

    explicit PersistentSocket(OrderFulfillmentDisplay display, QObject* parent = nullptr);
    ~PersistentSocket() override;

    // The copy of the display this link works for.
    const OrderFulfillmentDisplay& display() const { return m_display; }
    bool authenticated() const { return m_authenticated; }
    bool disposed() const { return m_disposed; }
    bool isOpen() const { return m_open; }
    qint64 reconnectAttempts() const { return m_reconnectAttempts; }

    // The wait before the n-th consecutive retry: 2 s doubling, at most 60 s.
    static qint64 backoffDelay(qint64 attempt);

    // Starts the first connection attempt.
    void start();
    // Ends the link for good: no connection, no attempt, no further signals.
    void dispose();
    // Takes the stored display's current settings; a changed address drops the connection and
    // connects to the new address at once.
    void updateDisplay(const OrderFulfillmentDisplay& display);

    // Writes an order payload when the connection is authenticated; false when it must wait in
    // the queue instead.
    bool sendPayload(const QByteArray& json);
    // Writes every queued payload not already on its way over some connection.
    void flushQueue();

signals:
    // Every text received on an authenticated connection, trimmed.
    void message(const QString& text);
    void statusChanged(ConnectionStatus status);
    // The display confirmed the handshake on the current connection, or that connection ended.
    void authenticatedChanged(bool authenticated);

private:
    struct InFlight {
        quint64 serial = 0;
        QByteArray message;
        std::optional<FulfillmentQueue> queued; // the queue row it came from
        qint64 end = 0;                         // connection byte offset after it
        bool left = false;                      // all its bytes were handed to the network
    };

    void connectNow();
    void onConnected();
    void onFailedAttempt();
    void scheduleReconnect();
    void cleanupAndReconnect();
    void dropConnection();
    void onReadyRead();
    void onBytesWritten(qint64 n);
    void delivered(quint64 serial);
    // True when the text was a complete handshake message.
    bool handshake(const QString& text);
    void requestData();
    void determineMessage(const QString& text);
    bool write(const QByteArray& bytes, std::optional<FulfillmentQueue> queued, bool payload);
    void emitStatus(ConnectionStatus status);

    OrderFulfillmentDisplay m_display;
    QPointer<QTcpSocket> m_socket;
    bool m_open = false;
    bool m_disposed = false;
    bool m_authenticated = false;
    QString m_handshakeText;
    qint64 m_reconnectAttempts = 0;
    bloc::TimerHandle m_retry;
    bloc::TimerHandle m_timeout;
    qint64 m_sent = 0;
    qint64 m_confirmed = 0;
    QList<InFlight> m_inFlight;
    quint64 m_serial = 0;
};

class OrderFulfillmentDisplays : public QObject {
    Q_OBJECT
public:
    static OrderFulfillmentDisplays& getInstance();
    // Disposes every link and forgets the instance (tests).
    static void resetInstance();

    // Watches the stored displays and keeps one link per display from now on. Completes as soon
    // as the watch is in place.
    QCoro::Task<void> start();
    // Brings the links in line with the stored displays.
    void remap();

    const QList<PersistentSocket*>& sockets() const { return m_sockets; }
    PersistentSocket* socketFor(const objectdb::ObjectId& displayId) const;

    // Hands the order to every display: builds its payload, keeps it as the order's ticket and
    // writes it to the display, or queues it while the display is not authenticated. A failure
    // ends the hand-over there.
    static QCoro::Task<void> send(Order order);

    // The text shared with the displays to answer their challenge: 36 characters in UUID form.
    // Built-in default, overridable from QUORVEL_FULFILLMENT_SHARED_TEXT or by setSharedText. It
    // is a secret: never logged.
    static QString sharedText();
    static void setSharedText(const QString& text);
    // The queue rows (by row id) that some connection is writing right now.
    static QSet<qint64>& rowsInFlight();

signals:
    // A link was made for a newly stored display; it starts connecting right after this.
    void socketCreated(PersistentSocket* socket);

public:
    ~OrderFulfillmentDisplays() override;

private:
    OrderFulfillmentDisplays() = default;

    std::optional<objectdb::Results<OrderFulfillmentDisplay>> m_displays;
    QList<PersistentSocket*> m_sockets;
};
