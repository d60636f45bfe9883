#pragma once
// Printing by printer role. Nobody picks a printer when printing: every stored printer carries
// role switches, and printing an order, its labels or a shift report walks all stored printers
// (by name) and gives each the documents of the roles it has. Documents are built afresh for
// each printer, laid out for that printer.

#include "quorvel/realm/schemas_cash.h"
#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_order.h"

#include <QByteArray>

#include <qcorotask.h>

#include <memory>

// The documents the dispatch and the printer test print that are built by their own parts of
// the application: the receipt in both styles and its sample, the shift report, and the
// hand-over of an order to the fulfilment displays. Those parts put their implementation in place at start-up; tests
// put doubles.
class PrintDocuments {
public:
    virtual ~PrintDocuments() = default;

    // The style-1 receipt of the order for the printer (a copy when `copy`).
    virtual QCoro::Task<QByteArray> receipt(Order order, bool copy, Printer printer) = 0;
    virtual QCoro::Task<QByteArray> receiptStyle2(Order order, Printer printer) = 0;
    virtual QCoro::Task<QByteArray> shiftReport(CashRecapitulation record, Printer printer) = 0;
    // The fixed sample receipt of the printer test, always in style 1.
    virtual QCoro::Task<QByteArray> sampleReceipt(Printer printer) = 0;
    // Hands the order to the fulfilment displays without waiting for them.
    virtual void sendToFulfillmentDisplays(const Order& order) = 0;

    // The implementation in place; until one is set, asking for a receipt or a shift report
    // fails with an error and the fulfilment hand-over does nothing.
    static PrintDocuments& getInstance();
    static void setInstance(std::unique_ptr<PrintDocuments> documents);
    static void resetInstance();
};

namespace OrderExtension {

// Receipts and kitchen checklists. `checklistMode`: 0 none, 1 all lines, 2 only lines not yet on
// a checklist; `receiptCount`: 0 none, anything above one receipt. Serves one printer at a time
// (built, sent and finished before the next is built), then hands the order to the fulfilment
// displays, whatever was printed. A printer that does not take its job is named to the
// cashier and its checklist lines stay unprinted. A document that cannot be built ends the dispatch there with
// its error; the order is then not handed over.
QCoro::Task<void> printReceipt(Order order, int checklistMode, int receiptCount, bool copy = false);

// Labels on every label printer (mode LABEL_TSPL or LABEL_CPCL). `labelMode`: 0 none, 1 all
// lines, 2 only lines not yet on a label. Serves one printer at a time and completes when every
// label job has been delivered or has failed.
QCoro::Task<void> printLabel(Order order, int labelMode);

} // namespace OrderExtension

namespace CashRecapitulationExtension {

// The shift report on every printer whose cashRecapitulationEnabled is on; completes when every
// report has been built and handed to the transport.
QCoro::Task<void> print(CashRecapitulation record);

} // namespace CashRecapitulationExtension
