#pragma once
// The Bluetooth and the USB printer pickers (SelectBluetoothPrinterPage, SelectUsbPrinterPage)
// and the layout they share: the printers the discovery finds, rebuilt from each report, so a
// printer missing from the latest report is gone; a tap closes the page with that printer (a
// PrinterDevice), the back control with nothing. The printer being edited (selectedAddress)
// carries a check mark. A machine without Bluetooth or without a print system gets a sentence
// saying so instead of an empty list.

#include "quorvel/module/device_setup/printer_device/printer_device.h"

#include "platform/devices/printer_discovery.h"

#include "base/src/page/page.h"

#include <QList>

#include <optional>

class QStandardItemModel;

class SelectPrinterPage : public Page {
    Q_OBJECT
public:
    ~SelectPrinterPage() override;

    bool isBluetooth() const { return m_bluetooth; }
    const QList<PrinterDevice>& devices() const { return m_devices; }
    // Closes the page with the row'th printer.
    void choose(int row);
    void rescan();

protected:
    SelectPrinterPage(bool bluetooth, std::optional<QString> selectedAddress, QWidget* parent);
    QWidget* buildDesktop() override;

private:
    void show(const QList<devices::DiscoveredPrinter>& report);
    bool marked(const PrinterDevice& device) const;

    bool m_bluetooth;
    bool m_available = true;
    std::optional<QString> m_selectedAddress;
    QList<PrinterDevice> m_devices;
    QStandardItemModel* m_model;
};

// Bluetooth LE printers that advertise a name, one row per address.
class SelectBluetoothPrinterPage : public SelectPrinterPage {
    Q_OBJECT
public:
    explicit SelectBluetoothPrinterPage(std::optional<QString> selectedAddress = std::nullopt,
                                        QWidget* parent = nullptr);
};

// The print system's printers; the one whose "vendor:product" is selectedAddress is marked.
class SelectUsbPrinterPage : public SelectPrinterPage {
    Q_OBJECT
public:
    explicit SelectUsbPrinterPage(std::optional<QString> selectedAddress = std::nullopt, QWidget* parent = nullptr);
};
