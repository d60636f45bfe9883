// What the sale screen shows of a catalogue: the filter by search, category and channel, the
// category chips, the channel the screen starts with, the tile grid for a width, and which add
// buttons are enabled and which cart line a scanned unit joins.
#include "quorvel/module/sale/sale/sale_catalogue.h"
#include "quorvel/module/sale/sale/sale_quick_add.h"

#include "quorvel/realm/schemas.h"

#include <gtest/gtest.h>

namespace sale {
void PrintTo(const TileGeometry& g, std::ostream* os)
{
    *os << "{" << g.tileWidth << ", " << g.tileHeight << ", " << g.imageHeight << ", " << g.columns << "}";
}
} // namespace sale

namespace {

using objectdb::Decimal128;

Item item(qint64 id, const char* name, std::optional<qint64> category, const char* categoryName, const char* code = "",
          bool favorite = false, QList<qint64> channelIds = {}, qint64 version = 3)
{
    QList<ItemChannel> channels;
    for (qint64 c : channelIds)
        channels.append(ItemChannel(Decimal128("12000"), {.channelId = c}));
    return Item(id, Decimal128("10000"), version, false, false, false, false, favorite,
                {.categoryId = category,
                 .name = QString::fromUtf8(name),
                 .categoryName = categoryName ? std::optional<QString>(QString::fromUtf8(categoryName)) : std::nullopt,
                 .code = QString::fromUtf8(code),
                 .channels = channels});
}

api::ChannelItem catalogueChannel(qint64 id, const char* name)
{
    api::ChannelItem c;
    c.id = id;
    c.name = QString::fromUtf8(name);
    return c;
}

// Items in name order, as the catalogue load reads them.
sale::Catalogue demo(bool withDeposit)
{
    return sale::Catalogue::of(
        {item(11, "Americano", 2, "Kopi", "KP-01", true, {7}), item(12, "Es Teh", 3, "Teh", "TH-01", false, {}),
         item(13, "Kopi Susu", 2, "Kopi", "KP-02", false, {7}), item(14, "Roti Bakar", 4, nullptr, "RT-9", true, {}),
         item(15, "Air Mineral", std::nullopt, nullptr, "AQ", false, {})},
        withDeposit);
}

QStringList names(const sale::Catalogue& c, const std::vector<int>& shown)
{
    QStringList out;
    for (int i : shown)
        out << c.items[size_t(i)].name().value_or(QString());
    return out;
}

Order bareOrder()
{
    const Decimal128 z = Decimal128::zero();
    return Order(objectdb::ObjectId(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
}

TEST(SaleCatalogue, FilterBySearchCategoryAndChannel)
{
    const sale::Catalogue c = demo(true);
    const api::ChannelItem instore = catalogueChannel(1, "INSTORE");
    struct Case {
        const char* what;
        QString search;
        qint64 category;
        api::ChannelItem channel;
        QStringList expected;
    } cases[] = {
        {"everything", "", 0, instore, {"Americano", "Es Teh", "Kopi Susu", "Roti Bakar", "Air Mineral", "DEPOSIT"}},
        {"name, any case", "KOPI", 0, instore, {"Kopi Susu"}},
        {"code only", "kp-0", 0, instore, {"Americano", "Kopi Susu"}},
        {"code runs into name", "rt-9roti", 0, instore, {"Roti Bakar"}},
        {"category", "", 2, instore, {"Americano", "Kopi Susu"}},
        {"deposit's own category", "", 1, instore, {"DEPOSIT"}},
        {"favourites", "", sale::kFavourites, instore, {"Americano", "Roti Bakar"}},
        {"favourites and search", "roti", sale::kFavourites, instore, {"Roti Bakar"}},
        {"nothing matches", "zzz", 0, instore, {}},
        {"channel keeps priced items and the deposit",
         "",
         0,
         catalogueChannel(7, "GOFOOD"),
         {"Americano", "Kopi Susu", "DEPOSIT"}},
        {"channel without prices", "", 0, catalogueChannel(9, "GRABFOOD"), {"DEPOSIT"}},
        {"channel and category", "", 2, catalogueChannel(7, "GOFOOD"), {"Americano", "Kopi Susu"}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(names(c, sale::filteredItems(c, k.search, k.category, k.channel)), k.expected) << k.what;
}

TEST(SaleCatalogue, TheDepositItemComesOnlyWithDeposits)
{
    EXPECT_EQ(demo(false).size(), 5);
    const sale::Catalogue with = demo(true);
    ASSERT_EQ(with.size(), 6);
    const Item& deposit = with.items.back();
    EXPECT_EQ(deposit.id(), 1);
    EXPECT_EQ(deposit.version(), 0);
    EXPECT_EQ(deposit.categoryName(), QStringLiteral("CUSTOM"));
}

TEST(SaleCatalogue, CategoriesInTheOrderOfTheirFirstItem)
{
    struct Case {
        const char* what;
        sale::Catalogue catalogue;
        QList<Category> expected;
    } cases[] = {
        {"no deposits", demo(false), {{2, "Kopi"}, {3, "Teh"}, {4, ""}}},
        {"deposit chip last", demo(true), {{2, "Kopi"}, {3, "Teh"}, {4, ""}, {1, "CUSTOM"}}},
        {"a real category 1 keeps its name",
         sale::Catalogue::of({item(20, "Bakso", 1, "Makanan"), item(21, "Soto", 5, "Kuah")}, true),
         {{1, "Makanan"}, {5, "Kuah"}}},
        {"empty catalogue", sale::Catalogue::of({}, false), {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(sale::categories(k.catalogue), k.expected) << k.what;
}

TEST(SaleCatalogue, ChannelDetermination)
{
    api::OutletItem outlet;
    outlet.channels = {catalogueChannel(4, "GOFOOD"), catalogueChannel(5, "INSTORE"), catalogueChannel(6, "WEBORDER")};
    Order resumed = bareOrder();
    resumed.setChannel(OrderChannel(6, QStringLiteral("WEBORDER")));
    const Order plain = bareOrder();

    struct Case {
        const char* what;
        const Order* order;
        std::optional<qint64> defaultChannel;
        std::vector<api::ChannelItem> channels;
        qint64 id;
        QString name;
    } cases[] = {
        {"the open order's channel", &resumed, 4, outlet.channels, 6, "WEBORDER"},
        {"an order without channel: the default", &plain, 4, outlet.channels, 4, "GOFOOD"},
        {"the outlet's default", nullptr, 6, outlet.channels, 6, "WEBORDER"},
        {"a default matching nothing: INSTORE", nullptr, 99, outlet.channels, 5, "INSTORE"},
        {"no INSTORE: the first",
         nullptr,
         99,
         {catalogueChannel(4, "GOFOOD"), catalogueChannel(6, "WEBORDER")},
         4,
         "GOFOOD"},
        {"no channels at all", nullptr, 99, {}, 1, "INSTORE"},
    };
    for (const Case& k : cases) {
        api::OutletItem o;
        o.defaultChannelId = k.defaultChannel;
        o.channels = k.channels;
        const api::ChannelItem c = sale::determineChannel(k.order, &o);
        EXPECT_EQ(c.id, k.id) << k.what;
        EXPECT_EQ(c.name, k.name) << k.what;
    }
    EXPECT_EQ(sale::determineChannel(nullptr, nullptr).name, QStringLiteral("INSTORE"));
}

TEST(SaleCatalogue, TileGeometry)
{
    struct Case {
        int width;
        bool narrow;
        sale::TileGeometry expected; // tile width, tile height, image height, columns
    } cases[] = {
        {370, true, {175, 275, 175, 2}},   // a phone: two tiles
        {600, false, {290, 300, 200, 2}},  // the image stops at 200
        {960, false, {230, 300, 200, 4}},  // one column per 240
        {1000, false, {240, 300, 200, 4}}, //
        {200, false, {190, 290, 190, 1}},  // narrower than one column: still one
        {240, false, {230, 300, 200, 1}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(sale::tileGeometry(k.width, k.narrow), k.expected) << k.width << (k.narrow ? " narrow" : " wide");
}

TEST(SaleQuickAdd, AddButtonsFollowTheCartsDepositLine)
{
    const Item coffee = item(11, "Americano", 2, "Kopi");
    const Item deposit = Item::depositTopUp();
    Order empty = bareOrder();
    Order withDeposit = bareOrder();
    const Decimal128 z = Decimal128::zero();
    OrderDetail depositLine(false, Decimal128("1"), z, z, z, z, false, QString());
    depositLine.setItem(OrderDetailItem(1, QStringLiteral("DEPOSIT"), 1, QStringLiteral("CUSTOM")));
    withDeposit.details().append(depositLine);

    EXPECT_TRUE(sale::addEnabled(coffee, nullptr));
    EXPECT_TRUE(sale::addEnabled(coffee, &empty));
    EXPECT_FALSE(sale::addEnabled(coffee, &withDeposit));
    EXPECT_FALSE(sale::addEnabled(deposit, nullptr));      // no order
    EXPECT_FALSE(sale::addEnabled(deposit, &empty));       // no customer
    EXPECT_FALSE(sale::addEnabled(deposit, &withDeposit)); // a line already
}

} // namespace

#include "quorvel/module/sale/sale/sale_page.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// Tile pictures: decoded away from the UI thread, scaled down, kept; bytes that are no picture
// are tried once and then left to the initials.
TEST(SaleTileImages, DecodedOnceOffTheUiThreadAndKept)
{
    QImage big(1200, 800, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    big.save(&buffer, "PNG");

    sale::TileImages images;
    QList<qint64> decoded;
    QObject::connect(&images, &sale::TileImages::decoded, [&](qint64 id) { decoded << id; });
    const auto settle = [&](int count) {
        QDeadlineTimer deadline(5000);
        while (decoded.size() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    EXPECT_FALSE(images.image(7, png)); // not yet: the tile shows its initials meanwhile
    EXPECT_FALSE(images.image(7, png)); // asked again while decoding: still one decode
    settle(1);
    ASSERT_EQ(decoded, QList<qint64>{7});
    const std::optional<QImage> shown = images.image(7, png);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), QSize(600, 400)); // scaled to cover 400 x 400

    EXPECT_FALSE(images.image(8, QByteArray("not a picture")));
    EXPECT_FALSE(images.image(9, QByteArray()));
    QDeadlineTimer wait(300);
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(decoded, QList<qint64>{7});
    EXPECT_FALSE(images.image(8, QByteArray("not a picture")));
}

} // namespace
