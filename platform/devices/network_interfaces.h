#pragma once
// The machine's network interfaces as a scan of the local network chooses from them: each
// interface with its IPv4 addresses other than loopback, in the order the system gives;
// interfaces without such an address are left out. Screens take the lister as a function, so a
// test hands them interfaces of its own (on loopback) instead of the machine's.

#include <QList>
#include <QString>

#include <functional>

namespace devices {

struct InterfaceAddress {
    QString ip;            // dotted IPv4 text
    int prefixLength = -1; // of the network mask; -1 when the system does not say
    bool operator==(const InterfaceAddress&) const = default;
};

struct NetworkInterface {
    QString name; // as the system shows it to people
    QList<InterfaceAddress> addresses;
    bool operator==(const NetworkInterface&) const = default;
};

using NetworkInterfaceLister = std::function<QList<NetworkInterface>()>;

// The machine's interfaces, read anew on every call.
QList<NetworkInterface> systemNetworkInterfaces();

} // namespace devices
