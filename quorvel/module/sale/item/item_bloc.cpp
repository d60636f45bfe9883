#include "quorvel/module/sale/item/item_bloc.h"
#include "quorvel/service/versioned_pages.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/constant/enums.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/staff_dao.h"
#include "quorvel/realm/version_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

using api::ApiResponse;

ItemBloc::ItemBloc(QObject* parent) : Bloc(ItemInitial{}, parent) {}

QCoro::Task<void> ItemBloc::handle(ItemEvent event)
{
    if (const auto* check = std::get_if<ItemCheckStock>(&event)) {
        QCoro::Task<void> flow = checkStock(check->itemId);
        co_await std::move(flow);
    } else {
        QCoro::Task<void> flow = staffSync();
        co_await std::move(flow);
    }
}

QCoro::Task<void> ItemBloc::checkStock(qint64 itemId)
{
    // Only a readable answer says anything: a failure leaves the editor's stock as it was, and
    // the request keeps the client from showing the server's text.
    try {
        QCoro::Task<ApiResponse> request = api::ApiManager::checkStock(itemId);
        const ApiResponse answer = co_await std::move(request);
        if (!answer.isOk() || !answer.hasBody())
            co_return;
        const double stock = answer.bodyKind == ApiResponse::BodyKind::Json
            ? Formats::tryParseNumber(Formats::fromJson(answer.json))
            : Formats::tryParseNumber(answer.text.trimmed());
        emitState(ItemCheckStockSuccess{stock, itemId});
    } catch (...) {
    }
}

QCoro::Task<void> ItemBloc::staffSync()
{
    // Written out rather than through runRequest: a 200 answer without a body is no success
    // either, and it shows no message.
    emitState(ItemStaffSyncLoading{});
    try {
        QCoro::Task<ApiResponse> request = api::ApiManager::versioningUser(VersionDao::last(VersionKey::USER));
        ApiResponse answer = co_await std::move(request);
        if (answer.isOk() && answer.hasBody()) {
            api::storePulledPage<api::VersioningStaffResponse, StaffDao>(answer, VersionKey::USER);
            emitState(ItemStaffSyncSuccess{});
        }
    } catch (...) {
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    }
    emitState(ItemStaffSyncFinished{});
}
