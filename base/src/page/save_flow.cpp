/*
 * Drives one form save through its states. confirmThen claims the form and askThen awaits the
 * dialog. loading and finished pass through to the RequestView. succeeded marks the flow done, and
 * announceAndLeave awaits the success overlay before it navigates.
 */
#include "base/src/page/save_flow.h"

#include "base/src/page/page.h"
#include "base/src/page/request_view.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_overlays.h"

#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QPointer>

SaveFlow::SaveFlow(Page* page, RequestView* request) : QObject(page), m_page(page), m_request(request) {}

void SaveFlow::confirmThen(QString question, std::function<void()> proceed)
{
    if (!idle())
        return;
    m_running = true;
    askThen(std::move(question), std::move(proceed));
}

QCoro::Task<> SaveFlow::askThen(QString question, std::function<void()> proceed)
{
    QPointer<SaveFlow> self(this);
    QCoro::Task<bool> dialog = BaseDialogs::ask(question);
    const bool confirmed = co_await std::move(dialog);
    // The dialog can outlive the flow, for instance when its page closes; then nothing more runs.
    if (!self)
        co_return;
    if (!confirmed) {
        m_running = false;
        co_return;
    }
    proceed();
}

void SaveFlow::loading()
{
    m_request->loading();
}

void SaveFlow::succeeded(QString desktopRoute)
{
    m_done = true;
    announceAndLeave(std::move(desktopRoute));
}

void SaveFlow::finished()
{
    m_request->finished();
    // After a success the flag stays set, so the form takes no further save while it leaves.
    if (!m_done)
        m_running = false;
}

QCoro::Task<> SaveFlow::announceAndLeave(QString desktopRoute)
{
    QPointer<Page> page(m_page);
    QCoro::Task<> overlay = BaseOverlays::success(i18n::tr("data_has_been_successfully_saved"));
    co_await std::move(overlay);
    if (!page)
        co_return;
    if (!page->isMobileLayout() && !desktopRoute.isEmpty()) {
        // When the router is already at desktopRoute, it pops with true instead, as on the mobile
        // layout.
        if (auto* router = router::Router::of(page); router && router->location() != desktopRoute) {
            router->go(desktopRoute);
            co_return;
        }
    }
    router::Router::popFrom(page, true);
}
