// News, tutorial videos and running texts of the home dashboard.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/news_dao.h"
#include "quorvel/realm/running_text_dao.h"
#include "quorvel/realm/tutorial_video_dao.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

// Fixture for dashboard content downloads. It reads the version rows after the base set-up, before
// any page is applied.
class NewsDaoTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        VersionDao::all();
    }
    // latest is passed on to insertOrUpdate as the server's latest version. It defaults to 0.
    template <class Response, class Dao> static void download(VersionKey key, const Json& page, qint64 latest = 0)
    {
        Response r;
        r.parse(page);
        Dao::insertOrUpdate(key, r, latest);
    }
};

// The second page for id 1 omits both image fields. Both come back empty, so a redownloaded entry
// replaces every field rather than merging with the stored one.
TEST_F(NewsDaoTest, AnEntryReplacesEveryFieldSoDroppedImagesAreCleared)
{
    download<api::VersioningNewsResponse, NewsDao>(
        VersionKey::NEWS,
        {{"details",
          Json::array(
              {{{"id", 1}, {"title", "Old"}, {"image", "aGVsbG8="}, {"targetImage", "d29ybGQ="}, {"version", 2}}})}});
    // After the first page the target image is stored as decoded bytes, not as the text from the
    // JSON.
    EXPECT_EQ(db().find<News>(qint64(1))->targetImage(), QByteArray("world"));
    download<api::VersioningNewsResponse, NewsDao>(
        VersionKey::NEWS, {{"details", Json::array({{{"id", 1}, {"title", "New"}, {"version", 3}}})}});
    const News n = *db().find<News>(qint64(1));
    EXPECT_EQ(n.title(), QStringLiteral("New"));
    EXPECT_FALSE(n.image());
    EXPECT_FALSE(n.targetImage());
}

TEST_F(NewsDaoTest, ImagesThatAreNotBase64StoreNothingOfThePage)
{
    // The first row is valid, but the second row's image is not base64. The whole page fails with
    // dao::PageError.
    EXPECT_THROW((download<api::VersioningTutorialVideoResponse, TutorialVideoDao>(
                     VersionKey::TUTORIAL_VIDEO,
                     {{"details",
                       Json::array({{{"id", 1}, {"youtubeId", "abc"}, {"version", 1}},
                                    {{"id", 2}, {"image", "%%%"}, {"version", 2}}})}},
                     10)),
                 dao::PageError);
    // Nothing of the failed page is kept: not the valid first row, and not the version, even
    // though latest was 10.
    EXPECT_EQ(db().count<TutorialVideo>(), 0);
    EXPECT_EQ(VersionDao::last(VersionKey::TUTORIAL_VIDEO), 0);
}

TEST_F(NewsDaoTest, DeletionsWinAndRaiseTheVersionEvenForUnknownRows)
{
    // Id 1 appears as both a detail and a deletion in the same page; the deletion wins.
    download<api::VersioningRunningTextResponse, RunningTextDao>(
        VersionKey::RUNNING_TEXT,
        {{"details", Json::array({{{"id", 1}, {"description", "Promo!"}, {"version", 2}}})},
         {"deleteds", Json::array({{{"id", 1}, {"version", 3}}, {{"id", 77}, {"version", 9}}})}});
    EXPECT_EQ(db().count<RunningText>(), 0);
    // Unknown id 77 still raises the key to its version 9.
    EXPECT_EQ(VersionDao::last(VersionKey::RUNNING_TEXT), 9);
}

} // namespace
