#pragma once
// What the customer form asks of its controller.

#include "quorvel/realm/schemas_master.h"

#include <variant>

// Asks the server for a member's loyalty points and deposit balance.
struct CustomerFormCheckPoint {
    qint64 serverId = 0;
};
// Stores the form's copy of the customer and queues its upload.
struct CustomerFormSave {
    Customer customer;
};

using CustomerFormEvent = std::variant<CustomerFormCheckPoint, CustomerFormSave>;
