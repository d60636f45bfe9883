#include "quorvel/api/endpoint/versioning/versioning_promotion.h"

namespace api {

VersioningPromotionBuyGet& VersioningPromotionBuyGet::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    sourceQuantity = json::number(j, "sourceQuantity");
    sourceItemId = json::optionalInt(j, "sourceItemId");
    sourceCategoryId = json::optionalInt(j, "sourceCategoryId");
    destinationQuantity = json::number(j, "destinationQuantity");
    destinationItemId = json::optionalInt(j, "destinationItemId");
    destinationCategoryId = json::optionalInt(j, "destinationCategoryId");
    notMultiple = json::flag(j, "notMultiple");
    return *this;
}

VersioningPromotionDiscountQuantity& VersioningPromotionDiscountQuantity::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    itemId = json::optionalInt(j, "itemId");
    categoryId = json::optionalInt(j, "categoryId");
    quantity = json::number(j, "quantity");
    type = json::text(j, "type");
    value = json::number(j, "value");
    appliedOnTotal = json::flag(j, "appliedOnTotal");
    maximumDiscount = json::number(j, "maximumDiscount");
    return *this;
}

VersioningPromotionDiscountAmount& VersioningPromotionDiscountAmount::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    amount = json::number(j, "amount");
    type = json::text(j, "type");
    value = json::number(j, "value");
    maximumDiscount = json::number(j, "maximumDiscount");
    return *this;
}

VersioningPromotionDiscountTransactionQuantity& VersioningPromotionDiscountTransactionQuantity::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    itemId = json::optionalInt(j, "itemId");
    categoryId = json::optionalInt(j, "categoryId");
    quantity = json::number(j, "quantity");
    type = json::text(j, "type");
    value = json::number(j, "value");
    maximumDiscount = json::number(j, "maximumDiscount");
    return *this;
}

VersioningPromotion& VersioningPromotion::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    type = json::text(j, "type");
    start = json::dateTime(j, "start");
    end = json::dateTime(j, "end");
    memberOnly = json::flag(j, "memberOnly");
    minimumAmount = json::number(j, "minimumAmount");
    version = json::requiredInt(j, "version");
    days = json::intList(j, "days");
    channelIds = json::intList(j, "channelIds");
    buyGet = json::object<VersioningPromotionBuyGet>(j, "buyGet");
    discountQuantity = json::object<VersioningPromotionDiscountQuantity>(j, "discountQuantity");
    discountAmount = json::object<VersioningPromotionDiscountAmount>(j, "discountAmount");
    discountTransactionQuantity
        = json::object<VersioningPromotionDiscountTransactionQuantity>(j, "discountTransactionQuantity");
    return *this;
}

VersioningLoyaltyProgramDetail& VersioningLoyaltyProgramDetail::parse(const Json& j)
{
    point = json::number(j, "point");
    amountType = json::text(j, "amountType");
    amount = json::number(j, "amount");
    return *this;
}

VersioningLoyaltyProgram& VersioningLoyaltyProgram::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    description = json::text(j, "description");
    start = json::dateTime(j, "start");
    end = json::dateTime(j, "end");
    amount = json::number(j, "amount");
    point = json::number(j, "point");
    initialPoint = json::number(j, "initialPoint");
    version = json::requiredInt(j, "version");
    details = json::list<VersioningLoyaltyProgramDetail>(j, "details");
    return *this;
}

} // namespace api
