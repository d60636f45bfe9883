#pragma once

#include "quorvel/realm/schemas_master.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

using PaymentTypeCallback = std::function<QCoro::Task<>(const PaymentType&)>;

// One row of the payment-type list: enabled only when the outlet has a payment type of that
// name (ignoring case); a tap hands that record to onSelected and waits for it. A callback that
// fails leaves the row tappable and shows the failure in the error overlay.
class PaymentTypeSelectWidget : public QWidget {
    Q_OBJECT

public:
    PaymentTypeSelectWidget(const QList<PaymentType>& paymentTypes, QWidget* leading, const QString& title,
                            const QString& name, PaymentTypeCallback onSelected,
                            const std::optional<QString>& subtitle = std::nullopt, QWidget* parent = nullptr);
    // A row for one record the caller already holds (the merchant's own types): the tap hands
    // over exactly that record, even when another differs from its name only in letter case.
    PaymentTypeSelectWidget(const PaymentType& record, QWidget* leading, const QString& title,
                            PaymentTypeCallback onSelected, const std::optional<QString>& subtitle = std::nullopt,
                            QWidget* parent = nullptr);

    // The first entry whose name (empty when absent) equals name ignoring case.
    static std::optional<PaymentType> find(const QList<PaymentType>& paymentTypes, const QString& name);

    bool isSelectable() const { return m_match.has_value(); }
    // What a tap does.
    QCoro::Task<> select();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PaymentTypeSelectWidget(std::optional<PaymentType> match, QWidget* leading, const QString& title,
                            const QString& name, PaymentTypeCallback onSelected, const std::optional<QString>& subtitle,
                            QWidget* parent);

    std::optional<PaymentType> m_match;
    PaymentTypeCallback m_onSelected;
    bool m_busy = false;
};
