#pragma once
// The Bluetooth printers a search currently hears. The scan runs in rounds; a printer heard in
// no part of a finished round has been switched off or carried away and leaves the list, so the
// pickers never offer a printer that is no longer there. A new search starts from nothing.
//
//     sightings.clear();                       // a search starts
//     if (sightings.heard(printer)) report();  // an advertisement came in
//     if (sightings.endRound()) report();      // the round ended: the unheard are gone

#include "platform/devices/printer_discovery.h"

#include <QList>
#include <QSet>
#include <QString>

namespace devices {

class BluetoothSightings {
public:
    // Forgets every printer (a new search).
    void clear();
    // A printer advertised itself. True when the list changed: a printer not listed yet, or a
    // listed one under a new name.
    bool heard(const DiscoveredPrinter& printer);
    // The round of the scan ended: the printers not heard during it are dropped and the next
    // round starts. True when the list changed.
    bool endRound();
    // In the order they were first heard.
    const QList<DiscoveredPrinter>& printers() const { return m_printers; }

private:
    QList<DiscoveredPrinter> m_printers;
    QSet<QString> m_heardThisRound;
};

} // namespace devices
