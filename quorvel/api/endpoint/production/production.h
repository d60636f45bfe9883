#pragma once
// Production documents (kitting an item from its components, or unkitting it), server only.

#include "quorvel/api/endpoint/json_reader.h"

namespace api {

class ProductionDetail {
public:
    QString id = QStringLiteral("null");
    std::optional<QString> name;
    std::optional<Number> quantity;
    Number stock; // filled by the production form, never sent
    std::optional<QString> uom;
    std::optional<QStringList> serialNumbers;

    ProductionDetail& parse(const Json& json);
    // negate: send the quantity with its sign flipped (an absent quantity then counts as 0).
    Json toJson(bool negate) const;
};

class Production {
public:
    std::optional<QDateTime> date;
    std::optional<QString> number;
    std::optional<QString> note;
    std::optional<bool> unkitting;
    // The first detail is the produced item, the others its components.
    std::vector<ProductionDetail> productionViewResponseDetails;

    Production& parse(const Json& json);
    // Kitting sends the product positive and the components negative; unkitting the reverse.
    // Fails with PayloadError when the date or unkitting is not set.
    Json toJson() const;
};

class ProductionProcessItem {
public:
    QString id = QStringLiteral("null");
    std::optional<QString> name;
    std::optional<QString> uom;
    Number quantity;
    Number stock;
    bool serialized = false;
    ProductionProcessItem& parse(const Json& json);
};

class ProductionProcessResponse {
public:
    std::vector<ProductionProcessItem> productionProcessResponseDetails;
    ProductionProcessResponse& parse(const Json& json);
};

// An item that can be produced.
class ProductionItem {
public:
    QString id = QStringLiteral("null");
    std::optional<QString> name;
    std::optional<QString> uom;
    Number stock;
    bool serialized = false;
    ProductionItem& parse(const Json& json);
    // The "productionItemResponseDetails" member of the producible-items answer.
    static std::vector<ProductionItem> parseDetails(const Json& json);
};

class ProductionListItem {
public:
    QString id = QStringLiteral("null");
    std::optional<QDateTime> date;
    std::optional<QString> number;
    std::optional<QString> note;
    std::optional<QString> description;
    ProductionListItem& parse(const Json& json);
};

class ProductionListResponse {
public:
    std::vector<ProductionListItem> productionListResponseDetails;
    ProductionListResponse& parse(const Json& json);
};

} // namespace api
