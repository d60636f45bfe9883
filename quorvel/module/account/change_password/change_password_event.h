/*
 * The only event: a save carrying the old and new passwords.
 */
#pragma once

#include "quorvel/api/endpoint/change_password/change_password_request.h"

#include <variant>

struct ChangePasswordSave {
    api::ChangePasswordRequest request; // secrets: never logged
};

using ChangePasswordEvent = std::variant<ChangePasswordSave>;
