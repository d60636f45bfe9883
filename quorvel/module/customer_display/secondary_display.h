#pragma once
// The customer display: a small application of its own on a second screen facing the customer.
// It shares nothing with the cashier's application but the messages that reach it through the
// secondary-display interface (displayManager(), see helper/external_displays.h). A message is a
// map with optional keys:
//   "outlet"  the outlet settings as JSON text; becomes the current outlet and stays;
//   "type"    "order", "qris" or "success" (or null): the view to show;
//   "data"    what that view shows (the order in its JSON form, or the QRIS payload).
// Every message without "type" (the empty map included) returns the display to its idle view:
// the welcome view once an outlet is known, else the general view with the brand image.

#include "platform/router/page.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

class QVBoxLayout;

namespace objectdb {
class Decimal128;
}

// A delivery the display cannot take: not a map, an "outlet" that is not the JSON text of outlet
// settings, or a "type" that is neither text nor null.
class DisplayMessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The display's root view: a router with the one route "/external-display".
class SecondaryDisplayApp : public QWidget {
    Q_OBJECT
public:
    explicit SecondaryDisplayApp(QWidget* parent = nullptr);
    ~SecondaryDisplayApp() override;
    router::Router* router() const { return m_router.get(); }

    // The display's fixed colour schemes.
    static void installColorSchemes();

private:
    std::unique_ptr<router::Router> m_router;
};

class ExternalDisplayPage : public QWidget {
    Q_OBJECT
public:
    enum class View { general, welcome, receipt, qris, success };

    explicit ExternalDisplayPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~ExternalDisplayPage() override;

    // One delivery: takes "outlet", replaces the shown type and data, redraws. Throws
    // DisplayMessageError for a delivery it cannot take (the page is then not redrawn; an
    // outlet already taken from it stays).
    void handleMessage(const QVariant& argument);

    // The view chosen for the shown type and data. A known type whose data cannot be read as
    // its payload shows the idle view.
    View view() const { return m_view; }
    std::optional<QString> shownType() const { return m_type; }
    QVariant shownData() const { return m_data; }

    // A summary row: the name on the left, the absolute amount on the right, in parentheses
    // when negative.
    static QWidget* costSummaryItem(const QString& name, const objectdb::Decimal128& amount,
                                    std::optional<QColor> color = std::nullopt, bool boldName = false);
    // The date line under the amount: "d MMM 'yy HH:mm • number".
    static QString dateLine(const QString& orderNumber);

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();
    QWidget* body();
    QWidget* general();
    QWidget* welcome();
    QWidget* receipt();
    QWidget* qris();
    QWidget* qrCode(const QString& paymentTypeName, const QString& qris);
    QWidget* success();

    std::optional<QString> m_type;
    QVariant m_data;
    View m_view = View::general;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_content;
};
