#pragma once
// The network scanner: the hosts around one of the machine's IPv4 addresses that accept TCP
// connections on a port (9100 for printers, 4040 for kitchen displays). Pushed with the port in
// its extra (NetworkScannerRoute); a tap on an address closes it with that address as a
// QString, the back control with nothing. A scan starts once the page is on screen; the
// interface drop-down in the bar lists the interfaces anew and scans the one chosen.

#include "quorvel/module/device_setup/network_scanner/network_scanner.h"

#include "base/src/page/page.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

class BaseScaffold;
class QLabel;
class QPushButton;
class QStandardItemModel;

class NetworkScannerPage : public Page {
    Q_OBJECT

public:
    explicit NetworkScannerPage(int port, QWidget* parent = nullptr);
    NetworkScannerPage(int port, NetworkScanScope scope, QWidget* parent = nullptr);

    NetworkScanner& scanner() { return *m_scanner; }
    // Closes the page with the row'th address found.
    void choose(int row);

protected:
    QWidget* buildDesktop() override;
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> openInterfaceMenu();
    void showState();
    void showFound(const QString& address);

    NetworkScanner* m_scanner;
    QStandardItemModel* m_model;
    bool m_started = false;
    QPointer<BaseScaffold> m_scaffold;
    QPointer<QPushButton> m_interfaceButton;
    QPointer<QPushButton> m_scanButton;
    QPointer<QLabel> m_addressLabel;
};
