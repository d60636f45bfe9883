/*
 * Builds the interface list for a network scan from Qt's view of the machine: each interface with
 * its IPv4 addresses other than loopback, and their mask lengths.
 */
#include "platform/devices/network_interfaces.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

namespace devices {

QList<NetworkInterface> systemNetworkInterfaces()
{
    QList<NetworkInterface> result;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& system : all) {
        NetworkInterface entry;
        entry.name = system.humanReadableName();
        const QList<QNetworkAddressEntry> entries = system.addressEntries();
        for (const QNetworkAddressEntry& address : entries) {
            const QHostAddress ip = address.ip();
            // An interface holding only IPv6 or loopback addresses ends up empty and is dropped
            // below.
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback())
                continue;
            entry.addresses.append({ip.toString(), address.prefixLength()});
        }
        if (!entry.addresses.isEmpty())
            result.append(std::move(entry));
    }
    return result;
}

} // namespace devices
