#pragma once
// Pictures fetched from the network for widgets that may go before they arrive.

#include <QPixmap>
#include <QUrl>

#include <functional>

class QObject;

namespace network_picture {

// Fetches the picture at url and hands it to show while receiver lives; a failed request or
// bytes that are no picture show nothing. Only http and https are fetched: anything else
// answers false at once. A request is never given up when its receiver goes, since giving up
// a request whose failure is already on its way fails it twice (the network layer refuses that
// with a warning); every request ends by itself within the transfer time-out.
bool fetch(const QUrl& url, QObject* receiver, std::function<void(const QPixmap&)> show);

// How long a request may go without receiving anything before it ends as failed.
inline constexpr int kTransferTimeoutMs = 10000;

} // namespace network_picture
