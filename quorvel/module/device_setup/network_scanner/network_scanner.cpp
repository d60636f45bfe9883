/*
 * Keeps one process-wide default scope, which scanners made without a scope copy when they are
 * built. A scan empties the found list and starts a HostSweep owned by the scanner. It collects
 * the answers until the sweep finishes. A new scan, or the scanner's destruction, first abandons
 * any running sweep, so that sweep's late signals change nothing.
 */
#include "quorvel/module/device_setup/network_scanner/network_scanner.h"

namespace {

// A function-local static, built on first use and shared by every call.
NetworkScanScope& storedScope()
{
    static NetworkScanScope scope;
    return scope;
}

} // namespace

// The scope is held by value, so a later change to the default does not reach this scanner.
NetworkScanner::NetworkScanner(int port, NetworkScanScope scope, QObject* parent)
    : QObject(parent), m_port(port), m_scope(std::move(scope))
{
}

NetworkScanner::~NetworkScanner()
{
    abandonSweep();
}

NetworkScanScope NetworkScanner::defaultScope()
{
    return storedScope();
}

void NetworkScanner::setDefaultScope(NetworkScanScope scope)
{
    storedScope() = std::move(scope);
}

void NetworkScanner::resetDefaultScope()
{
    storedScope() = NetworkScanScope{};
}

QString NetworkScanner::address() const
{
    if (!m_chosen || m_chosen->addresses.isEmpty())
        return {};
    return m_chosen->addresses.first().ip;
}

QStringList NetworkScanner::targets() const
{
    return devices::sweepTargets(address(), m_scope.hosts);
}

QList<devices::NetworkInterface> NetworkScanner::interfaces() const
{
    // A scope without a lister offers no interfaces, and scan then ends at once.
    return m_scope.interfaces ? m_scope.interfaces() : QList<devices::NetworkInterface>{};
}

void NetworkScanner::choose(const devices::NetworkInterface& networkInterface)
{
    m_chosen = networkInterface;
    scan();
}

void NetworkScanner::scan()
{
    abandonSweep();
    // An interface already chosen is kept across rescans; only a scan with none chosen picks the
    // first listed.
    if (!m_chosen) {
        const QList<devices::NetworkInterface> listed = interfaces();
        if (!listed.isEmpty())
            m_chosen = listed.first();
    }
    m_scanning = true;
    m_found.clear();
    // Views see the emptied list and the scanning flag before any answer arrives.
    emit changed();

    const QStringList hosts = targets();
    // A probePort in the scope wins over the page's port. For example, port 9100 with probePort 0
    // gives 0, which ends the scan at once.
    const int port = m_scope.probePort.value_or(m_port);
    if (hosts.isEmpty() || port <= 0 || port > 65535) {
        m_scanning = false;
        emit changed();
        return;
    }
    auto* sweep = new devices::HostSweep(hosts, quint16(port), m_scope.sweep, bloc::Clock::instance(), this);
    m_sweep = sweep;
    connect(sweep, &devices::HostSweep::found, this, [this](const QString& host) {
        m_found.append(host);
        emit addressFound(host);
    });
    // A finished sweep clears the flag and is released through abandonSweep.
    connect(sweep, &devices::HostSweep::finished, this, [this] {
        m_scanning = false;
        abandonSweep();
        emit changed();
    });
    sweep->start();
}

void NetworkScanner::abandonSweep()
{
    if (!m_sweep)
        return;
    // Cut off first, so that nothing the old sweep still reports reaches this scanner; the
    // sweep may be the sender of the signal being handled, so it goes on the event loop.
    m_sweep->disconnect(this);
    m_sweep->cancel();
    m_sweep->deleteLater();
    m_sweep = nullptr;
}
