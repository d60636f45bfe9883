/*
 * Turns each production form event into one server request through the base controller's
 * runRequest, which is given, in order, a loading state, the call, a mapping from the parsed
 * answer to a success state, a finished state and a failure handler. Load fetches the producible
 * items, Process fetches the material rows for an item and quantity, View fetches one stored
 * document, and Save posts a document. Every failure goes to the same error overlay.
 */
#include "quorvel/module/stock/production_form/production_form_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

namespace {

// The exception is ignored, so every failing request shows the same generic error message.
void showFailureProductionForm(std::exception_ptr)
{
    BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("something_wrong_please_try_again"));
}

} // namespace

ProductionFormBloc::ProductionFormBloc(QObject* parent) : Bloc(ProductionFormInitial{}, parent) {}

QCoro::Task<void> ProductionFormBloc::handle(ProductionFormEvent event)
{
    if (std::holds_alternative<ProductionFormLoad>(event)) {
        QCoro::Task<bool> flow = runRequest(
            ProductionFormLoadLoading{}, [] { return api::ApiManager::getItemProduction(); },
            [](api::ApiResponse& answer) {
                return ProductionFormLoadSuccess{api::ProductionItem::parseDetails(answer.json)};
            },
            ProductionFormLoadFinished{}, showFailureProductionForm);
        co_await std::move(flow);
    } else if (const auto* process = std::get_if<ProductionFormProcess>(&event)) {
        // The event is copied into a local of the coroutine frame, which lives until the awaited
        // flow completes, so the by-reference capture in the request lambda stays valid.
        const ProductionFormProcess p = *process;
        QCoro::Task<bool> flow = runRequest(
            ProductionFormProcessLoading{},
            [&p] { return api::ApiManager::getProductionProcess(p.itemId, p.quantity, p.unkitting); },
            [](api::ApiResponse& answer) {
                // The success state carries the parsed material rows, which the page turns into
                // document rows after the source row.
                api::ProductionProcessResponse response;
                response.parse(answer.json);
                return ProductionFormProcessSuccess{std::move(response)};
            },
            ProductionFormProcessFinished{}, showFailureProductionForm);
        co_await std::move(flow);
    } else if (const auto* view = std::get_if<ProductionFormView>(&event)) {
        const ProductionFormView v = *view;
        QCoro::Task<bool> flow = runRequest(
            ProductionFormViewLoading{}, [&v] { return api::ApiManager::getViewProduction(v.id, v.unkitting); },
            [](api::ApiResponse& answer) {
                api::Production document;
                document.parse(answer.json);
                return ProductionFormViewSuccess{std::move(document)};
            },
            ProductionFormViewFinished{}, showFailureProductionForm);
        co_await std::move(flow);
    } else {
        // ProductionFormSave is the only alternative left, so std::get cannot throw here; the
        // document is copied so the captured reference outlives the event.
        const api::Production document = std::get<ProductionFormSave>(event).production;
        QCoro::Task<bool> flow = runRequest(
            ProductionFormSaveLoading{}, [&document] { return api::ApiManager::postProduction(document); },
            [](api::ApiResponse&) { return ProductionFormSaveSuccess{}; }, ProductionFormSaveFinished{},
            showFailureProductionForm);
        co_await std::move(flow);
    }
}
