/*
 * Holds the process-wide LinkLauncher in a static slot, making a DesktopLinkLauncher on first use
 * or after resetInstance(). An invalid URL gives false without asking QDesktopServices.
 */
#include "quorvel/helper/device/link_launcher.h"

#include <QDesktopServices>

namespace {
std::shared_ptr<LinkLauncher>& launcherSlot()
{
    static std::shared_ptr<LinkLauncher> launcher;
    return launcher;
}
} // namespace

LinkLauncher& LinkLauncher::instance()
{
    if (!launcherSlot())
        launcherSlot() = std::make_shared<DesktopLinkLauncher>();
    return *launcherSlot();
}

void LinkLauncher::setInstance(std::shared_ptr<LinkLauncher> launcher)
{
    launcherSlot() = std::move(launcher);
}

void LinkLauncher::resetInstance()
{
    launcherSlot().reset();
}

QCoro::Task<bool> DesktopLinkLauncher::launch(const QUrl& url)
{
    co_return url.isValid() && QDesktopServices::openUrl(url);
}
