#pragma once
// The signed-in user's hub: who is signed in; password, language, theme, printers, kitchen
// displays, card terminal, web-order code and advanced settings; synchronisation now and its
// history, the back office, the maker's site, the version, and the sign-out.

#include "base/src/page/page.h"
#include "platform/router/page.h"

#include <QUrl>

#include <qcorotask.h>

class SettingTile;

class AccountPage : public Page {
    Q_OBJECT
public:
    explicit AccountPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~AccountPage() override;

    // The back office's automatic sign-in link for the e-mail, with a fresh T each time.
    static QUrl backOfficeLink(const QString& email, qint64 uniqueId, bool backup);

    // What the entries do.
    QCoro::Task<void> chooseLanguage(QWidget* anchor);
    QCoro::Task<void> chooseTheme(QWidget* anchor);
    QCoro::Task<void> syncNow();
    void openBackOffice();
    void signOut();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* buildBody();
    SettingTile* entry(const QString& icon, const QString& title, const QString& objectName, const QString& route);
    void redraw();
};
