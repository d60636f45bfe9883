#pragma once
// The cashier application's handle on the secondary-display interface (a second screen facing
// the customer), and the control that takes that screen away.
//
// The interface is a port: displayManager() answers the process-wide one, created on first use.
// The desktop host offers no secondary display, so the default port answers every list and hide
// request with SecondaryDisplayUnavailable and drops the data passed to it; tests put their own
// port in place with setDisplayManager().
//
//     displayManager().transferDataToPresentation({{"type", "success"}, {"data", order}});
//     co_await ExternalDisplays::hide();

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The platform has no secondary-display support.
class SecondaryDisplayUnavailable : public std::runtime_error {
public:
    SecondaryDisplayUnavailable() : std::runtime_error("no secondary display support") {}
};

class SecondaryDisplayPort {
public:
    struct Display {
        std::optional<qint64> displayId; // 0 is the device's own main screen
        QString name;
    };

    virtual ~SecondaryDisplayPort() = default;

    // The attached displays; none when the platform gives no list.
    virtual QCoro::Task<std::optional<QList<Display>>> getDisplays() = 0;
    // Hides the second screen shown on that display; the answer is the platform's.
    virtual QCoro::Task<std::optional<bool>> hideSecondaryDisplay(qint64 displayId) = 0;
    // Hands a message to the second screen.
    virtual QCoro::Task<void> transferDataToPresentation(const QVariant& data) = 0;
    // The display's own end: every delivery to this engine reaches `receiver` while `context`
    // lives.
    virtual void listen(QObject* context, std::function<void(const QVariant&)> receiver) = 0;
};

// The desktop: nothing to list, hide or feed.
class UnsupportedSecondaryDisplay : public SecondaryDisplayPort {
public:
    QCoro::Task<std::optional<QList<Display>>> getDisplays() override;
    QCoro::Task<std::optional<bool>> hideSecondaryDisplay(qint64 displayId) override;
    QCoro::Task<void> transferDataToPresentation(const QVariant& data) override;
    void listen(QObject* context, std::function<void(const QVariant&)> receiver) override;
};

SecondaryDisplayPort& displayManager();
// Tests: put a port in place (none: back to the platform's).
void setDisplayManager(std::shared_ptr<SecondaryDisplayPort> port);

class ExternalDisplays {
public:
    // Hides the customer display on the first attached display other than the main screen.
    // Nothing happens when there is none, or when the platform has no secondary display.
    static QCoro::Task<void> hide();
    // Passes a message to the customer display without waiting; its answer and any failure
    // are ignored, so a missing display never holds up the caller.
    static void send(const QVariantMap& message);
};
