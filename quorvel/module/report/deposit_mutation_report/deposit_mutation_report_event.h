#pragma once
// What the deposit-mutation report asks of its controller.

#include <QDate>
#include <QString>

#include <optional>
#include <variant>

// Loads the report of begin..until (whole days), for one member customer (server id) and one
// kind of movement (a DepositMutationType name) when set.
struct DepositMutationReportLoad {
    QDate begin;
    QDate until;
    std::optional<qint64> customerId;
    std::optional<QString> type;
};

using DepositMutationReportEvent = std::variant<DepositMutationReportLoad>;
