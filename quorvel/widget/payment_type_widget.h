#pragma once
// The list from which the cashier picks a payment method: the six common methods (each
// enabled only when the outlet has it), then the outlet's own types.

#include "quorvel/widget/payment_type_select_widget.h"

class PaymentTypeWidget : public QWidget {
    Q_OBJECT

public:
    PaymentTypeWidget(const QList<PaymentType>& paymentTypes, PaymentTypeCallback onSelected, bool showDiscount,
                      QWidget* parent = nullptr);

    // The outlet's own types: those whose name matches none of the official names, ignoring case.
    static QList<PaymentType> ownTypes(const QList<PaymentType>& paymentTypes);
    QList<PaymentTypeSelectWidget*> rows() const { return findChildren<PaymentTypeSelectWidget*>(); }
};
