#pragma once
// The yes/no confirmation dialog that nearly every destructive or final action goes through.

#include "platform/router/route_entry.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BaseDialogs {
public:
    // Shows title (and message, scrollable, when given) with "no" and positive (default the
    // translation of "yes"). "no", the barrier and Escape only close the dialog; the positive
    // button closes it and then runs onConfirm. Completes when the dialog is closed; without a
    // navigation context it shows nothing and completes at once.
    static QCoro::Task<> confirmation(std::function<void()> onConfirm, const QString& title,
                                      const std::optional<QString>& message = std::nullopt,
                                      const std::optional<QString>& positive = std::nullopt);

    // The same dialog as a question: true when the positive button closed it.
    static QCoro::Task<bool> ask(const QString& title, const std::optional<QString>& message = std::nullopt,
                                 const std::optional<QString>& positive = std::nullopt);

    // The dialog's route (closed with true by the positive button), for callers that keep it.
    static router::RouteHandle showConfirmation(const QString& title,
                                                const std::optional<QString>& message = std::nullopt,
                                                const std::optional<QString>& positive = std::nullopt);
};
