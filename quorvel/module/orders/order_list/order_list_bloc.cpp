/*
 * Runs the download behind the order list. Each load event emits loading, then asks the server for
 * the orders changed since the stored order version. A successful answer is stored together with
 * the highest version seen. Finished is emitted after success, after a refused answer and after a
 * thrown error alike.
 */
#include "quorvel/module/orders/order_list/order_list_bloc.h"
#include "quorvel/service/versioned_pages.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/constant/enums.h"
#include "quorvel/order/order_json.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/version_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QDebug>

using api::ApiResponse;

OrderListBloc::OrderListBloc(QObject* parent) : Bloc(OrderListInitial{}, parent) {}

QCoro::Task<void> OrderListBloc::handle(OrderListEvent)
{
    emitState(OrderListLoadLoading{});
    try {
        // The stored version is read again on every event, so each download starts where the last
        // stored one ended.
        const qint64 version = VersionDao::last(VersionKey::ORDER);
        QCoro::Task<ApiResponse> call = api::ApiManager::versioningOrder(version);
        ApiResponse answer = co_await std::move(call);
        // Any other status code or body kind stores nothing and still goes on to finished.
        if (answer.statusCode == 200 && answer.bodyKind == ApiResponse::BodyKind::JsonBytes) {
            const QList<Order> orders = api::readOrderPage(api::takePageBytes(answer));
            // Starting from the stored version keeps it from going back. With 40 stored and orders
            // at versions 38 and 45, it becomes 45. With an empty page it stays at 40.
            qint64 latest = version;
            for (const Order& order : orders)
                latest = std::max<qint64>(latest, order.version());
            OrderDao::insertOrUpdate(orders, VersionKey::ORDER, latest);
        }
    } catch (const std::exception& e) {
        // A thrown error is logged and shown as a general error overlay. No state is emitted here,
        // so the finished state below still closes the load.
        qWarning().noquote() << "orders not downloaded:" << e.what();
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    }
    emitState(OrderListLoadFinished{});
}
