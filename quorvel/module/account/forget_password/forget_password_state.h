/*
 * Request states of the forgotten-password flow: idle, loading, the server's phone number and
 * e-mail address on success, and finished.
 */
#pragma once

#include <QString>

#include <variant>

struct ForgetPasswordInitial {};
struct ForgetPasswordSaveLoading {};
// The account as the server spells it.
struct ForgetPasswordSaveSuccess {
    QString phoneNumber;
    QString emailAddress;
};
struct ForgetPasswordSaveFinished {};

using ForgetPasswordState = std::variant<ForgetPasswordInitial, ForgetPasswordSaveLoading, ForgetPasswordSaveSuccess,
                                         ForgetPasswordSaveFinished>;
