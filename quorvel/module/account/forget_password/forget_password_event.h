/*
 * The single forgotten-password event: the e-mail address to look up.
 */
#pragma once

#include <QString>

#include <variant>

struct ForgetPasswordSave {
    QString emailAddress;
};

using ForgetPasswordEvent = std::variant<ForgetPasswordSave>;
