/*
 * Stores downloaded news pages inside versionedUpsert: each entry replaces its News record by id,
 * with its images passed through base64, and each deleted id is removed. The running version
 * climbs to the largest entry version seen.
 */
#include "quorvel/realm/news_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/schemas_news.h"

using namespace dao;

void NewsDao::insertOrUpdate(VersionKey key, const api::VersioningNewsResponse& page, qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            // Every field comes from the entry: what it lacks is cleared.
            db.add(News(e.id,
                        {.title = e.title,
                         .description = e.description,
                         .image = base64(e.image),
                         .tags = e.tags,
                         .targetType = e.targetType,
                         .targetUrl = e.targetUrl,
                         .targetYoutubeId = e.targetYoutubeId,
                         .targetImage = base64(e.targetImage)}),
                   objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<News>(d.id);
            // Deleted ids raise the version too, so a page that holds only deletions still moves
            // it forward.
            version = std::max(version, d.version);
        }
    });
}
