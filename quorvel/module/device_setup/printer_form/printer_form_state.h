#pragma once
// What the printer-form controller tells its screen. Each state names the printer (object id in
// hexadecimal) it belongs to, so that only the form that saves it reacts.

#include <QString>

#include <variant>

struct PrinterFormInitial {};
struct PrinterFormSaveLoading {
    QString printerId;
};
struct PrinterFormSaveSuccess {
    QString printerId;
};
// Always last, after a success or a failure.
struct PrinterFormSaveFinished {
    QString printerId;
};

using PrinterFormState
    = std::variant<PrinterFormInitial, PrinterFormSaveLoading, PrinterFormSaveSuccess, PrinterFormSaveFinished>;
