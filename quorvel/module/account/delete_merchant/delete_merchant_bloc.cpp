/*
 * Handles the payload-free save event by passing the merchant-deletion request to runRequest with
 * loading, success and finished states, showing a generic error overlay on failure.
 */
#include "quorvel/module/account/delete_merchant/delete_merchant_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

DeleteMerchantBloc::DeleteMerchantBloc(QObject* parent) : Bloc(DeleteMerchantInitial{}, parent) {}

QCoro::Task<void> DeleteMerchantBloc::handle(DeleteMerchantEvent)
{
    QCoro::Task<bool> flow = runRequest(
        DeleteMerchantSaveLoading{}, [] { return api::ApiManager::deleteMerchant(); },
        [](api::ApiResponse&) -> DeleteMerchantState { return DeleteMerchantSaveSuccess{}; },
        DeleteMerchantSaveFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("unknown_error_please_try_again"));
        });
    co_await std::move(flow);
}
