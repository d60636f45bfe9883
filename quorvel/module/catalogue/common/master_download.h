#pragma once
// The pull-to-refresh of the catalogue lists (customers, staff, promotions): one versioned
// download of the list's data set under the loader. Loading first and Finished last, also after
// a failure; a reply other than 200 changes nothing and shows nothing (the request suppresses
// the client's error overlay); a failure to get or store the page shows the generic error.

#include "quorvel/api/endpoint/api_types.h"
#include "quorvel/constant/enums.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/versioned_pages.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QCoroTask>

#include <functional>

namespace catalogue {

template <class Page, class Dao, class State>
QCoro::Task<void> downloadMasterData(std::function<void(State)> emitState, State loading, State finished,
                                     VersionKey key, std::function<QCoro::Task<api::ApiResponse>(qint64)> request)
{
    emitState(std::move(loading));
    bool failed = false;
    try {
        QCoro::Task<api::ApiResponse> call = request(VersionDao::last(key));
        api::ApiResponse response = co_await std::move(call);
        if (response.statusCode == 200 && response.bodyKind == api::ApiResponse::BodyKind::JsonBytes)
            api::storePulledPage<Page, Dao>(response, key);
    } catch (...) {
        failed = true;
    }
    if (failed)
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    emitState(std::move(finished));
}

} // namespace catalogue
