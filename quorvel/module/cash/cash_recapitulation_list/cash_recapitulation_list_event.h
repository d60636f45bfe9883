#pragma once
// What the cash-recapitulation list asks of its controller.

#include <variant>

// Downloads the closed shifts stored on the server since the stored version.
struct CashRecapitulationListLoad {};
// Asks the server for the figures of the open shift.
struct CashRecapitulationListDetail {};

using CashRecapitulationListEvent = std::variant<CashRecapitulationListLoad, CashRecapitulationListDetail>;
