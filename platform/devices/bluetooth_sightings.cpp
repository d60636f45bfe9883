#include "platform/devices/bluetooth_sightings.h"

#include <algorithm>

namespace devices {

void BluetoothSightings::clear()
{
    m_printers.clear();
    m_heardThisRound.clear();
}

bool BluetoothSightings::heard(const DiscoveredPrinter& printer)
{
    m_heardThisRound.insert(printer.address);
    for (DiscoveredPrinter& listed : m_printers) {
        if (listed.address != printer.address)
            continue;
        if (listed == printer)
            return false;
        listed = printer;
        return true;
    }
    m_printers.append(printer);
    return true;
}

bool BluetoothSightings::endRound()
{
    const qsizetype removed = m_printers.removeIf(
        [this](const DiscoveredPrinter& listed) { return !m_heardThisRound.contains(listed.address); });
    m_heardThisRound.clear();
    return removed > 0;
}

} // namespace devices
