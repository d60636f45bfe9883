#pragma once
// What the shift-closing screen asks of its controller.

#include "platform/objectdb/values.h"
#include "quorvel/api/endpoint/cash_recapitulation/cash_recapitulation_payloads.h"

#include <QList>

#include <variant>

// Sends the closing of the open shift. entryIds: the stored cash in/out entries the request
// carries, deleted once the server has recorded the closing.
struct CashRecapitulationAddSave {
    api::AddCashRecapitulationRequest request;
    QList<objectdb::ObjectId> entryIds;
};

using CashRecapitulationAddEvent = std::variant<CashRecapitulationAddSave>;
