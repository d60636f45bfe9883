/*
 * Implements the sale screen's catalogue rules as plain functions. They build a Catalogue with its
 * search text and channel ids worked out in advance, filter it to tile positions, list its
 * distinct categories, choose the sales channel and size the tile grid. Catalogue::of must come
 * first, because filteredItems indexes searchText and channelIds in step with items.
 */
#include "quorvel/module/sale/sale/sale_catalogue.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/schemas.h"

#include <QSet>

#include <algorithm>

namespace sale {

namespace {

const QString kInstore = QStringLiteral("INSTORE");

api::ChannelItem channelOfSaleCatalogue(qint64 id, const std::optional<QString>& name)
{
    api::ChannelItem channel;
    channel.id = id;
    channel.name = name;
    return channel;
}

} // namespace

// The deposit item is appended before the search and channel vectors are built, so all three have
// the same length and index i means the same item in each. Channel entries without an id are left
// out of that item's list.
Catalogue Catalogue::of(std::vector<Item> items, bool withDeposit)
{
    Catalogue c;
    c.items = std::move(items);
    if (withDeposit)
        c.items.push_back(Item::depositTopUp());
    c.searchText.reserve(c.items.size());
    c.channelIds.reserve(c.items.size());
    for (const Item& item : c.items) {
        c.searchText.push_back((item.code().value_or(QString()) + item.name().value_or(QString())).toLower());
        std::vector<qint64> ids;
        for (const ItemChannel& ic : item.channels()) {
            if (ic.channelId())
                ids.push_back(*ic.channelId());
        }
        c.channelIds.push_back(std::move(ids));
    }
    return c;
}

std::vector<int> filteredItems(const Catalogue& catalogue, const QString& search, qint64 categoryId,
                               const api::ChannelItem& channel)
{
    const QString needle = search.toLower();
    // The channel's optional name is compared, so a channel with no name never counts as INSTORE.
    const bool everyChannel = channel.name == kInstore;
    std::vector<int> out;
    out.reserve(size_t(catalogue.size()));
    for (int i = 0; i < catalogue.size(); ++i) {
        const Item& item = catalogue.items[size_t(i)];
        if (!needle.isEmpty() && !catalogue.searchText[size_t(i)].contains(needle))
            continue;
        if (categoryId == kFavourites) {
            if (!item.favorite())
                continue;
        } else if (categoryId != kAllCategories && item.categoryId() != categoryId) {
            continue;
        }
        // Items of version 0 skip the channel check, and so does every item when the channel is
        // INSTORE; any other item must list the channel's id among its channels.
        if (!everyChannel && item.version() != 0) {
            const auto& ids = catalogue.channelIds[size_t(i)];
            if (std::find(ids.begin(), ids.end(), channel.id) == ids.end())
                continue;
        }
        out.push_back(i);
    }
    return out;
}

QList<Category> categories(const Catalogue& catalogue)
{
    QList<Category> out;
    QSet<qint64> seen;
    for (const Item& item : catalogue.items) {
        if (!item.categoryId() || seen.contains(*item.categoryId()))
            continue;
        seen.insert(*item.categoryId());
        out.append(Category{*item.categoryId(), Formats::spell(item.categoryName().value_or(QString()))});
    }
    return out;
}

// Preference order, for example: an outlet whose channels are {3 WEBORDER, 5 INSTORE} and whose
// default id is 9 gets 5 INSTORE, since no channel has id 9. The made-up id 1 INSTORE is used only
// when there is no order channel and either no outlet or an outlet without channels.
api::ChannelItem determineChannel(const Order* order, const api::OutletItem* outlet)
{
    if (order && order->channel())
        return channelOfSaleCatalogue(order->channel()->id(), order->channel()->name());
    if (outlet) {
        const auto& channels = outlet->channels;
        const auto byDefault = std::find_if(channels.begin(), channels.end(), [&](const api::ChannelItem& c) {
            return outlet->defaultChannelId && c.id == *outlet->defaultChannelId;
        });
        if (byDefault != channels.end())
            return *byDefault;
        const auto instore = std::find_if(channels.begin(), channels.end(),
                                          [](const api::ChannelItem& c) { return c.name == kInstore; });
        if (instore != channels.end())
            return *instore;
        if (!channels.empty())
            return channels.front();
    }
    return channelOfSaleCatalogue(1, kInstore);
}

// Wide at 1000 pixels: n = 4, tile width (1000 - 40) / 4 = 240, image 200, tile 300, columns 1000
// / 250 = 4. Narrow at 400: tile width (400 - 20) / 2 = 190, image 190, tile 290, columns 400 /
// 200 = 2. Every value is kept at least 1, even when the width is too small for a tile.
TileGeometry tileGeometry(int width, bool narrow)
{
    TileGeometry g;
    if (narrow) {
        g.tileWidth = qMax(1, (width - 20) / 2);
    } else {
        const int n = qMax(1, width / 240);
        g.tileWidth = qMax(1, (width - n * kTileSpacing) / n);
    }
    g.imageHeight = qMin(g.tileWidth, 200);
    g.tileHeight = g.imageHeight + 100;
    g.columns = qMax(1, width / (g.tileWidth + kTileSpacing));
    return g;
}

} // namespace sale
