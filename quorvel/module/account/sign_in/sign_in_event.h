#pragma once
// What the sign-in screen asks of its controller.

#include <QString>

#include <variant>

// The e-mail and password exactly as typed (not trimmed).
struct SignInSubmit {
    QString email;
    QString password;
};

using SignInEvent = std::variant<SignInSubmit>;
