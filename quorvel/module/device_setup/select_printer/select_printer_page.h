#pragma once
// The Bluetooth and the USB printer pickers: the printers the discovery finds, rebuilt from each
// report; a tap closes the page with that printer (a PrinterDevice), the back control with
// nothing. The printer being edited (selectedAddress) carries a check mark. A machine without
// Bluetooth or without a print system gets a sentence saying so instead of an empty list.

#include "quorvel/module/device_setup/printer_device/printer_device.h"

#include "platform/devices/printer_discovery.h"

#include "base/src/page/page.h"

#include <QList>

#include <optional>

class QStandardItemModel;

class SelectPrinterPage : public Page {
    Q_OBJECT
public:
    SelectPrinterPage(bool bluetooth, std::optional<QString> selectedAddress, QWidget* parent = nullptr);
    ~SelectPrinterPage() override;

    bool isBluetooth() const { return m_bluetooth; }
    const QList<PrinterDevice>& devices() const { return m_devices; }
    // Closes the page with the row'th printer.
    void choose(int row);
    void rescan();

protected:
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
