#pragma once
#include "quorvel/api/endpoint/versioning/versioning_page.h"

namespace api {

class VersioningPromotionBuyGet {
public:
    qint64 id = 0;
    Number sourceQuantity;
    std::optional<qint64> sourceItemId;
    std::optional<qint64> sourceCategoryId;
    Number destinationQuantity;
    std::optional<qint64> destinationItemId;
    std::optional<qint64> destinationCategoryId;
    bool notMultiple = false;
    VersioningPromotionBuyGet& parse(const Json& json);
};

class VersioningPromotionDiscountQuantity {
public:
    qint64 id = 0;
    std::optional<qint64> itemId;
    std::optional<qint64> categoryId;
    Number quantity;
    std::optional<QString> type;
    Number value;
    bool appliedOnTotal = false;
    Number maximumDiscount;
    VersioningPromotionDiscountQuantity& parse(const Json& json);
};

class VersioningPromotionDiscountAmount {
public:
    qint64 id = 0;
    Number amount;
    std::optional<QString> type;
    Number value;
    Number maximumDiscount;
    VersioningPromotionDiscountAmount& parse(const Json& json);
};

class VersioningPromotionDiscountTransactionQuantity {
public:
    qint64 id = 0;
    std::optional<qint64> itemId;
    std::optional<qint64> categoryId;
    Number quantity;
    std::optional<QString> type;
    Number value;
    Number maximumDiscount;
    VersioningPromotionDiscountTransactionQuantity& parse(const Json& json);
};

class VersioningPromotion {
public:
    qint64 id = 0;
    std::optional<QString> type;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool memberOnly = false;
    Number minimumAmount;
    qint64 version = 0;
    std::vector<qint64> days;       // 1 = Sunday … 7 = Saturday; empty: every day
    std::vector<qint64> channelIds; // empty: every channel
    std::optional<VersioningPromotionBuyGet> buyGet;
    std::optional<VersioningPromotionDiscountQuantity> discountQuantity;
    std::optional<VersioningPromotionDiscountAmount> discountAmount;
    std::optional<VersioningPromotionDiscountTransactionQuantity> discountTransactionQuantity;
    VersioningPromotion& parse(const Json& json);
};

class VersioningPromotionDeleted : public VersioningDeletedRow<VersioningPromotionDeleted> {};
class VersioningPromotionResponse
    : public VersioningPage<VersioningPromotionResponse, VersioningPromotion, VersioningPromotionDeleted> {};

class VersioningLoyaltyProgramDetail {
public:
    Number point;
    std::optional<QString> amountType; // "PERCENT" or a fixed amount
    Number amount;
    VersioningLoyaltyProgramDetail& parse(const Json& json);
};

class VersioningLoyaltyProgram {
public:
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    Number amount;
    Number point;
    Number initialPoint;
    qint64 version = 0;
    std::vector<VersioningLoyaltyProgramDetail> details;
    VersioningLoyaltyProgram& parse(const Json& json);
};

class VersioningLoyaltyProgramDeleted : public VersioningDeletedRow<VersioningLoyaltyProgramDeleted> {};
class VersioningLoyaltyProgramResponse
    : public VersioningPage<VersioningLoyaltyProgramResponse, VersioningLoyaltyProgram,
                            VersioningLoyaltyProgramDeleted> {};

} // namespace api
