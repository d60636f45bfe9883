// The catalogue: item pages from the server, detached copies, scanned codes and categories.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

// Same pattern as the cash fixture: VersionDao::all() runs once the fresh database is in place.
class ItemDaoTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        VersionDao::all();
    }
    // Parses the page object into a response with its details and deleteds, then stores it under
    // the ITEM key.
    static void download(const Json& page, qint64 serverLatestVersion = 0)
    {
        api::VersioningItemResponse response;
        response.parse(page);
        ItemDao::insertOrUpdate(VersionKey::ITEM, response, serverLatestVersion);
    }
};

// Builds one item: each group holds one modifier priced 0.1 with id 10 + i, each channel is priced
// 16000, and the image is base64 text expected to be decoded into bytes.
Json itemEntry(qint64 id, qint64 version, int groups, int channels)
{
    Json e = {{"id", id},
              {"categoryId", 3},
              {"categoryName", "Drinks"},
              {"name", "Tea " + std::to_string(id)},
              {"code", "C" + std::to_string(id)},
              {"price", 15000.5},
              {"image", "aGVsbG8="},
              {"serialized", false},
              {"customPrice", false},
              {"forbidMinusStock", true},
              {"excludeTax", false},
              {"favorite", true},
              {"version", version}};
    Json g = Json::array();
    for (int i = 0; i < groups; ++i)
        g.push_back({{"id", i + 1},
                     {"name", "Size"},
                     {"minSelection", 1},
                     {"maxSelection", 1},
                     {"modifiers", Json::array({{{"id", 10 + i}, {"name", "Large"}, {"price", 0.1}}})}});
    Json c = Json::array();
    for (int i = 0; i < channels; ++i)
        c.push_back({{"channelId", i + 1}, {"price", 16000}});
    e["modifierGroups"] = g;
    e["channels"] = c;
    return e;
}

TEST_F(ItemDaoTest, APageStoresItemsWithTheirChildrenAndReSendingReplacesThem)
{
    download({{"details", Json::array({itemEntry(1, 4, 2, 2)})}});
    Item stored = *ItemDao::find(1);
    EXPECT_EQ(stored.price(), dec("15000.5"));
    EXPECT_EQ(stored.image(), QByteArray("hello"));
    EXPECT_EQ(stored.modifierGroups().size(), 2);
    EXPECT_EQ(stored.modifierGroups()[0].modifiers()[0].price(), dec("0.1"));
    EXPECT_EQ(stored.channels().size(), 2);

    // Leaving out image and code must clear them, and the smaller child lists must replace the old
    // ones; the version becomes 6.
    Json fewer = itemEntry(1, 6, 1, 0);
    fewer.erase("image");
    fewer.erase("code");
    download({{"details", Json::array({fewer})}});
    stored = *ItemDao::find(1);
    EXPECT_EQ(stored.modifierGroups().size(), 1);
    EXPECT_TRUE(stored.channels().isEmpty());
    EXPECT_FALSE(stored.image()); // dropped by the server, dropped here
    EXPECT_FALSE(stored.code());
    EXPECT_EQ(VersionDao::last(VersionKey::ITEM), 6);
}

TEST_F(ItemDaoTest, DeletionsComeAfterChangesAndRaiseTheVersionEvenForUnknownItems)
{
    // Item 1 is changed and deleted in the same page; the deletion applies after the change, so it
    // is gone, and the unknown id 99 still raises the version to 9.
    download({{"details", Json::array({itemEntry(1, 2, 0, 0), itemEntry(2, 3, 0, 0)})},
              {"deleteds", Json::array({{{"id", 1}, {"version", 7}}, {{"id", 99}, {"version", 9}}})}});
    EXPECT_FALSE(ItemDao::find(1));
    EXPECT_TRUE(ItemDao::find(2));
    EXPECT_EQ(VersionDao::last(VersionKey::ITEM), 9);

    // An empty page with serverLatestVersion 0 must leave the version where it was.
    download(Json::object()); // nothing, no server version: unchanged
    EXPECT_EQ(VersionDao::last(VersionKey::ITEM), 9);
}

