/*
 * Fetches a picture over http or https and hands the decoded picture to a callback, but only if
 * the receiver still exists when the reply finishes. All requests share one network manager, which
 * sets the transfer time-out once. The reply frees itself when it finishes.
 */
#include "quorvel/widget/network_picture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace network_picture {

namespace {
QNetworkAccessManager& manager()
{
    // The inner static is built and configured once, on the first call.
    static QNetworkAccessManager& network = []() -> QNetworkAccessManager& {
        static QNetworkAccessManager made;
        made.setTransferTimeout(kTransferTimeoutMs);
        return made;
    }();
    return network;
}
} // namespace

bool fetch(const QUrl& url, QObject* receiver, std::function<void(const QPixmap&)> show)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    QNetworkReply* reply = manager().get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, target = QPointer<QObject>(receiver), show = std::move(show)] {
                         // The reply is freed whether the request succeeded or failed, and whether
                         // the receiver is still there or not.
                         reply->deleteLater();
                         if (!target || reply->error() != QNetworkReply::NoError)
                             return;
                         QPixmap picture;
                         if (picture.loadFromData(reply->readAll()))
                             show(picture);
                     });
    return true;
}

} // namespace network_picture
