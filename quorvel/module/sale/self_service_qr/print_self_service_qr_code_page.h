#pragma once
// The self-service sheet: the cashier picks a printer and, optionally, a table, and prints the
// QR code customers scan to order from their own phones. The sheet itself is laid out and sent
// by Printers::printSelfServiceQrCode.

#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_master.h"

#include "platform/router/page.h"

#include <QWidget>

#include <qcorotask.h>

#include <optional>

class BaseForm;
class BaseScaffold;

class PrintSelfServiceQrCodePage : public QWidget {
    Q_OBJECT
public:
    explicit PrintSelfServiceQrCodePage(const router::RouteState& state = {}, QWidget* parent = nullptr);

    const std::optional<Printer>& printer() const { return m_printer; }
    const std::optional<Facility>& facility() const { return m_facility; }
    bool withFacility() const { return m_withFacility; }
    void choosePrinter(const std::optional<Printer>& printer);
    void chooseFacility(const std::optional<Facility>& facility);
    void setWithFacility(bool on);

    // Checks the form and prints; false when the form stopped it.
    QCoro::Task<bool> print();

private:
    QWidget* buildBody();
    void rebuild();

    BaseScaffold* m_scaffold = nullptr;
    BaseForm* m_form = nullptr;
    std::optional<Printer> m_printer;
    std::optional<Facility> m_facility;
    bool m_withFacility = false;
};
