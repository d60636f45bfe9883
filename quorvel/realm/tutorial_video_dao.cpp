#include "quorvel/realm/tutorial_video_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/schemas_news.h"

using namespace dao;

void TutorialVideoDao::insertOrUpdate(VersionKey key, const api::VersioningTutorialVideoResponse& page,
                                      qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            db.add(TutorialVideo(e.id, {.image = base64(e.image), .youtubeId = e.youtubeId}),
                   objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<TutorialVideo>(d.id);
            version = std::max(version, d.version);
        }
    });
}
