/*
 * Handles every event by running the shared catalogue download for customers. It passes in the
 * state emitter, the loading and finished states, the customer version key and the call that
 * fetches customers changed since a given version.
 */
#include "quorvel/module/catalogue/customer_list/customer_list_bloc.h"

#include "quorvel/module/catalogue/common/master_download.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/realm/customer_dao.h"

CustomerListBloc::CustomerListBloc(QObject* parent) : Bloc(CustomerListInitial{}, parent) {}

QCoro::Task<void> CustomerListBloc::handle(CustomerListEvent)
{
    QCoro::Task<void> flow
        = catalogue::downloadMasterData<api::VersioningCustomerResponse, CustomerDao, CustomerListState>(
            [this](CustomerListState state) { emitState(std::move(state)); }, CustomerListLoadLoading{},
            CustomerListLoadFinished{}, VersionKey::CUSTOMER,
            [](qint64 version) { return api::ApiManager::versioningCustomer(version); });
    // Awaiting the flow keeps the handler running until the download ends.
    co_await std::move(flow);
}
