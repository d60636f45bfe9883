#pragma once
// A picture fetched from the network for a widget that may go before it arrives.

#include <QNetworkReply>
#include <QObject>

// Gives the reply up when `owner` is destroyed. A reply that has already failed is left to
// finish by itself (its finished() still comes and frees it): giving it up as well would report
// a second failure, which the network layer refuses with a warning.
inline void abortWhenGone(QObject* owner, QNetworkReply* reply)
{
    QObject::connect(owner, &QObject::destroyed, reply, [reply] {
        if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
            reply->abort();
    });
}
