#pragma once
// The receipt of an order as finished display texts, and its renderings: the style-1 ticket for
// one printer, the paper view on screen, the image of that view, and the A4 invoice.
//
// The document keeps no reference to the order, the outlet or the database: it stays as it was
// built and can be rendered as often as needed.

#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_order.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPainter;

class OrderPrintHolder {
public:
    struct HeaderSection {
        std::optional<QString> printMark;
        std::optional<QString> name;
        std::optional<QString> address;
        std::optional<QString> phoneNumber;
        QByteArray image; // the logo file; empty for none
    };
    struct SubHeaderSection {
        std::optional<QString> channel;
        std::optional<QString> queueNumber;
        std::optional<QString> date; // dd/MM/yyyy
        std::optional<QString> time; // HH:mm
        std::optional<QString> number;
        std::optional<QString> customer;
        std::optional<QString> facility;
        std::optional<QString> validUntil;
        std::optional<QString> cashier;
        std::optional<QString> staffs;
    };
    struct DetailItem {
        std::optional<QString> name;
        std::optional<QString> quantity;
        std::optional<QString> originalPrice;
        std::optional<QString> priceDiscount;
        std::optional<QString> priceLabel;
        std::optional<QString> amountLabel;
        std::optional<QString> note;
        std::optional<QString> staff;
        std::optional<QString> serialNumber;
        std::optional<QString> promotion;
        std::optional<QString> excludeTax;
        std::optional<QString> saving;
        std::optional<QString> uom; // absent: the item is no longer in the catalogue
        QStringList modifiers;      // one text per modifier group
    };
    struct DetailSection {
        QList<DetailItem> items;
    };
    struct CostSummaryItem {
        QString label;
        QString value;
    };
    using PaymentItem = CostSummaryItem;
    struct FooterSection {
        std::optional<QString> total;
        std::optional<QString> refund;
        std::optional<QString> change;
        std::optional<QString> salesNote;
        std::optional<QString> outletNote;
        std::optional<QString> unpaidMark;
        bool showTrackingQrCode = false;
        QList<PaymentItem> payments;
    };

    HeaderSection headerSection;
    SubHeaderSection subHeaderSection;
    DetailSection detailSection;
    QList<CostSummaryItem> costSummaryItems;
    FooterSection footerSection;

    // The receipt of the order under the current outlet's settings; `copy` marks a reprint.
    // Needs a current outlet.
    static OrderPrintHolder build(const Order& order, bool copy);
    // The fixed sample of the printer test: a fresh order number and the current time each call.
    static OrderPrintHolder dummy();

    // The style-1 ticket for the printer. A drawer command that is not a list of byte values
    // prints the receipt without the drawer pulse.
    QCoro::Task<QByteArray> ticket(Printer printer) const;
    QByteArray ticketBytes(const Printer& printer) const;

    // The receipt as a paper strip for the screen (400 wide, scalloped edges).
    std::unique_ptr<QWidget> ticketWidget() const;
    // Narrows the paper of a ticket widget to the width a page has for it (it is 400 wide where
    // there is room, never under 240); an unknown width (0) leaves it as it is.
    static void fitTicketWidth(QWidget* ticket, int available);
    // The paper view as an image at `scale` physical pixels per logical pixel.
    QImage image(double scale = 6.0) const;
    // "quorvel_struk_" + number + ".png"; characters that could leave a folder become "_".
    QString shareFileName() const;
    // Stands in for the share sheet: writes the captured view as PNG under the share file name
    // into `folder` (the user's pictures folder when empty) and gives the file's path, or
    // nothing when the capture or the write failed.
    std::optional<QString> share(const QString& folder = {}) const;

    // The A4 invoice, painted on any paged device (a PDF writer, a printer): 32 points of margin,
    // as many pages as the lines need, the table header repeated on each.
    void paintInvoice(QPagedPaintDevice& device) const;
    // The invoice's pages one at a time, in points (595.28 × 841.89 per page), for any painter.
    int invoicePageCount() const;
    void paintInvoicePage(QPainter& painter, int page) const;
    // Opens the print dialog (job "Document", A4) with the invoice; completes when the dialog is
    // closed, printed or cancelled alike.
    QCoro::Task<void> invoice() const;
};

namespace OrderPaymentLabels {
// The label a receipt gives a payment type name ("Tunai" → translated "cash", wallets by name).
QString label(const QString& paymentTypeName);
} // namespace OrderPaymentLabels
