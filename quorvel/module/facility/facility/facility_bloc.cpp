#include "quorvel/module/facility/facility/facility_bloc.h"
#include "quorvel/service/versioned_pages.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/constant/enums.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/version_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

using api::ApiResponse;

FacilityBloc::FacilityBloc(QObject* parent) : Bloc(FacilityInitial{}, parent) {}

QCoro::Task<void> FacilityBloc::handle(FacilityEvent)
{
    emitState(FacilityLoadLoading{});
    try {
        QCoro::Task<ApiResponse> request = api::ApiManager::versioningTable(VersionDao::last(VersionKey::TABLE));
        ApiResponse answer = co_await std::move(request);
        // Another status says nothing here: the board keeps showing what is stored.
        if (answer.isOk() && answer.hasBody())
            api::storePulledPage<api::VersioningTableResponse, FacilityDao>(answer, VersionKey::TABLE);
    } catch (...) {
        BaseOverlays::show(BaseOverlays::Kind::error,
                           i18n::tr(QStringLiteral("there_is_something_wrong_please_try_again_later")));
    }
    emitState(FacilityLoadFinished{});
}
