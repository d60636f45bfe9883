#pragma once
// What the order engine needs from the session and from the screen, as two small interfaces, so
// pricing, cart editing and the store operations run headless in tests.
//
// OrderSession: the signed-in outlet's settings, the per-device numbers (line, payment and order
//   numbers, the daily queue number), the outlet's word for a facility and the cancel right.
// OrderScreens: the confirmation dialog, the error and success overlays, the void-authorisation
//   sheet and the two navigation steps the cart and store operations take.
//
// The defaults: PrivatesOrderSession (the signed-in session of Privates and RoleGroup) and
// KitOrderScreens (the UI kit's dialogs, overlays and right-hand sheet on the app-wide navigation
// context; without a context nothing shows and every question counts as "no"). Tests install
// doubles with OrderPorts::setSession() / setScreens().

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace api {
class OutletItem;
}

class OrderSession {
public:
    virtual ~OrderSession() = default;
    // The current outlet's settings; throws std::runtime_error when no outlet is current.
    virtual const api::OutletItem& currentOutlet() = 0;
    // A fresh 64-bit number made of the device id's digits and eight random digits.
    virtual qint64 uniqueId() = 0;
    // The next number of the outlet's daily queue; none when the outlet does not number its queue.
    virtual QCoro::Task<std::optional<qint64>> queueNumber() = 0;
    // The outlet's word for a facility ("Table" unless the outlet names it otherwise).
    virtual QString facilityLabel() = 0;
    // Whether the signed-in role may cancel without a supervisor's authorisation.
    virtual bool hasCancelAccess() = 0;
};

// The screen a store or cart operation was started from; popping it closes that page.
using ScreenContext = QPointer<QObject>;

class OrderScreens {
public:
    virtual ~OrderScreens() = default;
    // A confirmation with the buttons "no" and "yes"; true only for "yes" (dismissing is "no").
    // Completes after the dialog has closed.
    virtual QCoro::Task<bool> confirm(QString title, std::optional<QString> message = std::nullopt) = 0;
    // The full-screen error overlay with this text (shown as given); completes when closed.
    virtual QCoro::Task<void> showError(QString text) = 0;
    // The success overlay; completes when closed.
    virtual QCoro::Task<void> showSuccess(QString text) = 0;
    // The void-authorisation page in the right-hand sheet; true only when it closed with true.
    virtual QCoro::Task<bool> authorizeVoid() = 0;
    // Closes the route of the given screen.
    virtual void pop(const ScreenContext& context) = 0;
    // Pushes a route path.
    virtual void push(const QString& path) = 0;
};

class PrivatesOrderSession : public OrderSession {
public:
    const api::OutletItem& currentOutlet() override;
    qint64 uniqueId() override;
    QCoro::Task<std::optional<qint64>> queueNumber() override;
    QString facilityLabel() override;
    bool hasCancelAccess() override;
};

class QWidget;

class KitOrderScreens : public OrderScreens {
public:
    // Makes the void-authorisation page (it closes its route with true once the server accepted
    // the authorising user). Until the payment screens register it, authorisation is refused.
    static void setVoidAuthenticationPage(std::function<QWidget*()> factory);

    QCoro::Task<bool> confirm(QString title, std::optional<QString> message) override;
    QCoro::Task<void> showError(QString text) override;
    QCoro::Task<void> showSuccess(QString text) override;
    QCoro::Task<bool> authorizeVoid() override;
    // Closes the route of the page holding the context widget (a QWidget).
    void pop(const ScreenContext& context) override;
    // Pushes the path on the app-wide router, without waiting for the page's result.
    void push(const QString& path) override;
};

class OrderPorts {
public:
    static OrderSession& session();
    static OrderScreens& screens();
    // Installs another implementation; null restores the default.
    static void setSession(std::shared_ptr<OrderSession> session);
    static void setScreens(std::shared_ptr<OrderScreens> screens);
    // Back to the defaults (tests).
    static void reset();
};
