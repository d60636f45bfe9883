/*
 * Handles the load event by asking the server for the payment types changed since the last stored
 * PAYMENT_TYPE version. The pulled page is stored through PaymentTypeDao before success is
 * reported. Loading and finished states surround the request, and any failure shows the shared
 * message.
 */
#include "quorvel/module/payment/select_payment/select_payment_bloc.h"

#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/versioned_pages.h"

SelectPaymentBloc::SelectPaymentBloc(QObject* parent) : Bloc(SelectPaymentInitial{}, parent) {}

// The event carries no data, and there is only one kind, so it is not read.
QCoro::Task<void> SelectPaymentBloc::handle(SelectPaymentEvent)
{
    QCoro::Task<bool> flow = runRequest(
        SelectPaymentLoadLoading{},
        [] { return api::ApiManager::versioningPaymentType(VersionDao::last(VersionKey::PAYMENT_TYPE)); },
        [](api::ApiResponse& answer) -> SelectPaymentState {
            // Storing comes before the success state, so a page that rereads PaymentTypeDao on
            // success sees the new rows.
            api::storePulledPage<api::VersioningPaymentTypeResponse, PaymentTypeDao>(answer, VersionKey::PAYMENT_TYPE);
            return SelectPaymentLoadSuccess{};
        },
        SelectPaymentLoadFinished{}, [](std::exception_ptr) { payment_requests::showFailure(); });
    co_await std::move(flow);
}
