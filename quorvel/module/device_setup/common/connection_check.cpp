/*
 * Makes one heap socket that owns its time-out timer. Whichever comes first of connected, error or
 * time-out reports the outcome and schedules the socket's deletion.
 */
#include "quorvel/module/device_setup/common/connection_check.h"

#include "base/src/widget/base_overlays.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

void ConnectionCheck::run(const QString& host, int port, int timeoutMs)
{
    auto* socket = new QTcpSocket;
    // The shared flag lets only the first outcome act. A later signal from the same socket or
    // timer returns at once.
    auto done = std::make_shared<bool>(false);
    // Parented to the socket, the timer is deleted with it, so it cannot fire once the socket is
    // gone.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    QObject::connect(socket, &QTcpSocket::connected, socket, [socket, done] {
        if (*done)
            return;
        *done = true;
        BaseOverlays::show(BaseOverlays::Kind::success, QStringLiteral("Connected"));
        socket->abort();
        socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [socket, done] {
        if (*done)
            return;
        *done = true;
        BaseOverlays::show(BaseOverlays::Kind::error, QStringLiteral("Error: ") + socket->errorString());
        socket->deleteLater();
    });
    QObject::connect(timer, &QTimer::timeout, socket, [socket, done, host, port] {
        if (*done)
            return;
        *done = true;
        socket->abort();
        BaseOverlays::show(BaseOverlays::Kind::error,
                           QStringLiteral("Error: Timeout for connection to %1:%2 exceeded").arg(host).arg(port));
        socket->deleteLater();
    });
    // The timer starts before the connection attempt, so the time-out bounds the whole attempt.
    timer->start(timeoutMs);
    socket->connectToHost(host, quint16(port));
}
