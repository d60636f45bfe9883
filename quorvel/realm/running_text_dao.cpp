#include "quorvel/realm/running_text_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/schemas_news.h"

using namespace dao;

void RunningTextDao::insertOrUpdate(VersionKey key, const api::VersioningRunningTextResponse& page,
                                    qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            db.add(RunningText(e.id, {.description = e.description}), objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<RunningText>(d.id);
            version = std::max(version, d.version);
        }
    });
}
