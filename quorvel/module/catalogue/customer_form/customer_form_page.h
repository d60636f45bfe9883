#pragma once
// The customer form: edits a stored customer (by id) or makes a new one. As a side sheet it
// always takes its narrow layout. After a successful save it closes answering true.

#include <QString>
#include <QWidget>

#include <optional>

class CustomerFormPage : public QWidget {
    Q_OBJECT
public:
    explicit CustomerFormPage(std::optional<QString> customerId = std::nullopt, bool sideSheet = false,
                              QWidget* parent = nullptr);
    ~CustomerFormPage() override;

    const std::optional<QString>& customerId() const { return m_customerId; }
    bool isSideSheet() const { return m_sideSheet; }

private:
    std::optional<QString> m_customerId;
    bool m_sideSheet;
};
