// Price groups and their rules, loyalty programmes, and payment types with the built-in ones.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "base/src/storage/base_preferences.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/loyalty_program_dao.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/realm/price_group_dao.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

// Fixture for price, loyalty and payment-type downloads. SetUp points the preferences at a fresh
// file and TearDown resets them, so the payment-type preference set in one test does not leak into
// the next.
class PricingDaoTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs"))
                                            + QStringLiteral("/prefs.json"));
        VersionDao::all();
    }
    void TearDown() override
    {
        BasePreferences::resetInstance();
        DaoTest::TearDown();
    }
    // serverLatestVersion defaults to 0 and is passed on as the server's latest version.
    template <class Response, class Dao>
    static void download(VersionKey key, const Json& page, qint64 serverLatestVersion = 0)
    {
        Response response;
        response.parse(page);
        Dao::insertOrUpdate(key, response, serverLatestVersion);
    }
    static void priceGroups(const Json& page)
    {
        download<api::VersioningPriceGroupResponse, PriceGroupDao>(VersionKey::PRICE_GROUP, page);
    }
    static void loyalty(const Json& page)
    {
        download<api::VersioningLoyaltyProgramResponse, LoyaltyProgramDao>(VersionKey::LOYALTY_PROGRAM, page);
    }
    static void paymentTypes(const Json& page)
    {
        download<api::VersioningPaymentTypeResponse, PaymentTypeDao>(VersionKey::PAYMENT_TYPE, page);
    }
};

// One price rule: kind is "ITEM" or "CATEGORY", ref is that item's or category's id, and minimal
// is the quantity from which the price applies.
Json rule(qint64 id, const char* kind, qint64 ref, double minimal, double price)
{
    return {{"id", id}, {"referenceType", kind}, {"referenceId", ref}, {"minimalQuantity", minimal}, {"price", price}};
}

// Category rules before item rules, the larger minimal quantity first within each kind.
TEST_F(PricingDaoTest, PriceRulesOfTheFirstMatchingPeriodInTheirOrder)
{
    // Period 10 covers the test time. Period 11 overlaps it but is stored second, and period 12
    // has no dates.
    priceGroups(
        {{"priceGroups",
          Json::array({{{"id", 1},
                        {"name", "Member"},
                        {"version", 2},
                        {"details",
                         Json::array({{{"id", 10},
                                       {"start", "2024-05-01T00:00:00"},
                                       {"end", "2024-05-31T23:59:59"},
                                       {"prices",
                                        Json::array({rule(1, "ITEM", 11, 1, 9000), rule(2, "CATEGORY", 3, 1, 9500),
                                                     rule(3, "ITEM", 11, 10, 8000), rule(4, "ITEM", 12, 1, 1),
                                                     rule(5, "CATEGORY", 3, 5, 9200), rule(6, "CATEGORY", 4, 1, 1)})}},
                                      {{"id", 11}, // overlapping, stored second: never used
                                       {"start", "2024-05-10T00:00:00"},
                                       {"prices", Json::array({rule(7, "ITEM", 11, 1, 1)})}},
                                      {{"id", 12}, {"prices", Json::array({rule(8, "ITEM", 11, 1, 1)})}}})}}})}});
    QList<qint64> ids;
    // Asks for group 1, item 11 and category 3 at the fixture's Friday morning.
    for (const Price& p : PriceGroupDao::prices(1, 11, 3, fridayMorning()))
        ids << p.id();
    // Category 3 rules come first, larger minimum first (5 with minimum 5, then 2 with minimum 1).
    // Item 11 rules follow in the same way (3 with minimum 10, then 1). Rules 4 and 6 belong to
    // another item and another category and are left out.
    EXPECT_EQ(ids, (QList<qint64>{5, 2, 3, 1}));

    struct Case {
        const char* name;
        std::optional<qint64> group;
        QDateTime time;
    };
    // The third case falls before every period that has a start. Period 12, which has no start,
    // yields nothing there either.
    const Case empty[] = {
        {"no group", std::nullopt, fridayMorning()},
        {"unknown group", 9, fridayMorning()},
        {"outside every period with a start", 1, QDateTime(QDate(2024, 4, 30), QTime(23, 0), Qt::LocalTime)},
    };
    for (const Case& c : empty) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PriceGroupDao::prices(c.group, 11, 3, c.time).isEmpty());
    }
}

TEST_F(PricingDaoTest, ARedownloadedGroupRebuildsItsPeriodsAndADeletionRemovesIt)
{
    priceGroups(
        {{"priceGroups",
          Json::array(
              {{{"id", 1}, {"version", 2}, {"details", Json::array({{{"id", 10}, {"start", "2024-01-01"}}})}}})}});
    // The second page for group 1 has no details, and the group comes back with no periods, so a
    // redownload rebuilds the group rather than merging its periods.
    priceGroups({{"priceGroups", Json::array({{{"id", 1}, {"name", "VIP"}, {"version", 3}}})}});
    const PriceGroup g = *db().find<PriceGroup>(qint64(1));
    EXPECT_EQ(g.name(), QStringLiteral("VIP"));
    EXPECT_TRUE(g.details().isEmpty());
    // Deleting the group removes it, and the key rises to the deletion's version 8.
    priceGroups({{"deleteds", Json::array({{{"id", 1}, {"version", 8}}})}});
    EXPECT_EQ(db().count<PriceGroup>(), 0);
    EXPECT_EQ(VersionDao::last(VersionKey::PRICE_GROUP), 8);
}

