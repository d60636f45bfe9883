#pragma once
// The network scanner without its widgets: the port it probes, the interface it scans, the
// addresses that answered (in the order they answered) and whether a scan runs.
//
// A scan probes the neighbours of the chosen interface's first address (devices::HostSweep).
// Choosing another interface while a scan runs abandons that scan: its later answers and its
// end change nothing. Whatever is still open when the scanner goes is dropped with it.

#include "platform/devices/host_sweep.h"
#include "platform/devices/network_interfaces.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

// What a scanner reaches: the interfaces it offers and the host numbers it probes around the
// chosen address. The application scans the machine's interfaces, hosts 1 to 254.
struct NetworkScanScope {
    devices::NetworkInterfaceLister interfaces = devices::systemNetworkInterfaces;
    devices::HostRange hosts = {};
    devices::SweepOptions sweep = {};
    // The port the probes use in place of the page's; tests move the scan to a free port.
    std::optional<int> probePort = {};
};

class NetworkScanner : public QObject {
    Q_OBJECT

public:
    explicit NetworkScanner(int port, NetworkScanScope scope = defaultScope(), QObject* parent = nullptr);
    ~NetworkScanner() override;

    int port() const { return m_port; }
    bool isScanning() const { return m_scanning; }
    const QStringList& found() const { return m_found; }
    const std::optional<devices::NetworkInterface>& chosen() const { return m_chosen; }
    // The chosen interface's first address; empty while none is chosen.
    QString address() const;

    // The addresses a scan of the chosen interface probes.
    QStringList targets() const;
    // The interfaces as the system lists them now.
    QList<devices::NetworkInterface> interfaces() const;
    // Makes the interface the chosen one and scans it.
    void choose(const devices::NetworkInterface& networkInterface);
    // Scans the chosen interface from an empty list, choosing the first listed interface while
    // none is chosen. Without an interface, an address or a usable port it ends at once.
    void scan();

    // The scope of scanners made without one (the page the router builds); tests put loopback
    // interfaces and a short host range in place.
    static NetworkScanScope defaultScope();
    static void setDefaultScope(NetworkScanScope scope);
    static void resetDefaultScope();

signals:
    // The scanning flag, the chosen interface or the whole list changed.
    void changed();
    // One more address answered; it is the last of found().
    void addressFound(const QString& address);

private:
    void abandonSweep();

    int m_port;
    NetworkScanScope m_scope;
    std::optional<devices::NetworkInterface> m_chosen;
    QStringList m_found;
    bool m_scanning = false;
    QPointer<devices::HostSweep> m_sweep;
};
