#include "quorvel/helper/device/link_launcher.h"

#include <QDesktopServices>

namespace {
std::shared_ptr<LinkLauncher>& slot()
{
    static std::shared_ptr<LinkLauncher> launcher;
    return launcher;
}
} // namespace

LinkLauncher& LinkLauncher::instance()
{
    if (!slot())
        slot() = std::make_shared<DesktopLinkLauncher>();
    return *slot();
}

void LinkLauncher::setInstance(std::shared_ptr<LinkLauncher> launcher)
{
    slot() = std::move(launcher);
}

void LinkLauncher::resetInstance()
{
    slot().reset();
}

QCoro::Task<bool> DesktopLinkLauncher::launch(const QUrl& url)
{
    co_return url.isValid() && QDesktopServices::openUrl(url);
}
