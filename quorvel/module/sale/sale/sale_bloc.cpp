/*
 * Runs the sale screen's background requests: three version-based pulls that store the changed
 * items, customers and staff locally, and the fetch of a web or kiosk order by its scanned code.
 * Every request goes through runRequest, which is given a loading state, the call, a parser that
 * turns the answer into a success state, a finished state and a failure handler that shows an
 * error overlay. handle picks the request from the event's alternative. A scanned order is only
 * parsed, never stored: it reaches the screen inside its success state.
 */
#include "quorvel/module/sale/sale/sale_bloc.h"
#include "quorvel/service/versioned_pages.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/versioning/versioning_item.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/constant/enums.h"
#include "quorvel/order/order_json.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/staff_dao.h"
#include "quorvel/realm/version_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <stdexcept>

using api::ApiResponse;

namespace {

// Throws when the answer carries no JSON, so a parser never reads a json field that was never
// filled.
const api::Json& jsonBody(const ApiResponse& answer)
{
    if (answer.bodyKind != ApiResponse::BodyKind::Json)
        throw std::runtime_error("the answer has no JSON body");
    return answer.json;
}

void showFailureSale(std::exception_ptr)
{
    // The loader goes with Finished right after: the overlay does not hold it.
    BaseOverlays::show(BaseOverlays::Kind::error,
                       i18n::tr(QStringLiteral("there_is_something_wrong_please_try_again_later")));
}

} // namespace

SaleBloc::SaleBloc(QObject* parent) : Bloc(SaleInitial{}, parent) {}

// Each branch awaits its flow, so handle completes only when that request and its states have run.
QCoro::Task<void> SaleBloc::handle(SaleEvent event)
{
    if (std::holds_alternative<SaleItemSync>(event))
        co_await syncItems();
    else if (std::holds_alternative<SaleCustomerSync>(event))
        co_await syncCustomers();
    else if (std::holds_alternative<SaleStaffSync>(event))
        co_await syncStaff();
    else if (auto* web = std::get_if<SaleScanSelfServiceOrder>(&event))
        co_await scanOrder(web->code, false);
    else if (auto* kiosk = std::get_if<SaleScanEkioskOrder>(&event))
        co_await scanOrder(kiosk->code, true);
}

QCoro::Task<void> SaleBloc::syncItems()
{
    // The version sent is the last one stored under ITEM, so the server is asked only for what
    // changed since then; storePulledPage gets ItemDao and the same ITEM key the request read.
    QCoro::Task<bool> flow = runRequest(
        SaleItemSyncLoading{}, [] { return api::ApiManager::versioningItem(VersionDao::last(VersionKey::ITEM)); },
        [](ApiResponse& answer) -> SaleState {
            api::storePulledPage<api::VersioningItemResponse, ItemDao>(answer, VersionKey::ITEM);
            return SaleItemSyncSuccess{};
        },
        SaleItemSyncFinished{}, showFailureSale);
    co_await std::move(flow);
}

QCoro::Task<void> SaleBloc::syncCustomers()
{
    // Same flow as the item pull, read and stored under the CUSTOMER key with CustomerDao.
    QCoro::Task<bool> flow = runRequest(
        SaleCustomerSyncLoading{},
        [] { return api::ApiManager::versioningCustomer(VersionDao::last(VersionKey::CUSTOMER)); },
        [](ApiResponse& answer) -> SaleState {
            api::storePulledPage<api::VersioningCustomerResponse, CustomerDao>(answer, VersionKey::CUSTOMER);
            return SaleCustomerSyncSuccess{};
        },
        SaleCustomerSyncFinished{}, showFailureSale);
    co_await std::move(flow);
}

QCoro::Task<void> SaleBloc::syncStaff()
{
    // Staff are versioned under the USER key, not under a key of their own, both when the request
    // reads it and when the page is stored.
    QCoro::Task<bool> flow = runRequest(
        SaleStaffSyncLoading{}, [] { return api::ApiManager::versioningUser(VersionDao::last(VersionKey::USER)); },
        [](ApiResponse& answer) -> SaleState {
            api::storePulledPage<api::VersioningStaffResponse, StaffDao>(answer, VersionKey::USER);
            return SaleStaffSyncSuccess{};
        },
        SaleStaffSyncFinished{}, showFailureSale);
    co_await std::move(flow);
}

// The two scans differ only in endpoint and state types. orderOf is shared by both and rejects a
// body that is not a JSON object before OrderJ reads it.
QCoro::Task<void> SaleBloc::scanOrder(QString code, bool kiosk)
{
    auto orderOf = [](const ApiResponse& answer) {
        const api::Json& body = jsonBody(answer);
        if (!body.is_object())
            throw std::runtime_error("the order is not an object");
        return OrderJ::fromJson(body);
    };
    if (kiosk) {
        // code and orderOf are captured by reference; both live in this coroutine's frame, which
        // stays alive while flow is awaited just below.
        QCoro::Task<bool> flow = runRequest(
            SaleScanEkioskOrderLoading{}, [&code] { return api::ApiManager::scanEkioskOrder(code); },
            [&orderOf](ApiResponse& answer) -> SaleState { return SaleScanEkioskOrderSuccess{orderOf(answer)}; },
            SaleScanEkioskOrderFinished{}, showFailureSale);
        co_await std::move(flow);
    } else {
        QCoro::Task<bool> flow = runRequest(
            SaleScanSelfServiceOrderLoading{}, [&code] { return api::ApiManager::scanSelfServiceOrder(code); },
            [&orderOf](ApiResponse& answer) -> SaleState { return SaleScanSelfServiceOrderSuccess{orderOf(answer)}; },
            SaleScanSelfServiceOrderFinished{}, showFailureSale);
        co_await std::move(flow);
    }
}
