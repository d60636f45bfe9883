/*
 * Holds one process-wide secondary-display port, filled with the desktop's unsupported port on
 * first use, and builds the hide request and the fire-and-forget send on top of whichever port is
 * in place.
 */
#include "quorvel/peripheral/external_displays.h"

#include "platform/bloc/task_runner.h"

namespace {

std::shared_ptr<SecondaryDisplayPort>& portSlot()
{
    static std::shared_ptr<SecondaryDisplayPort> port;
    return port;
}

// The port in place, kept alive by the caller across its waits even if a test swaps it meanwhile.
std::shared_ptr<SecondaryDisplayPort> currentPort()
{
    // Called for its side effect: it fills an empty slot, so the pointer returned here is set.
    displayManager();
    return portSlot();
}

QCoro::Task<void> sendQuietly(QVariantMap message)
{
    std::shared_ptr<SecondaryDisplayPort> port = currentPort();
    try {
        // A SecondaryDisplayUnavailable raised by the port is swallowed here, so the background
        // run never sees it.
        co_await port->transferDataToPresentation(message);
    } catch (const SecondaryDisplayUnavailable&) {
        // no second screen on this platform: the message has nowhere to go
    }
}

} // namespace

QCoro::Task<std::optional<QList<SecondaryDisplayPort::Display>>> UnsupportedSecondaryDisplay::getDisplays()
{
    // The throw surfaces at the caller's co_await; the co_return is what makes the function a
    // coroutine.
    throw SecondaryDisplayUnavailable();
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> UnsupportedSecondaryDisplay::hideSecondaryDisplay(qint64)
{
    throw SecondaryDisplayUnavailable();
    co_return std::nullopt;
}

QCoro::Task<void> UnsupportedSecondaryDisplay::transferDataToPresentation(const QVariant&)
{
    co_return;
}

void UnsupportedSecondaryDisplay::listen(QObject*, std::function<void(const QVariant&)>) {}

SecondaryDisplayPort& displayManager()
{
    auto& port = portSlot();
    // A slot emptied by setDisplayManager(nullptr) gets a fresh unsupported port on the next call.
    if (!port)
        port = std::make_shared<UnsupportedSecondaryDisplay>();
    return *port;
}

void setDisplayManager(std::shared_ptr<SecondaryDisplayPort> port)
{
    portSlot() = std::move(port);
}

QCoro::Task<void> ExternalDisplays::hide()
{
    std::shared_ptr<SecondaryDisplayPort> port = currentPort();
    std::optional<QList<SecondaryDisplayPort::Display>> displays;
    try {
        displays = co_await port->getDisplays();
    } catch (const SecondaryDisplayUnavailable&) {
        co_return;
    }
    if (!displays)
        co_return;
    for (const SecondaryDisplayPort::Display& display : *displays) {
        // Displays with no id or id 0 are skipped, and only the first other display is hidden.
        if (display.displayId && *display.displayId != 0) {
            co_await port->hideSecondaryDisplay(*display.displayId);
            co_return;
        }
    }
}

void ExternalDisplays::send(const QVariantMap& message)
{
    // The task goes to the global runner under this label; the caller does not wait for it.
    bloc::TaskRunner::global().run(sendQuietly(message), QStringLiteral("ExternalDisplays::send"));
}