// All or nothing: one entry that cannot be stored leaves the catalogue and the version as they were.
TEST_F(ItemDaoTest, AnEntryThatCannotBeStoredRollsBackTheWholePage)
{
    download({{"details", Json::array({itemEntry(1, 2, 1, 1)})}});
    Json broken = itemEntry(3, 5, 0, 0);
    broken["image"] = "not base64 ***";
    // The undecodable image fails the page after two valid entries; the expected PageError means
    // items 1 and 2 keep their old state and the server version 50 is not taken.
    EXPECT_THROW(download({{"details", Json::array({itemEntry(1, 4, 0, 0), itemEntry(2, 4, 0, 0), broken})}}, 50),
                 dao::PageError);
    EXPECT_EQ(db().count<Item>(), 1);
    EXPECT_EQ(ItemDao::find(1)->modifierGroups().size(), 1);
    EXPECT_EQ(VersionDao::last(VersionKey::ITEM), 2);

    Json mistyped = itemEntry(4, 5, 0, 0);
    mistyped["name"] = 12;
    // A number as a name is rejected while parsing, with PayloadError, so item 5 before it is not
    // stored either.
    EXPECT_THROW(download({{"details", Json::array({itemEntry(5, 6, 0, 0), mistyped})}}), api::PayloadError);
    EXPECT_EQ(db().count<Item>(), 1);
}

TEST_F(ItemDaoTest, CopiesAreDetachedAndUnselected)
{
    download({{"details", Json::array({itemEntry(1, 2, 1, 0)})}});
    Item copy = *ItemDao::find(1);
    // find gives a detached copy, so setting selected and the name on it must leave the stored
    // item unchanged.
    copy.modifierGroups()[0].modifiers()[0].selected = true;
    copy.setName(QStringLiteral("changed"));
    EXPECT_EQ(ItemDao::find(1)->name(), QStringLiteral("Tea 1"));
    // unmanaged() clears selected on modifiers, and an empty optional maps to nullopt.
    EXPECT_FALSE(ItemDao::unmanaged(copy).modifierGroups()[0].modifiers()[0].selected);
    EXPECT_EQ(ItemDao::unmanaged(std::optional<Item>()), std::nullopt);
}

// Scanned codes reach the query only as bound arguments.
TEST_F(ItemDaoTest, FindByCodeMatchesExactlyWhateverTheCodeHolds)
{
    // The codes hold quotes, spaces and query keywords; each must find only its own item, and
    // "abc" and "ABC" must stay apart.
    const QStringList codes = {"A'B", "A B", "TRUEPREDICATE", "x' OR code != '", "abc", "ABC"};
    qint64 id = 1;
    for (const QString& code : codes)
        store(item(id++, "Item " + code, 3, "Drinks", code));

    for (qsizetype i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i].toStdString());
        const auto found = ItemDao::findByCode(codes[i]);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->id(), i + 1);
    }
    // Prefixes, doubled or trailing spaces and query text must all miss.
    for (const char* miss : {"A", "AB", "A  B", "' OR 1=1 --", "$0", "abc ", "TRUEPREDICATE SORT(name ASC)"})
        EXPECT_FALSE(ItemDao::findByCode(QString::fromUtf8(miss))) << miss;
}

TEST_F(ItemDaoTest, AllByNameCategoriesNamesAndCategoryNames)
{
    store(item(1, "Coffee", 3, "Drinks"));
    store(item(2, "Apple pie", 7, "Cakes"));
    store(item(3, "Brownies", 7, "Cakes"));
    store(item(4, "Bagel", 8, "Cakes"));       // another category with the same name
    // An item with no category id is still listed by all() but gives no category.
    store(item(5, "Water", std::nullopt, "")); // no category: not listed
    store(item(6, "Donut", 9, QString()));

    QStringList names;
    for (const Item& i : ItemDao::all())
        names << *i.name();
    EXPECT_EQ(names, (QStringList{"Apple pie", "Bagel", "Brownies", "Coffee", "Donut", "Water"}));
    // Categories are one entry per id, so 7 and 8 both named Cakes stay apart and an empty name is
    // kept.
    EXPECT_EQ(ItemDao::categories(), (QList<Category>{{7, "Cakes"}, {8, "Cakes"}, {3, "Drinks"}, {9, ""}}));
    EXPECT_EQ(ItemDao::name(3), QStringLiteral("Brownies"));
    // An unknown id gives an empty string for both the name and the category name.
    EXPECT_EQ(ItemDao::name(404), QString());
    EXPECT_EQ(ItemDao::categoryName(7), QStringLiteral("Cakes"));
    EXPECT_EQ(ItemDao::categoryName(404), QString());
}

} // namespace
