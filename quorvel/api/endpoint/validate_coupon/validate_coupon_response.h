#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

class ValidateCouponResponse {
public:
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> code;
    std::optional<QString> amountType; // "PERCENT" or a fixed amount
    Number amount;
    Number minimumAmount;
    Number maximumDiscount;

    ValidateCouponResponse& parse(const Json& json);
    // "<discount word> <amount>" with "%" for a percentage; the amount as "#,###.##" in the
    // Indonesian locale (15.000, 2,5). discountWord is the translation of "discount".
    QString spell(const QString& discountWord) const;
};

// NumberExtension.currency: thousands grouped by ".", at most two decimals after ",".
QString currencyText(double value);

} // namespace api
