#pragma once
// The shift report: one shift closing (cash recapitulation) summarised as sales, voided items,
// deposit top-ups, manual cash in and out and payments by type, with its grand total, and its
// renderings for a printer and for the screen.
//
// The names are the report's own Indonesian words: penjualan (sales), pembayaran (payments),
// gerai (outlet), perangkat (device), mulai/akhir shift (shift start/end), kas masuk/keluar (cash
// in/out), produk (product), harga (price), nominal (amount), tanggal (date), catatan (note),
// nama (name), nomor (number), nomor ponsel (phone number), diskon (discount), biaya tambahan
// (additional charge), pajak (tax), pembulatan (rounding), total akhir (grand total).

#include "quorvel/realm/schemas_cash.h"
#include "quorvel/realm/schemas_device.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <stdexcept>

// A closing that lacks what the report's heading needs (staff, outlet, device, shift start or
// end) or a manual entry without its date.
class IncompleteShiftError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CashRecapitulationPrintHolder {
public:
    struct PenjualanItem {
        QString produk;
        double quantity = 0;
        double harga = 0;
        double nominal = 0;
    };
    struct PenjualanSection {
        double subTotal = 0;
        double diskon = 0;
        double biayaTambahan = 0;
        double redeemPoinSebelumPajak = 0;
        double kuponSebelumPajak = 0;
        double serviceCharge = 0;
        double pajak = 0;
        double redeemPoinSetelahPajak = 0;
        double kuponSetelahPajak = 0;
        double pembulatan = 0;
        double total = 0;
        QList<PenjualanItem> itemTerjual;
        QList<PenjualanItem> itemDibatalkan;
    };
    struct ManualItem {
        QString tanggal;
        QString catatan;
        double nominal = 0; // negative for cash out
    };
    struct ManualSection {
        double kasMasuk = 0;
        double kasKeluar = 0; // 0 or less
        double total = 0;
        QList<ManualItem> items;
    };
    struct PembayaranItem {
        QString nama;
        double masuk = 0;
        double keluar = 0;
        double total = 0;
    };
    struct PembayaranSection {
        double total = 0;
        QList<PembayaranItem> items;
    };
    struct TopupDepositItem {
        QString nomor;
        QString nama;
        QString nomorPonsel;
        QString tanggal;
        double nominal = 0;
    };
    struct TopupDepositSection {
        double total = 0;
        QList<TopupDepositItem> items;
    };

    QString staff;
    QString gerai;
    QString perangkat;
    QString mulaiShift;
    QString akhirShift;
    double totalAkhir = 0;
    PenjualanSection penjualanSection;
    TopupDepositSection topupDepositSection;
    ManualSection manualSection;
    PembayaranSection pembayaranSection;

    // Throws IncompleteShiftError for a record the report cannot head.
    static CashRecapitulationPrintHolder build(const CashRecapitulation& record);

    QCoro::Task<QByteArray> ticket(Printer printer) const;
    QByteArray ticketBytes(const Printer& printer) const;
    // The report as a padded paper panel for the shift-closing detail screen.
    std::unique_ptr<QWidget> ticketWidget() const;
};
