/*
 * Turns locations into stacks of routes across nested navigators. resolve matches a location,
 * applies the global and per-route redirects and yields MatchSteps. reconcile keeps the routed
 * entries of a stack that already match those steps, closes the rest, builds what is missing and
 * descends into shell entries for the steps after them. go reconciles from the root; push and
 * replace add or swap one entry in the innermost stack already on the way; pop acts on the deepest
 * stack that can pop. Stack changes feed notifyLocation, which emits only when the innermost
 * routed location changes.
 */
#include "platform/router/router.h"

#include <QLabel>
#include <QUrlQuery>

namespace router {

namespace {

// Set on the root navigator so Router::of can find this router from any widget inside it.
const char* kRouterProperty = "quorvelRouter";

// A stateful shell's current branch stack comes first; a plain page yields nullptr.
Navigator* activeNested(const RouteHandle& entry)
{
    if (!entry)
        return nullptr;
    if (StatefulShell* shell = entry->statefulShell())
        return shell->currentNavigator();
    return entry->nestedNavigator();
}

// Skips dialogs and sheets pushed without a location, so location and push targets follow the page
// beneath them.
RouteHandle topPageEntry(const Navigator* nav, int* index = nullptr)
{
    const auto routes = nav->routes();
    for (int i = static_cast<int>(routes.size()) - 1; i >= 0; --i) {
        if (routes[i]->isRouted()) {
            if (index)
                *index = i;
            return routes[i];
        }
    }
    return {};
}

// Only the path is normalised and the query is kept as written, the same form matchLocation stores
// in state.location, so redirect targets compare equal to it.
QString normalizeLocation(const QString& location)
{
    const int q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? normalizePath(location) : normalizePath(location.left(q)) + location.mid(q);
}

// Pops the innermost stack that can pop: a shell's inner stack first, the shell itself only when
// its inner stack holds a single route.
bool popIn(Navigator* nav, const Value& value)
{
    RouteHandle top = nav->top();
    if (!top)
        return false;
    if (Navigator* inner = activeNested(top); inner && popIn(inner, value))
        return true;
    return nav->pop(value);
}

bool canPopIn(const Navigator* nav)
{
    RouteHandle top = nav->top();
    if (!top)
        return false;
    if (Navigator* inner = activeNested(top); inner && canPopIn(inner))
        return true;
    return nav->canPop();
}

} // namespace

// The root is made without a parent and handed to place to be put on screen; the first go runs
// inside the constructor, so the stack is built before it returns.
Router::Router(RouterConfig config, QObject* parent) : QObject(parent), m_config(std::move(config))
{
    m_root = new Navigator;
    m_root->setObjectName(QStringLiteral("rootNavigator"));
    m_root->setProperty(kRouterProperty, QVariant::fromValue<QObject*>(this));
    connect(m_root, &Navigator::stackChanged, this, &Router::notifyLocation);
    if (m_config.place)
        m_config.place(m_root);
    go(m_config.initialLocation);
}

// The property is cleared so Router::of stops finding this router; a root that has a parent is
// left to that parent to delete.
Router::~Router()
{
    if (m_root) {
        m_root->setProperty(kRouterProperty, QVariant());
        if (!m_root->parent())
            delete m_root.data();
    }
}

Router* Router::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kRouterProperty);
        if (v.isValid())
            return qobject_cast<Router*>(v.value<QObject*>());
    }
    return nullptr;
}

