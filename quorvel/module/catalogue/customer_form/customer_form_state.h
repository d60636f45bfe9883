#pragma once
// What the customer-form controller tells its screen.

#include <QString>

#include <variant>

struct CustomerFormInitial {};
// A member's figures; serverId names the member they belong to.
struct CustomerFormCheckPointSuccess {
    qint64 serverId = 0;
    double point = 0;
    double deposit = 0;
};
// customerId: the object id (hexadecimal) of the customer being saved, so that only the form
// that saves it reacts.
struct CustomerFormSaveLoading {
    QString customerId;
};
struct CustomerFormSaveSuccess {
    QString customerId;
};
struct CustomerFormSaveFinished {
    QString customerId;
};

using CustomerFormState = std::variant<CustomerFormInitial, CustomerFormCheckPointSuccess, CustomerFormSaveLoading,
                                       CustomerFormSaveSuccess, CustomerFormSaveFinished>;
