#pragma once
// What the outlet choice asks of its controller.

#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

#include <QString>

#include <variant>

// Loads the outlets of the account with this e-mail.
struct SelectOutletLoad {
    QString email;
};
// Tells the server which outlet this installation works for.
struct SelectOutletSave {
    qint64 outletId = 0;
    api::SignInResponse signInResponse;
};

using SelectOutletEvent = std::variant<SelectOutletLoad, SelectOutletSave>;
