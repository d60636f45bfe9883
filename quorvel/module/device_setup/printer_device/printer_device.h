#pragma once
// A printer as the device pickers report it; the Bluetooth and USB pickers close with one.

#include <QMetaType>
#include <QString>

#include <optional>

struct PrinterDevice {
    enum class Connection { BluetoothLowEnergy, Usb };

    QString address; // the Bluetooth device id, or the identifier the USB listing gives
    std::optional<QString> name;
    Connection connection = Connection::Usb;
    bool connected = false;
    std::optional<QString> vendorId;
    std::optional<QString> productId;
};