Router::Resolution Router::resolve(const QString& location, const Extra& extra) const
{
    QString current = location;
    // Each hop rematches the new location; hops counts redirects followed, so with redirectLimit 2
    // a third redirect ends in the error page, which reports the location reached.
    for (int hops = 0;; ++hops) {
        Resolution r;
        r.state.extra = extra;
        const bool matched = matchLocation(m_config.routes, current, r.state, r.steps);
        if (hops > m_config.redirectLimit) {
            r.error = true;
            r.steps.clear();
            r.state.error = QStringLiteral("too many redirects at %1").arg(r.state.location);
            return r;
        }
        // The global redirect runs before the no-match check, so it can send unknown locations
        // elsewhere; a target equal to the current location after normalising means stay.
        if (m_config.redirect) {
            if (auto to = m_config.redirect(r.state); to && normalizeLocation(*to) != r.state.location) {
                current = *to;
                continue;
            }
        }
        if (!matched) {
            r.error = true;
            r.steps.clear();
            r.state.error = QStringLiteral("no route for %1").arg(r.state.location);
            return r;
        }
        bool redirected = false;
        // Route redirects run root to leaf and the first that moves wins; each sees its own step's
        // state, so a parent page sees only its part of the path.
        for (size_t i = 0; i < r.steps.size() && !redirected; ++i) {
            const Redirect& redirect = r.steps[i].route->redirect();
            if (!redirect)
                continue;
            if (auto to = redirect(stepState(r, i)); to && normalizeLocation(*to) != r.state.location) {
                current = *to;
                redirected = true;
            }
        }
        if (!redirected)
            return r;
    }
}

// Example: for "/orders/5?tab=a" with steps "/orders" and "/orders/:id", the parent gets location
// and path "/orders" and no query; the leaf keeps the full state.
RouteState Router::stepState(const Resolution& r, size_t index) const
{
    RouteState state = r.state;
    const MatchStep& step = r.steps[index];
    state.matchedPattern = step.pattern;
    state.name = step.route->name();
    // A parent page below the matched one stands for its own part of the path.
    const bool parentPage = step.route->kind() == Route::Kind::page && index + 1 < r.steps.size();
    if (parentPage) {
        state.location = step.matchedLocation;
        state.path = step.matchedLocation;
        state.queryParameters.clear();
    }
    return state;
}

// Shells get a fresh Navigator or StatefulShell wired to notifyLocation, which becomes the page
// itself when the builder returns no widget; the branch is selected before the builder runs. The
// bookkeeping set after pushing is what reconcile compares later: the leaf keeps the full location
// with query, parents their partial path.
RouteHandle Router::buildEntry(Navigator* nav, const Resolution& r, size_t index, RouteEntry* replacing)
{
    const MatchStep& step = r.steps[index];
    RouteState state = stepState(r, index);
    Page page;
    QPointer<Navigator> nested;
    QPointer<StatefulShell> shell;
    switch (step.route->kind()) {
    case Route::Kind::page:
        page = step.route->pageBuilder()(state);
        break;
    case Route::Kind::shell:
        nested = new Navigator;
        connect(nested, &Navigator::stackChanged, this, &Router::notifyLocation);
        page = step.route->shellBuilder()(state, nested);
        if (!page.widget)
            page.widget = nested;
        break;
    case Route::Kind::statefulShell:
        shell = new StatefulShell(this, step.route);
        for (int b = 0; b < shell->branchCount(); ++b)
            connect(shell->navigator(b), &Navigator::stackChanged, this, &Router::notifyLocation);
        connect(shell, &StatefulShell::currentIndexChanged, this, &Router::notifyLocation);
        shell->setCurrentIndex(step.branch);
        page = step.route->statefulShellBuilder()(state, shell);
        if (!page.widget)
            page.widget = shell;
        break;
    }
    RouteHandle entry = replacing ? nav->replace(replacing, std::move(page), state) : nav->push(std::move(page), state);
    entry->m_routeKey = step.route;
    entry->m_matchedLocation = index + 1 == r.steps.size() ? r.state.location : step.matchedLocation;
    entry->m_nestedNavigator = nested;
    entry->m_statefulShell = shell;
    return entry;
}

