#pragma once
// Stock opname (stock count) documents, kept on the server only.

#include "quorvel/api/endpoint/json_reader.h"

namespace api {

class StockOpnameDetail {
public:
    QString itemId = QStringLiteral("null");
    std::optional<QString> name;
    Number quantityExpected;
    Number quantityActual;
    std::optional<QString> uom;
    std::optional<QStringList> serialNumbers;

    StockOpnameDetail& parse(const Json& json);
    Json toJson() const;
};

class StockOpname {
public:
    std::optional<QDateTime> date;
    std::optional<QString> number;
    std::optional<QString> note;
    std::optional<QString> status;
    std::vector<StockOpnameDetail> details;

    StockOpname& parse(const Json& json);
    // Fails with PayloadError when the date is not set.
    Json toJson() const;
};

// An item that can be counted.
class StockOpnameItem {
public:
    QString id = QStringLiteral("null");
    std::optional<QString> name;
    std::optional<QString> uom;
    Number stock;
    bool serialized = false;

    StockOpnameItem& parse(const Json& json);
    // The "details" member of the item-list answer.
    static std::vector<StockOpnameItem> parseDetails(const Json& json);
};

class StockOpnameListItem {
public:
    QString id = QStringLiteral("null");
    std::optional<QDateTime> date;
    std::optional<QString> number;
    std::optional<QString> note;
    std::optional<QString> status;

    StockOpnameListItem& parse(const Json& json);
};

class StockOpnameListResponse {
public:
    std::vector<StockOpnameListItem> details;
    StockOpnameListResponse& parse(const Json& json);
};

} // namespace api
