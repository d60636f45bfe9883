#pragma once
// What a receipt's share button does on the desktop, which has no share sheet: the receipt image
// is written as PNG into a folder (the user's pictures folder unless one is given), that folder is
// shown through FileSharer, and the cashier is told the file's path. A write that fails is
// reported in the error overlay, and no folder is shown.

#include <QString>

#include <qcorotask.h>

#include <optional>

class OrderPrintHolder;

namespace ReceiptImageShare {

// Completes once the cashier has closed the message; answers the file's path, none on failure.
QCoro::Task<std::optional<QString>> share(const OrderPrintHolder& document, QString folder = {});

} // namespace ReceiptImageShare
