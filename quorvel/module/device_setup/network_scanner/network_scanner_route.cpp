/*
 * Puts the scanner's port into the route extra, reads it back, and wraps push-and-await so that a
 * caller gets an optional address.
 */
#include "quorvel/module/device_setup/network_scanner/network_scanner_route.h"

#include "quorvel/constant/route_paths.h"

#include "platform/router/router.h"

namespace {
const QString kPort = QStringLiteral("port");
}

router::Extra NetworkScannerRoute::extraOf(int port)
{
    return router::Extra{{kPort, port}};
}

int NetworkScannerRoute::portOf(const router::Extra& extra)
{
    // A port that is missing or not an int reads as 0.
    return extra.get<int>(kPort).value_or(0);
}

QCoro::Task<std::optional<QString>> NetworkScannerRoute::pick(QWidget* from, int port)
{
    router::Router* router = router::Router::of(from);
    if (!router)
        co_return std::nullopt;
    QCoro::Task<router::Value> pushed = router->push(routes::device_setup::networkScanner, extraOf(port));
    const router::Value answer = co_await std::move(pushed);
    // Only a non-empty QString counts as a pick; any other answer, such as leaving with the back
    // control, gives none.
    if (const auto* host = std::any_cast<QString>(&answer); host && !host->isEmpty())
        co_return *host;
    co_return std::nullopt;
}