// Keeps the longest run of routed entries equal to the wanted steps by route node and location,
// closes the rest and builds what is missing. Example: stack "/", "/orders", "/orders/7" against
// "/orders/5" keeps two, truncates at 2 and builds "/orders/5"; the same node with other
// parameters is rebuilt.
RouteHandle Router::reconcile(Navigator* nav, const Resolution& r, size_t from)
{
    const size_t n = r.steps.size();
    std::vector<size_t> desired;
    size_t j = from;
    while (j < n && r.steps[j].route->kind() == Route::Kind::page)
        desired.push_back(j++);
    if (j < n)
        desired.push_back(j); // a shell: the steps after it live in its own stack

    auto keyOf = [&](size_t i) {
        if (r.steps[i].route->kind() != Route::Kind::page)
            return QString();
        return i + 1 == n ? r.state.location : r.steps[i].matchedLocation;
    };

    const auto routes = nav->routes();
    size_t matched = 0;
    int lastMatched = -1;
    bool mismatch = false;
    RouteHandle last;
    for (int idx = 0; idx < routes.size(); ++idx) {
        const RouteHandle& e = routes[idx];
        if (!e->isRouted())
            continue; // a dialog or sheet: it stays as long as the page below it stays
        if (matched < desired.size() && e->m_routeKey == r.steps[desired[matched]].route
            && e->m_matchedLocation == keyOf(desired[matched])) {
            ++matched;
            lastMatched = idx;
            last = e;
            continue;
        }
        // A routed entry beyond the wanted ones also lands here, so extra pages are closed.
        mismatch = true;
        break;
    }
    // When every entry matched and none is missing, nothing is closed and dialogs above the last
    // page stay.
    if (mismatch || matched < desired.size())
        nav->truncate(lastMatched + 1);
    for (; matched < desired.size(); ++matched)
        last = buildEntry(nav, r, desired[matched]);

    // The steps after the shell are reconciled inside it; a stateful shell first switches to the
    // matched branch.
    if (j < n && last) {
        if (StatefulShell* shell = last->statefulShell()) {
            shell->setCurrentIndex(r.steps[j].branch);
            return reconcile(shell->navigator(r.steps[j].branch), r, j + 1);
        }
        if (Navigator* inner = last->nestedNavigator())
            return reconcile(inner, r, j + 1);
    }
    return last;
}

// onTop pushes the error over the current stack; otherwise the root is cleared first. The private
// key marks it as routed, so location() sees it and reconcile never keeps it, as no step carries
// that key.
RouteHandle Router::showError(const Resolution& r, bool onTop)
{
    Page page;
    if (m_config.errorBuilder) {
        page = m_config.errorBuilder(r.state);
    } else {
        auto* label = new QLabel(r.state.error);
        label->setObjectName(QStringLiteral("routerError"));
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        page = Page(label);
    }
    if (!onTop)
        m_root->truncate(0);
    RouteHandle entry = m_root->push(std::move(page), r.state);
    entry->m_routeKey = &m_errorKey;
    entry->m_matchedLocation = r.state.location;
    return entry;
}

void Router::go(const QString& location, Extra extra)
{
    const Resolution r = resolve(location, extra);
    if (r.error)
        showError(r, false);
    else
        reconcile(m_root, r, 0);
    notifyLocation();
}

// Descends through shells already shown and returns the stack to push into, with from set to the
// first step to build: an empty stack gets the remaining chain from i, a stack with no shell left
// to pass gets only the leaf (n - 1), and a shell that is not the top page is pushed itself from
// s.
Navigator* Router::pushTarget(const Resolution& r, size_t& from)
{
    const size_t n = r.steps.size();
    Navigator* nav = m_root;
    size_t i = 0;
    while (true) {
        size_t s = i;
        while (s < n && r.steps[s].route->kind() == Route::Kind::page)
            ++s;
        if (s >= n || nav->depth() == 0) {
            from = nav->depth() == 0 ? i : n - 1;
            return nav;
        }
        RouteHandle top = topPageEntry(nav);
        if (!top || top->m_routeKey != r.steps[s].route) {
            from = s; // the shell is not showing: push it, with its own stack
            return nav;
        }
        if (StatefulShell* shell = top->statefulShell()) {
            shell->setCurrentIndex(r.steps[s].branch);
            nav = shell->currentNavigator();
        } else {
            nav = top->nestedNavigator();
        }
        i = s + 1;
        // A shell entry without a nested stack sends the push to the root.
        if (!nav)
            return m_root;
    }
}

