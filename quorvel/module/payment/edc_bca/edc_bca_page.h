#pragma once
// The card-terminal settings: whether card payments go to the terminal and its network address,
// with a short connection test. Only a confirmed save replaces the stored settings.

#include "platform/router/page.h"

#include <QWidget>

#include <qcorotask.h>

class QCheckBox;
class QLineEdit;
class QPushButton;

class EdcBcaPage : public QWidget {
    Q_OBJECT
public:
    explicit EdcBcaPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~EdcBcaPage() override;

    bool terminalEnabled() const { return m_enabled; }
    void setTerminalEnabled(bool on);
    QString address() const;
    bool valid() const;
    // Whether "http://" and the address read as a URI.
    static bool readsAsUri(const QString& address);

    QCoro::Task<> check();
    QCoro::Task<> save();

private:
    void refresh();

    bool m_enabled = false;
    QCheckBox* m_switch = nullptr;
    QLineEdit* m_address = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_save = nullptr;
};
