/*
 * Handles every staff event the same way: it runs the shared master-data download for staff, keyed
 * by the user version and fetched through the user versioning endpoint, and relays the loading and
 * finished states to the screen.
 */
#include "quorvel/module/catalogue/staff/staff_bloc.h"

#include "quorvel/module/catalogue/common/master_download.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/realm/staff_dao.h"

StaffBloc::StaffBloc(QObject* parent) : Bloc(StaffInitial{}, parent) {}

QCoro::Task<void> StaffBloc::handle(StaffEvent)
{
    QCoro::Task<void> flow = catalogue::downloadMasterData<api::VersioningStaffResponse, StaffDao, StaffState>(
        [this](StaffState state) { emitState(std::move(state)); }, StaffLoadLoading{}, StaffLoadFinished{},
        VersionKey::USER, [](qint64 version) { return api::ApiManager::versioningUser(version); });
    co_await std::move(flow);
}
