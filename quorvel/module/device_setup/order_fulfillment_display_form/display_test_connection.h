#pragma once
// TEST on the kitchen-display form: a connection of its own, apart from the display link, on
// which the display's challenge is answered and, once the display confirms, the sample order is
// sent as JSON text and the connection closed. The sample appearing on the display is the
// result; this device shows only failures.
//
// Each received chunk is read on its own (one character per byte, trimmed): only a chunk that is
// exactly the success banner confirms the answer, and a chunk that holds a challenge among other
// text is answered. Chunks are not joined, as the display writes each message at once.
//
// Every step has a bounded wait: the connection must be made within 5 seconds, and the display
// must confirm within 10 seconds of it (a display set up with another shared text rejects the
// answer, or something else listens on the port). A display that closes the connection before
// confirming fails the test at once. The test object deletes itself when it ends.

#include "platform/bloc/clock.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;

class DisplayTestConnection : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kConnectTimeoutMs = 5000;
    static constexpr qint64 kConfirmTimeoutMs = 10000;

    // What one received chunk calls for while the display has not confirmed yet.
    struct Reply {
        enum Kind { ignore, answer, confirmed };
        Kind kind = ignore;
        QByteArray text; // the answer to send
    };
    static Reply readChunk(const QString& text);

    // Starts one test of the display at host:port.
    static DisplayTestConnection* start(const QString& host, int port);

signals:
    // The sample order left (sent), or the test failed with the message the form shows.
    void finished(bool sent, const QString& failure);

private:
    DisplayTestConnection(QString host, int port);
    void onConnected();
    void onReadyRead();
    void onClosed();
    void fail(const QString& message);
    void end(bool sent, const QString& failure);

    QString m_host;
    int m_port;
    QPointer<QTcpSocket> m_socket;
    bloc::TimerHandle m_deadline;
    bool m_connected = false;
    bool m_confirmed = false;
    bool m_ended = false;
};