TEST_F(PricingDaoTest, RedemptionOptionsOfTheFirstValidProgramme)
{
    // Programme 1 ended before the test's day. Programme 2 is the first valid one, so only its
    // three options are returned; programme 3's option is not.
    loyalty({{"details",
              Json::array({{{"id", 1},
                            {"version", 1},
                            {"end", "2024-05-16T23:59:59"},
                            {"details", Json::array({{{"point", 1}, {"amount", 1}}})}},
                           {{"id", 2},
                            {"version", 2},
                            {"name", "Always"},
                            {"amount", 10000},
                            {"point", 1},
                            {"details",
                             Json::array({{{"point", 100}, {"amountType", "PERCENT"}, {"amount", 10}},
                                          {{"point", 12.9}, {"amount", 5000}},
                                          {{"point", 50}, {"amountType", "AMOUNT"}, {"amount", 5000}}})}},
                           {{"id", 3}, {"version", 3}, {"details", Json::array({{{"point", 7}, {"amount", 7}}})}}})}});
    const auto options = LoyaltyProgramDao::actives();
    ASSERT_EQ(options.size(), 3);
    EXPECT_EQ(options[0].point, 100);
    // A fractional point of 12.9 is truncated to 12, and a missing amountType stays an empty
    // string.
    EXPECT_EQ(options[1].point, 12); // truncated
    EXPECT_EQ(options[1].amountType, QString());
    EXPECT_EQ(options[0].quantity, 0);
    // spell shows PERCENT amounts with a percent sign and AMOUNT values with a dot as the
    // thousands separator, as in 5.000.
    EXPECT_EQ(options[0].spell(), QStringLiteral("100 pts. Discount 10%"));
    EXPECT_EQ(options[2].spell(), QStringLiteral("50 pts. Discount 5.000"));
    // The key is the highest version in the page, 3.
    EXPECT_EQ(VersionDao::last(VersionKey::LOYALTY_PROGRAM), 3);

    // With programmes 2 and 3 deleted, only the expired programme 1 remains, so there are no
    // options.
    loyalty({{"deleteds", Json::array({{{"id", 2}, {"version", 4}}, {{"id", 3}, {"version", 4}}})}});
    EXPECT_TRUE(LoyaltyProgramDao::actives().isEmpty());
}

TEST_F(PricingDaoTest, PaymentTypesByNameThenTheBuiltInOnes)
{
    const auto names = [](const QList<PaymentType>& types) {
        QStringList out;
        for (const PaymentType& t : types)
            out << t.name().value_or(QString());
        return out;
    };
    const QStringList wallets = {"GOPAY-OFFICIAL", "DANA-OFFICIAL", "SHOPEE PAY-OFFICIAL", "LINKAJA-OFFICIAL"};
    // With no payment types stored, all() returns only the four built-in wallet types.
    EXPECT_EQ(names(PaymentTypeDao::all()), wallets);

    const auto type = [](qint64 id, const char* name, double discount) {
        return Json{{"id", id},
                    {"name", name},
                    {"discount", discount},
                    {"inputable", false},
                    {"referenceNumberMandatory", false},
                    {"version", id}};
    };
    paymentTypes(
        {{"details", Json::array({type(20, "Tunai", 0), type(21, "Pengembalian", 2.5), type(22, "Debit", 0)})}});
    // Passing true returns only the stored types, ordered by name, without the built-in ones.
    EXPECT_EQ(names(PaymentTypeDao::all(true)), (QStringList{"Debit", "Pengembalian", "Tunai"}));

    // With the EDC configuration disabled, all() lists the stored types first, then the four
    // wallets.
    Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION,
                           QStringLiteral(R"({"enabled": false, "address": "127.0.0.1:9"})"));
    EXPECT_EQ(names(PaymentTypeDao::all()), QStringList({"Debit", "Pengembalian", "Tunai"}) + wallets);
    Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION,
                           QStringLiteral(R"({"enabled": true, "address": "127.0.0.1:9"})"));
    // Enabling that configuration appends one more built-in type at the end.
    EXPECT_EQ(names(PaymentTypeDao::all()).last(), QStringLiteral("ECR-BCA-OFFICIAL"));

    // findByName needs the exact name; the lower-case spelling finds nothing.
    EXPECT_EQ(PaymentTypeDao::findByName(QStringLiteral("Pengembalian"))->discountValue(), dec("2.5"));
    EXPECT_FALSE(PaymentTypeDao::findByName(QStringLiteral("pengembalian")));
}

} // namespace
