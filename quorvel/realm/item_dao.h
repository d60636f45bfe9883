#pragma once
// The outlet's catalogue items. Every item that leaves this class is a detached deep copy.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_item.h"

#include "quorvel/api/endpoint/versioning/versioning_item.h"

#include <QList>
#include <QString>

#include <optional>

// One item category as the printer and display forms offer it.
struct Category {
    qint64 id = 0;
    QString name; // empty when the items carry none
    bool operator==(const Category&) const = default;
};

class ItemDao {
public:
    // Stores a downloaded item page under the versioned-upsert rule: changed items first
    // (modifier groups and channel prices rebuilt), then deleted ones. One write transaction
    // (joining an open one); an entry that cannot be stored (an image that is not Base64) stores
    // nothing of the page and leaves the version as it was.
    static void insertOrUpdate(VersionKey key, const api::VersioningItemResponse& page, qint64 serverLatestVersion = 0);

    static std::optional<Item> find(qint64 id);
    // The first item whose code is exactly the text (case and spaces count). The text is only
    // ever a bound query argument.
    static std::optional<Item> findByCode(const QString& code);
    static Item unmanaged(const Item& item);
    static std::optional<Item> unmanaged(const std::optional<Item>& item);
    // Every item, by name.
    static QList<Item> all();
    // One entry per distinct category id, in the name order of each category's first item.
    // Items without a category id are left out.
    static QList<Category> categories();
    // The item's name; empty when there is no such item or it has none.
    static QString name(qint64 id);
    // The category name an item of that category carries; empty when none does.
    static QString categoryName(qint64 categoryId);
};
