/*
 * The code controller's states: a loading, success and finished state each for submit and for
 * resend, which the page and its request watchers tell apart.
 */
#pragma once

#include <variant>

struct VerifyOtpInitial {};
struct VerifyOtpSubmitLoading {};
struct VerifyOtpSubmitSuccess {};
struct VerifyOtpSubmitFinished {};
struct VerifyOtpResendLoading {};
struct VerifyOtpResendSuccess {};
struct VerifyOtpResendFinished {};

using VerifyOtpState
    = std::variant<VerifyOtpInitial, VerifyOtpSubmitLoading, VerifyOtpSubmitSuccess, VerifyOtpSubmitFinished,
                   VerifyOtpResendLoading, VerifyOtpResendSuccess, VerifyOtpResendFinished>;
