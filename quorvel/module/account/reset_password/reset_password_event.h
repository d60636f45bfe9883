/*
 * Carries the new password, with the account's phone and e-mail, to the controller.
 */
#pragma once

#include <QString>

#include <variant>

struct ResetPasswordSave {
    QString phoneNumber;
    QString emailAddress;
    QString password; // a secret: never logged
};

using ResetPasswordEvent = std::variant<ResetPasswordSave>;
