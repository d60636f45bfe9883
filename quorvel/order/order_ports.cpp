/*
 * Holds the app-wide OrderSession and OrderScreens in function-local static shared pointers, which
 * are created lazily on the first session() or screens() call. An implementation installed before
 * that call replaces the default, and after reset() the next call builds the default again.
 * PrivatesOrderSession forwards each call to Privates or RoleGroup. KitOrderScreens forwards to
 * the kit's dialogs, overlays, right-hand sheet and router, with the void page factory kept in a
 * third static slot.
 */
#include "quorvel/order/order_ports.h"

#include "base/src/navigation/navigation_context.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/helper/session/role_group.h"

#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_side_sheet.h"

#include "platform/router/router.h"

#include <QWidget>

namespace {

std::shared_ptr<OrderSession>& sessionSlot()
{
    // A function-local static is built on first use, so no other file's static initialisation can
    // reach it before it exists.
    static std::shared_ptr<OrderSession> slot;
    return slot;
}

std::shared_ptr<OrderScreens>& screensSlot()
{
    static std::shared_ptr<OrderScreens> slot;
    return slot;
}

std::function<QWidget*()>& voidPageFactory()
{
    static std::function<QWidget*()> factory;
    return factory;
}

} // namespace

OrderSession& OrderPorts::session()
{
    auto& s = sessionSlot();
    // A null slot, whether never set, set to null or reset, is refilled with the default here.
    if (!s)
        s = std::make_shared<PrivatesOrderSession>();
    // The reference points at the object the slot holds now; after setSession or reset it may be
    // destroyed, so callers should not keep it across those calls.
    return *s;
}

OrderScreens& OrderPorts::screens()
{
    auto& s = screensSlot();
    if (!s)
        s = std::make_shared<KitOrderScreens>();
    return *s;
}

void OrderPorts::setSession(std::shared_ptr<OrderSession> session)
{
    sessionSlot() = std::move(session);
}

void OrderPorts::setScreens(std::shared_ptr<OrderScreens> screens)
{
    screensSlot() = std::move(screens);
}

void OrderPorts::reset()
{
    sessionSlot().reset();
    screensSlot().reset();
}

// --- the signed-in session ------------------------------------------------------------------------

const api::OutletItem& PrivatesOrderSession::currentOutlet()
{
    return Privates::currentOutlet();
}
qint64 PrivatesOrderSession::uniqueId()
{
    return Privates::uniqueId();
}
QCoro::Task<std::optional<qint64>> PrivatesOrderSession::queueNumber()
{
    return Privates::queueNumber();
}
QString PrivatesOrderSession::facilityLabel()
{
    return Privates::facilityLabel();
}
bool PrivatesOrderSession::hasCancelAccess()
{
    return RoleGroup::hasCancelAccess();
}

// --- the UI kit -----------------------------------------------------------------------------------

void KitOrderScreens::setVoidAuthenticationPage(std::function<QWidget*()> factory)
{
    voidPageFactory() = std::move(factory);
}

QCoro::Task<bool> KitOrderScreens::confirm(QString title, std::optional<QString> message)
{
    // If the dialog is dismissed without "yes", the callback never runs and the answer stays
    // false.
    bool yes = false;
    // The kit runs the callback before the dialog's task completes.
    co_await BaseDialogs::confirmation([&yes] { yes = true; }, title, message);
    co_return yes;
}

QCoro::Task<void> KitOrderScreens::showError(QString text)
{
    co_await BaseOverlays::error(text);
}

QCoro::Task<void> KitOrderScreens::showSuccess(QString text)
{
    co_await BaseOverlays::success(text);
}

QCoro::Task<bool> KitOrderScreens::authorizeVoid()
{
    const auto& factory = voidPageFactory();
    // Without a registered page or a navigation context, authorisation is refused without showing
    // anything.
    if (!factory || !NavigationContext::context())
        co_return false;
    const router::Value result = co_await BaseSideSheet::right(factory());
    // A result that is not a bool, such as a sheet closed without a value, counts as refused.
    co_return router::resultAs<bool>(result).value_or(false);
}

void KitOrderScreens::pop(const ScreenContext& context)
{
    // A destroyed context, or one that is not a widget, pops nothing.
    if (auto* widget = qobject_cast<QWidget*>(context.data()))
        router::Router::popFrom(widget);
}

void KitOrderScreens::push(const QString& path)
{
    // With no router, the push is dropped.
    if (auto* r = NavigationContext::router())
        r->pushRoute(path);
}
