#pragma once
// What the sale screen shows of the catalogue, as plain functions of the loaded items, the
// filter and the outlet: which tiles, which category chips, which sales channel, and how the
// tiles are laid out. No widget and no database here, so each is checked as a table.

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/schemas_item.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class Order;

namespace sale {

// Category filter ids besides a real category's.
constexpr qint64 kAllCategories = 0;
constexpr qint64 kFavourites = -1;

// The loaded catalogue: every item by name, plus the deposit top-up item at the end when the
// outlet takes deposits, with what the filter reads of each kept in step, worked out once per
// load so that a keystroke only compares.
struct Catalogue {
    std::vector<Item> items;
    std::vector<QString> searchText; // code followed by name, lower-cased
    std::vector<std::vector<qint64>> channelIds;

    static Catalogue of(std::vector<Item> items, bool withDeposit);
    int size() const { return int(items.size()); }
};

// The positions (into catalogue.items) of the items that pass, in order: the search text
// inside code+name (case-insensitive; empty matches all), then the category (0 all, -1
// favourites, else that id), then the channel ("INSTORE" passes all; otherwise the item needs a
// price for the channel, or version 0).
std::vector<int> filteredItems(const Catalogue& catalogue, const QString& search, qint64 categoryId,
                               const api::ChannelItem& channel);

// One category per distinct category id, from its first item in catalogue order, named after
// that item's category name (empty when it has none). Items without a category id add none.
QList<Category> categories(const Catalogue& catalogue);

// The sales channel of the screen: the open order's, else the outlet's default, else its
// "INSTORE", else its first, else id 1 "INSTORE".
api::ChannelItem determineChannel(const Order* order, const api::OutletItem* outlet);

// The tile grid for a width: tile width and height, columns.
struct TileGeometry {
    int tileWidth = 0;
    int tileHeight = 0;
    int imageHeight = 0;
    int columns = 1;
    bool operator==(const TileGeometry&) const = default;
};
constexpr int kTileSpacing = 10;
constexpr int kGridMargin = 15;
// Narrow: two tiles; wide: one per 240 pixels (at least one, however narrow). The image area
// is the tile width but at most 200 high, and the text below it 100.
TileGeometry tileGeometry(int width, bool narrow);

} // namespace sale
