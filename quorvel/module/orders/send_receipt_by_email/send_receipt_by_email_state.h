#pragma once
// What the e-mail receipt controller tells its screen.

#include <variant>

struct SendReceiptByEmailInitial {};
struct SendReceiptByEmailSubmitLoading {};
// The server took the request (status 200); it sends the e-mail on its own.
struct SendReceiptByEmailSubmitSuccess {};
struct SendReceiptByEmailSubmitFinished {};

using SendReceiptByEmailState = std::variant<SendReceiptByEmailInitial, SendReceiptByEmailSubmitLoading,
                                             SendReceiptByEmailSubmitSuccess, SendReceiptByEmailSubmitFinished>;
