#pragma once
// Maintenance of this installation: clear the local data and synchronise again (never losing
// unsent uploads without saying so), switch the customer display off, hand the database files
// over for support, and, for the owner, the way to the merchant deletion.

#include "platform/router/page.h"

#include <QWidget>

class BaseScaffold;

class AdvancedSettingPage : public QWidget {
    Q_OBJECT
public:
    explicit AdvancedSettingPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~AdvancedSettingPage() override;

    // The older database file left by an earlier version of the application.
    static QString oldDatabasePath();
    bool oldDatabaseExists() const { return m_oldDatabase; }

    // What the entries do.
    void resynchronize();
    QCoro::Task<void> setCustomerDisplayDisabled(bool disabled);
    void sendDatabase();
    void sendOldDatabase();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildBody();
    void clearAndSynchronize();

    BaseScaffold* m_scaffold = nullptr;
    bool m_oldDatabase = false;
    bool m_checked = false;
};
