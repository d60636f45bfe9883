#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api::deposit_mutation_report {

// One row of the deposit-mutation report (not the catalogue item).
class Item {
public:
    std::optional<QString> number;
    std::optional<QString> type; // a DepositMutationType name
    std::optional<QString> outlet;
    std::optional<QString> customer;
    Number beginning;
    Number mutation;
    Number ending;
    std::optional<QString> note;
    std::optional<QDateTime> date;

    Item& parse(const Json& json);
    // Every element of the report answer (a JSON list).
    static std::vector<Item> parseList(const Json& json);
};

} // namespace api::deposit_mutation_report
