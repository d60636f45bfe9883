/*
 * Handles a load by giving runRequest the server call for the requested period and filter. It also
 * passes the loading and finished states, a parser that turns the response into a success state,
 * and an error overlay for a failure.
 */
#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_bloc.h"

#include "quorvel/api/api_manager.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

DepositMutationReportBloc::DepositMutationReportBloc(QObject* parent) : Bloc(DepositMutationReportInitial{}, parent) {}

QCoro::Task<void> DepositMutationReportBloc::handle(DepositMutationReportEvent event)
{
    // The event variant has a single alternative, so std::get always finds a load.
    const DepositMutationReportLoad load = std::get<DepositMutationReportLoad>(event);
    QCoro::Task<bool> flow = runRequest(
        DepositMutationReportLoadLoading{},
        [load] { return api::ApiManager::depositMutationReport(load.begin, load.until, load.customerId, load.type); },
        [](api::ApiResponse& answer) {
            return DepositMutationReportLoadSuccess{api::deposit_mutation_report::Item::parseList(answer.json)};
        },
        DepositMutationReportLoadFinished{},
        [](std::exception_ptr) {
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("something_wrong_please_try_again"));
        });
    // Awaiting the flow keeps handle() running until the request and its states are done.
    co_await std::move(flow);
}
