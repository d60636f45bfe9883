#pragma once
// Receipts of orders as printers receive them, and the documents the print dispatch asks for.
//
// Receipt style 2 is a columnar receipt in the manner of an invoice, built straight from the
// order: name, quantity, unit price and amount in columns, modifiers and the line discount on
// rows of their own, the totals right-aligned under a short rule. Style 1 is the receipt
// document of OrderPrintHolder.

#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_order.h"

#include <QByteArray>

#include <qcorotask.h>

class OrderReceipts {
public:
    // The style-2 receipt of the order for the printer. Always marked as an original print.
    static QCoro::Task<QByteArray> style2(Order order, Printer printer);
    static QByteArray style2Bytes(const Order& order, const Printer& printer);

    // Puts the receipts of both styles, the sample receipt, the shift report and the hand-over
    // to the fulfilment displays in place for the print dispatch. Called once at start-up.
    static void install();
};
