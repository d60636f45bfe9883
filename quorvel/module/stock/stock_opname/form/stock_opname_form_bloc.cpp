/*
 * Runs each form event through bloc::requestFlow, which is given a loading state, the server
 * request, a mapping from the answer to a success state, a finished state and a failure handler.
 * Load fetches the countable items, View fetches one stored document by id, and any other event is
 * taken as Save, which creates the document. Every failure shows the same error overlay.
 */
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QPointer>

namespace {

// The exception is ignored; every failure gets the same generic message.
void showFailureStockOpnameForm(std::exception_ptr)
{
    BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("something_wrong_please_try_again"));
}

} // namespace

StockOpnameFormBloc::StockOpnameFormBloc(QObject* parent) : Bloc(StockOpnameFormInitial{}, parent) {}

QCoro::Task<void> StockOpnameFormBloc::handle(StockOpnameFormEvent event)
{
    // The controller may go (the application closes) while the server has not answered yet.
    QPointer<StockOpnameFormBloc> self(this);
    // States are emitted only while the controller still exists.
    const auto emitter = [self](StockOpnameFormState&& state) {
        if (self)
            self->emitState(std::move(state));
    };
    if (std::holds_alternative<StockOpnameFormLoad>(event)) {
        QCoro::Task<bool> flow = bloc::requestFlow<StockOpnameFormState>(
            emitter, StockOpnameFormLoadLoading{}, [] { return api::ApiManager::getStockOpnameItem(); },
            [](api::ApiResponse& answer) {
                return StockOpnameFormLoadSuccess{api::StockOpnameItem::parseDetails(answer.json)};
            },
            StockOpnameFormLoadFinished{}, showFailureStockOpnameForm);
        co_await std::move(flow);
    } else if (const auto* view = std::get_if<StockOpnameFormView>(&event)) {
        // Copied so the request lambda does not refer into the event.
        const QString id = view->id;
        QCoro::Task<bool> flow = bloc::requestFlow<StockOpnameFormState>(
            emitter, StockOpnameFormViewLoading{}, [id] { return api::ApiManager::viewStockOpname(id); },
            [](api::ApiResponse& answer) {
                api::StockOpname document;
                document.parse(answer.json);
                return StockOpnameFormViewSuccess{std::move(document)};
            },
            StockOpnameFormViewFinished{}, showFailureStockOpnameForm);
        co_await std::move(flow);
    } else {
        // Kept local; the request captures it by reference, which holds because the flow is
        // awaited within this scope. The save answer's body is not read.
        const api::StockOpname document = std::get<StockOpnameFormSave>(event).stockOpname;
        QCoro::Task<bool> flow = bloc::requestFlow<StockOpnameFormState>(
            emitter, StockOpnameFormSaveLoading{}, [&document] { return api::ApiManager::createStockOpname(document); },
            [](api::ApiResponse&) { return StockOpnameFormSaveSuccess{}; }, StockOpnameFormSaveFinished{},
            showFailureStockOpnameForm);
        co_await std::move(flow);
    }
}
