#pragma once
// The order in full: the open order (no id) or a stored one (by id). On a wide window the sale
// screen embeds it beside the catalogue.

#include <QString>
#include <QWidget>

#include <optional>

class OrderDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderDetailPage(std::optional<QString> id = std::nullopt, QWidget* parent = nullptr);
    ~OrderDetailPage() override;

    const std::optional<QString>& orderId() const { return m_id; }

private:
    std::optional<QString> m_id;
};
