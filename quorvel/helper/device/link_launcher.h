#pragma once
// Opening a link outside the application (the browser, or the application registered for the
// link's scheme). The desktop implementation asks the desktop environment; tests install a
// double.

#include <QUrl>

#include <qcorotask.h>

#include <memory>

class LinkLauncher {
public:
    virtual ~LinkLauncher() = default;
    // True when the platform took the link; false when it refused. May throw when the attempt
    // itself fails.
    virtual QCoro::Task<bool> launch(const QUrl& url) = 0;

    static LinkLauncher& instance();
    static void setInstance(std::shared_ptr<LinkLauncher> launcher);
    // Back to the desktop launcher.
    static void resetInstance();
};

class DesktopLinkLauncher : public LinkLauncher {
public:
    QCoro::Task<bool> launch(const QUrl& url) override;
};
