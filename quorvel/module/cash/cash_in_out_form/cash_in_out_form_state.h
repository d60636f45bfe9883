#pragma once
// What the cash in/out form controller tells its screen. entryId: the object id (hexadecimal)
// of the entry being saved, so that only the form that saves it reacts.

#include <QString>

#include <variant>

struct CashInOutFormInitial {};
struct CashInOutFormSaveLoading {
    QString entryId;
};
struct CashInOutFormSaveSuccess {
    QString entryId;
};
struct CashInOutFormSaveFinished {
    QString entryId;
};

using CashInOutFormState
    = std::variant<CashInOutFormInitial, CashInOutFormSaveLoading, CashInOutFormSaveSuccess, CashInOutFormSaveFinished>;
