#pragma once
// The dialogs of the order detail: print options, the due-date picker, the fulfilment status
// update, the customer message and the deposit line. Each is a modal route on the app-wide
// navigation context, 400 wide, with a close button; each completes when it is closed.

#include "quorvel/module/sale/order_detail/order_detail_rules.h"
#include "quorvel/realm/schemas_order.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace OrderDetailDialogs {

// The print options; `print` runs for every press of "print" with the choices of that moment.
// Completes when the dialog is closed; at once without a navigation context.
QCoro::Task<void> printOptions(std::function<QCoro::Task<void>(OrderDetailRules::PrintChoices)> print);

// A date between `first` and 31 December 2099, opened on `initial`; none when closed.
QCoro::Task<std::optional<QDate>> dueDate(QDate first, QDate initial);

// The status update: a status of `statuses` and a note. `save` is asked with them after the
// confirmation and answers whether the dialog may close. Completes when closed; true when saved.
QCoro::Task<bool> updateStatus(QStringList statuses,
                               std::function<QCoro::Task<bool>(QString status, QString note)> save);

// The customer message: name and phone, prefilled; `send` runs for every press of "send".
QCoro::Task<void> message(QString name, QString phone, std::function<QCoro::Task<void>(QString, QString)> send);

// The deposit line: amount and note. `save` and `remove` (which asks first) answer whether the
// dialog may close.
QCoro::Task<void> depositLine(double amount, QString note, std::function<QCoro::Task<bool>(double, QString)> save,
                              std::function<QCoro::Task<bool>()> remove);

} // namespace OrderDetailDialogs
