/*
 * Shapes of item and price-group pages. Item pages reuse the VersioningPage template with
 * VersioningItem rows and VersioningItemDeleted deletions, and the page reading comes from that
 * template. Price groups have their own response type with a hand-written read and a parse that
 * goes through it. Ids and versions default to 0 and booleans to false until parsed.
 */
#pragma once
#include "quorvel/api/endpoint/versioning/versioning_page.h"

namespace api {

class VersioningItemModifier {
public:
    qint64 id = 0;
    std::optional<QString> name;
    Number price;
    VersioningItemModifier& parse(const Json& json);
};

class VersioningItemModifierGroup {
public:
    qint64 id = 0;
    std::optional<QString> name;
    // Both bounds stay 0 when not parsed.
    qint64 minSelection = 0;
    qint64 maxSelection = 0;
    std::vector<VersioningItemModifier> modifiers;
    VersioningItemModifierGroup& parse(const Json& json);
};

class VersioningItemChannel {
public:
    std::optional<qint64> channelId;
    Number price;
    VersioningItemChannel& parse(const Json& json);
};

class VersioningItem {
public:
    qint64 id = 0;
    std::optional<qint64> categoryId;
    std::optional<QString> categoryName;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> code;
    Number price;
    std::optional<QString> uom;
    std::optional<QString> image; // Base64
    bool serialized = false;
    bool customPrice = false;
    bool forbidMinusStock = false;
    bool excludeTax = false;
    bool favorite = false;
    std::optional<QString> taxType;
    qint64 version = 0;
    std::vector<VersioningItemModifierGroup> modifierGroups;
    std::vector<VersioningItemChannel> channels;
    VersioningItem& parse(const Json& json);
};

// The class passes itself to VersioningDeletedRow, so the template can build and return this
// concrete type.
class VersioningItemDeleted : public VersioningDeletedRow<VersioningItemDeleted> {};

// The response names itself, its row type and its deletion type, which is how VersioningPage knows
// what to build for each list.
class VersioningItemResponse : public VersioningPage<VersioningItemResponse, VersioningItem, VersioningItemDeleted> {};

// Price groups: the changed rows stand under "priceGroups".
class VersioningPriceGroupData {
public:
    qint64 id = 0;
    std::optional<QString> referenceType; // "ITEM" or "CATEGORY"
    std::optional<qint64> referenceId;
    Number minimalQuantity;
    Number price;
    VersioningPriceGroupData& parse(const Json& json);
};

class VersioningPriceGroupDetail {
public:
    qint64 id = 0;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::vector<VersioningPriceGroupData> prices;
    VersioningPriceGroupDetail& parse(const Json& json);
};

class VersioningPriceGroup {
public:
    qint64 id = 0;
    std::optional<QString> name;
    qint64 version = 0;
    std::vector<VersioningPriceGroupDetail> details;
    VersioningPriceGroup& parse(const Json& json);
};

// Follows the same self-naming pattern as VersioningItemDeleted, but is used by the hand-written
// price-group response rather than VersioningPage.
class VersioningPriceGroupDeleted : public VersioningDeletedRow<VersioningPriceGroupDeleted> {};

class VersioningPriceGroupResponse {
public:
    std::vector<VersioningPriceGroup> priceGroups;
    std::vector<VersioningPriceGroupDeleted> deleteds;
    VersioningPriceGroupResponse& read(QByteArrayView body);
    // Dumps the Json to text and streams it through read, so both entry points fill the same two
    // lists the same way.
    VersioningPriceGroupResponse& parse(const Json& json) { return read(QByteArray::fromStdString(json.dump())); }
};

} // namespace api
