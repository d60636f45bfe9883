/*
 * Parses item and price-group pages. Items nest modifier groups, which nest modifiers, and items
 * also hold per-channel prices. Price groups nest dated details, which nest price rows. Every row
 * type with an id reads it through requiredInt. VersioningPriceGroupResponse::read streams the
 * body as an object and fills its two vectors from the "priceGroups" and "deleteds" members.
 */
#include "quorvel/api/endpoint/versioning/versioning_item.h"

namespace api {

VersioningItemModifier& VersioningItemModifier::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    price = json::number(j, "price");
    return *this;
}

VersioningItemModifierGroup& VersioningItemModifierGroup::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    // The selection bounds are read with wholeNumber rather than the integer readers used for ids,
    // and both default to 0 in the header.
    minSelection = json::wholeNumber(j, "minSelection");
    maxSelection = json::wholeNumber(j, "maxSelection");
    modifiers = json::list<VersioningItemModifier>(j, "modifiers");
    return *this;
}

VersioningItemChannel& VersioningItemChannel::parse(const Json& j)
{
    // The channel id may be absent, in which case the row still carries its price.
    channelId = json::optionalInt(j, "channelId");
    price = json::number(j, "price");
    return *this;
}

VersioningItem& VersioningItem::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    categoryId = json::optionalInt(j, "categoryId");
    categoryName = json::text(j, "categoryName");
    name = json::text(j, "name");
    description = json::text(j, "description");
    code = json::text(j, "code");
    price = json::number(j, "price");
    uom = json::text(j, "uom");
    image = json::text(j, "image");
    // The five booleans go through json::flag, the same reader the sign-in answer uses for
    // rounding.
    serialized = json::flag(j, "serialized");
    customPrice = json::flag(j, "customPrice");
    forbidMinusStock = json::flag(j, "forbidMinusStock");
    excludeTax = json::flag(j, "excludeTax");
    favorite = json::flag(j, "favorite");
    taxType = json::text(j, "taxType");
    version = json::requiredInt(j, "version");
    modifierGroups = json::list<VersioningItemModifierGroup>(j, "modifierGroups");
    channels = json::list<VersioningItemChannel>(j, "channels");
    return *this;
}

VersioningPriceGroupData& VersioningPriceGroupData::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    referenceType = json::text(j, "referenceType");
    // referenceId is optional and read apart from referenceType; nothing here checks that the two
    // agree.
    referenceId = json::optionalInt(j, "referenceId");
    minimalQuantity = json::number(j, "minimalQuantity");
    price = json::number(j, "price");
    return *this;
}

VersioningPriceGroupDetail& VersioningPriceGroupDetail::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    start = json::dateTime(j, "start");
    end = json::dateTime(j, "end");
    prices = json::list<VersioningPriceGroupData>(j, "prices");
    return *this;
}

VersioningPriceGroup& VersioningPriceGroup::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    version = json::requiredInt(j, "version");
    details = json::list<VersioningPriceGroupDetail>(j, "details");
    return *this;
}

VersioningPriceGroupResponse& VersioningPriceGroupResponse::read(QByteArrayView body)
{
    // Each streamedList pairs a member name with the vector it fills, so both lists come from a
    // single pass over the body.
    json::streamObject(body, "page",
                       {json::streamedList("priceGroups", priceGroups), json::streamedList("deleteds", deleteds)});
    return *this;
}

} // namespace api
