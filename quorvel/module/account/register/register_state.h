#pragma once

#include <QString>

#include <variant>

struct RegisterInitial {};
struct RegisterSubmitLoading {};
// The server lets an account be made for these.
struct RegisterSubmitSuccess {
    QString phoneNumber;
    QString emailAddress;
};
struct RegisterSubmitFinished {};

using RegisterState
    = std::variant<RegisterInitial, RegisterSubmitLoading, RegisterSubmitSuccess, RegisterSubmitFinished>;
