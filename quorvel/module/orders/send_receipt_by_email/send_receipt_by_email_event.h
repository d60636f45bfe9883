#pragma once
// What the e-mail receipt screen asks of its controller.

#include <QString>

#include <variant>

// The order number (empty when the order has none) and the address exactly as typed.
struct SendReceiptByEmailSubmit {
    QString number;
    QString emailAddress;
};

using SendReceiptByEmailEvent = std::variant<SendReceiptByEmailSubmit>;
