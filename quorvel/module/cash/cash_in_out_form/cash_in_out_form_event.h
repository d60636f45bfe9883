#pragma once
// What the cash in/out form asks of its controller.

#include "quorvel/realm/schemas_cash.h"

#include <variant>

// Stores the form's copy of the entry, replacing a stored entry with the same id.
struct CashInOutFormSave {
    CashInOut entry;
};

using CashInOutFormEvent = std::variant<CashInOutFormSave>;
