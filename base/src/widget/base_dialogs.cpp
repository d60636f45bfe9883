/*
 * Builds the confirmation dialog as a centred modal page pushed on the current navigator, and
 * wraps it in coroutines. showConfirmation builds the panel and buttons, pushes the route and
 * stores it in a shared holder the buttons close through. ask awaits that route's result and reads
 * it as a bool, and confirmation runs its callback when ask yields true.
 */
#include "base/src/widget/base_dialogs.h"

#include "base/src/widget/base_modal.h"
#include "base/src/widget/base_theme.h"

#include "base/src/navigation/navigation_context.h"
#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

router::RouteHandle BaseDialogs::showConfirmation(const QString& title, const std::optional<QString>& message,
                                                  const std::optional<QString>& positive)
{
    router::Navigator* context = NavigationContext::context();
    // Without a navigator no dialog can be shown; the empty handle makes ask answer false at once.
    if (!context)
        return {};
    // The buttons are wired before the route exists, so they capture this holder and reach the
    // route once the push below fills it; when lock yields nothing, a click does nothing.
    BaseModal::Self self = BaseModal::makeSelf();

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("confirmationDialog"));
    panel->setProperty("kit", QStringLiteral("dialog"));
    panel->setMinimumWidth(280);
    panel->setMaximumWidth(560);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    QLabel* titleLabel = BaseTheme::label(title, 22, 500);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    if (message) {
        auto* scroll = new QScrollArea(panel);
        scroll->setObjectName(QStringLiteral("messageScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        QLabel* text = BaseTheme::label(*message, 14, 400, QStringLiteral("variant"));
        text->setObjectName(QStringLiteral("message"));
        text->setWordWrap(true);
        text->setProperty("kit", QStringLiteral("scrollBody"));
        scroll->setWidget(text);
        // A long message scrolls within at most 320 pixels instead of growing the dialog past the
        // screen.
        scroll->setMaximumHeight(320);
        column->addWidget(scroll);
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    auto* no = new QPushButton(i18n::tr("no"), panel);
    no->setObjectName(QStringLiteral("no"));
    no->setProperty("kit", QStringLiteral("textError"));
    auto* yes = new QPushButton(positive.value_or(i18n::tr("yes")), panel);
    yes->setObjectName(QStringLiteral("positive"));
    yes->setProperty("kit", QStringLiteral("positive"));
    yes->setDefault(true);
    actions->addWidget(no);
    actions->addWidget(yes);
    column->addLayout(actions);
    // Closing without a value leaves the result unset, which ask reads as false.
    QObject::connect(no, &QPushButton::clicked, no, [self] {
        if (auto route = self->lock())
            route->close();
    });
    QObject::connect(yes, &QPushButton::clicked, yes, [self] {
        if (auto route = self->lock())
            route->close(true);
    });

    QWidget* page = BaseModal::centered(panel);
    // The barrier is black at alpha 138 of 255, about 54% opacity, and the page fades in over 150.
    router::PageOptions options = router::PageOptions::modal(QColor(0, 0, 0, 138), true, router::Transition::fade, 150);
    router::RouteHandle route = context->push(router::Page(page, options, QStringLiteral("ConfirmationDialog")));
    *self = route;
    return route;
}

QCoro::Task<> BaseDialogs::confirmation(std::function<void()> onConfirm, const QString& title,
                                        const std::optional<QString>& message, const std::optional<QString>& positive)
{
    QCoro::Task<bool> asking = ask(title, message, positive);
    // The answer is awaited first; an empty onConfirm means only the dialog is shown.
    if (co_await std::move(asking) && onConfirm)
        onConfirm();
}

QCoro::Task<bool> BaseDialogs::ask(const QString& title, const std::optional<QString>& message,
                                   const std::optional<QString>& positive)
{
    router::RouteHandle route = showConfirmation(title, message, positive);
    if (!route)
        co_return false;
    const router::Value result = co_await router::awaitResult(route);
    // Any result that is not a bool, including no result at all, counts as "no".
    co_return router::resultAs<bool>(result).value_or(false);
}