RouteHandle Router::pushRoute(const QString& location, Extra extra)
{
    const Resolution r = resolve(location, extra);
    RouteHandle entry;
    if (r.error) {
        entry = showError(r, true);
    } else {
        size_t from = 0;
        Navigator* nav = pushTarget(r, from);
        // An empty stack gets the whole chain; otherwise one entry is pushed and, when it is a
        // shell, its inner stack is filled with the steps after it.
        if (nav->depth() == 0) {
            entry = reconcile(nav, r, from);
        } else {
            entry = buildEntry(nav, r, from);
            if (Navigator* inner = activeNested(entry))
                reconcile(inner, r, from + 1);
        }
    }
    notifyLocation();
    return entry;
}

QCoro::Task<Value> Router::push(const QString& location, Extra extra)
{
    RouteHandle entry = pushRoute(location, std::move(extra));
    // Made here and awaited in the next statement: g++ 12 destroys the temporaries of a co_await
    // full-expression twice, and the handle passed by value is one of them.
    QCoro::Task<Value> result = awaitResult(entry);
    co_return co_await std::move(result);
}

void Router::replace(const QString& location, Extra extra)
{
    const Resolution r = resolve(location, extra);
    if (r.error) {
        showError(r, false);
        notifyLocation();
        return;
    }
    size_t from = 0;
    Navigator* nav = pushTarget(r, from);
    // Swaps the topmost routed page of the target stack in place; with none there, the chain is
    // built into it as go would.
    RouteHandle old = nav->depth() > 0 ? topPageEntry(nav) : RouteHandle{};
    if (!old) {
        reconcile(nav, r, from);
        notifyLocation();
        return;
    }
    RouteHandle entry = buildEntry(nav, r, from, old.get());
    if (Navigator* inner = activeNested(entry))
        reconcile(inner, r, from + 1);
    notifyLocation();
}

bool Router::pop(Value value)
{
    const bool popped = popIn(m_root, value);
    notifyLocation();
    return popped;
}

bool Router::canPop() const
{
    return m_root && canPopIn(m_root);
}

bool Router::popFrom(const QWidget* widget, Value value)
{
    // Walks outward from the widget's route through the routes holding each enclosing navigator
    // and closes the first that is not at the bottom of its stack; a button on the bottom page of
    // a shell's inner stack thus closes the shell's own entry.
    for (RouteEntry* e = RouteEntry::of(widget); e; e = e->navigator() ? RouteEntry::of(e->navigator()) : nullptr) {
        if (e->navigator() && e->navigator()->indexOf(e) > 0)
            return e->close(std::move(value));
    }
    return false;
}

bool Router::canPopFrom(const QWidget* widget)
{
    for (RouteEntry* e = RouteEntry::of(widget); e; e = e->navigator() ? RouteEntry::of(e->navigator()) : nullptr) {
        if (e->navigator() && e->navigator()->indexOf(e) > 0)
            return true;
    }
    return false;
}

// Follows the top routed entry through each active nested stack and reports the innermost page's
// location; shell entries add nothing, and a shell with no routed page inside leaves the value
// found above it, possibly empty.
QString Router::location() const
{
    QString location;
    Navigator* nav = m_root;
    while (nav) {
        RouteHandle top = topPageEntry(nav);
        if (!top)
            break;
        Navigator* inner = activeNested(top);
        if (!inner)
            location = top->state().location;
        nav = inner;
    }
    return location;
}

void Router::goBranch(StatefulShell* shell, int index, bool initialLocation)
{
    if (index < 0 || index >= shell->branchCount())
        return;
    Navigator* nav = shell->navigator(index);
    // A first visit or a requested reset navigates to the branch's initial location, else the path
    // of its first route; otherwise the branch is shown with its stack as left.
    if (initialLocation || nav->depth() == 0) {
        const Branch& branch = shell->m_route->branches()[static_cast<size_t>(index)];
        QString location = branch.initialLocation;
        if (location.isEmpty() && !branch.routes.empty())
            location = branch.routes.front().path();
        go(location);
        return;
    }
    shell->setCurrentIndex(index);
    notifyLocation();
}

void Router::notifyLocation()
{
    // Comparing with the last value makes repeated calls during one navigation emit once for the
    // new location.
    const QString now = location();
    if (now != m_lastLocation) {
        m_lastLocation = now;
        emit locationChanged(now);
    }
}

} // namespace router
