#pragma once
// What the printer form asks of its controller.

#include "quorvel/realm/schemas_device.h"

#include <variant>

// Stores the form's copy of the printer, adding it or replacing the stored one with its id.
struct PrinterFormSave {
    Printer printer;
};

using PrinterFormEvent = std::variant<PrinterFormSave>;
