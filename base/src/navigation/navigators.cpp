/*
 * Pushes pages onto a navigator with a 200 ms fade both ways, pops the context's top route, and
 * opens list locations either in a detail pane or over the list.
 */
#include "base/src/navigation/navigators.h"

#include "base/src/navigation/navigation_context.h"

#include "platform/router/router.h"

QPointer<router::Navigator> Navigators::sideSheetNavigatorState;

router::RouteHandle Navigators::pushRoute(QWidget* page, QWidget* context)
{
    router::Navigator* nav = context ? router::Navigator::of(context) : NavigationContext::context();
    // With no navigator the page would have no owner, so it is deleted here and an empty handle is
    // returned.
    if (!nav) {
        delete page;
        return {};
    }
    router::PageOptions options;
    options.transition = router::Transition::fade;
    options.transitionMs = 200;
    options.reverseTransitionMs = 200;
    // The page's class name becomes the route's name.
    return nav->push(router::Page(page, options, QString::fromLatin1(page->metaObject()->className())));
}

QCoro::Task<router::Value> Navigators::push(QWidget* page, QWidget* context)
{
    router::RouteHandle route = pushRoute(page, context);
    co_return co_await router::awaitResult(route);
}

router::RouteHandle Navigators::openFromList(QWidget* list, router::Navigator* pane, const QString& location,
                                             router::Extra extra)
{
    router::Router* router = router::Router::of(list);
    if (!router)
        return {};
    // Without a pane the location is pushed and its own route handed back; with one, go() replaces
    // what the pane shows and the pane's top route is returned.
    if (!pane)
        return router->pushRoute(location, std::move(extra));
    router->go(location, std::move(extra));
    return pane->top();
}

void Navigators::pop(router::Value result)
{
    router::Navigator* nav = NavigationContext::context();
    if (nav && nav->canPop())
        nav->pop(std::move(result));
}
