/*
 * Builds route-table nodes and matches a location's path against them. The factories set a node's
 * kind, builder and children, and withName and withRedirect return altered copies. matchLocation
 * normalises the path and parses the query. It then walks the table depth first through
 * matchRoutes and matchOne, which try routes in order and fall through to the next sibling when a
 * subtree fails. Each matched level adds a MatchStep, parent before children, and path parameters
 * reach the caller's map only when a whole subtree matches.
 */
#include "platform/router/route.h"

#include <QUrlQuery>

namespace router {

Route Route::page(QString path, PageBuilder builder, std::vector<Route> routes)
{
    Route r;
    r.m_kind = Kind::page;
    r.m_path = std::move(path);
    r.m_pageBuilder = std::move(builder);
    r.m_routes = std::move(routes);
    return r;
}

Route Route::shell(ShellBuilder builder, std::vector<Route> routes)
{
    Route r;
    r.m_kind = Kind::shell;
    r.m_shellBuilder = std::move(builder);
    r.m_routes = std::move(routes);
    return r;
}

Route Route::statefulShell(StatefulShellBuilder builder, std::vector<Branch> branches)
{
    Route r;
    r.m_kind = Kind::statefulShell;
    r.m_statefulShellBuilder = std::move(builder);
    r.m_branches = std::move(branches);
    return r;
}

// The copy carries the whole subtree; the receiver keeps its old name.
Route Route::withName(QString name) const
{
    Route r = *this;
    r.m_name = std::move(name);
    return r;
}

Route Route::withRedirect(Redirect redirect) const
{
    Route r = *this;
    r.m_redirect = std::move(redirect);
    return r;
}

// SkipEmptyParts drops empty segments, so repeated, leading and trailing slashes vanish and
// exactly one leading slash is put back: "orders//5/" gives "/orders/5".
QString normalizePath(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

namespace {

// A child path starting with a slash stands alone; otherwise it extends the parent pattern: prefix
// "/orders" and ":id" give "/orders/:id".
QString joinPattern(const QString& prefix, const QString& path)
{
    if (path.startsWith(QLatin1Char('/')) || prefix.isEmpty())
        return normalizePath(path);
    return normalizePath(prefix + QLatin1Char('/') + path);
}

// The first count segments as a path: ["orders", "5", "items"] with count 2 gives "/orders/5".
QString concretePath(const QStringList& segments, int count)
{
    return QLatin1Char('/') + segments.mid(0, count).join(QLatin1Char('/'));
}

bool matchRoutes(const std::vector<Route>& routes, const QStringList& segments, int pos, const QString& prefix,
                 QHash<QString, QString>& params, std::vector<MatchStep>& out);

bool matchOne(const Route& route, const QStringList& segments, int pos, const QString& prefix,
              QHash<QString, QString>& params, std::vector<MatchStep>& out)
{
    switch (route.kind()) {
    case Route::Kind::page: {
        const QStringList pattern = route.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // A pattern longer than what is left of the path cannot match; an empty pattern ("/" or
        // "") consumes nothing.
        if (pos + pattern.size() > segments.size())
            return false;
        QHash<QString, QString> captured;
        for (int i = 0; i < pattern.size(); ++i) {
            const QString& want = pattern[i];
            const QString& have = segments[pos + i];
            // A parameter's key drops the colon: ":id" against "5" stores id = 5.
            if (want.startsWith(QLatin1Char(':')))
                captured.insert(want.mid(1), have);
            else if (want != have)
                return false;
        }
        const int next = pos + static_cast<int>(pattern.size());
        MatchStep step{&route, -1, concretePath(segments, next), joinPattern(prefix, route.path())};
        std::vector<MatchStep> rest;
        // Works on a copy so a failed subtree leaves the caller's params untouched; a captured
        // name overrides the same name from a parent.
        QHash<QString, QString> merged = params;
        merged.insert(captured);
        // A page that uses up the path ends the match there, even when it has children; children
        // are tried only while segments remain.
        if (next == segments.size()) {
            out.push_back(step);
            params = merged;
            return true;
        }
        if (matchRoutes(route.routes(), segments, next, step.pattern, merged, rest)) {
            out.push_back(step);
            out.insert(out.end(), rest.begin(), rest.end());
            params = merged;
            return true;
        }
        return false;
    }
    // A shell consumes no segments: its step has an empty location and the parent's pattern, and
    // it matches only through one of its children.
    case Route::Kind::shell: {
        std::vector<MatchStep> rest;
        QHash<QString, QString> merged = params;
        if (!matchRoutes(route.routes(), segments, pos, prefix, merged, rest))
            return false;
        out.push_back(MatchStep{&route, -1, {}, prefix});
        out.insert(out.end(), rest.begin(), rest.end());
        params = merged;
        return true;
    }
    case Route::Kind::statefulShell: {
        for (int b = 0; b < static_cast<int>(route.branches().size()); ++b) {
            std::vector<MatchStep> rest;
            QHash<QString, QString> merged = params;
            // Branches are tried in order and the first whose routes match wins; its index goes
            // into the step.
            if (matchRoutes(route.branches()[b].routes, segments, pos, prefix, merged, rest)) {
                out.push_back(MatchStep{&route, b, {}, prefix});
                out.insert(out.end(), rest.begin(), rest.end());
                params = merged;
                return true;
            }
        }
        return false;
    }
    }
    return false;
}

bool matchRoutes(const std::vector<Route>& routes, const QStringList& segments, int pos, const QString& prefix,
                 QHash<QString, QString>& params, std::vector<MatchStep>& out)
{
    for (const Route& route : routes) {
        if (matchOne(route, segments, pos, prefix, params, out))
            return true;
    }
    return false;
}

} // namespace

bool matchLocation(const std::vector<Route>& routes, const QString& location, RouteState& state,
                   std::vector<MatchStep>& steps)
{
    // Example: "/orders//5/?tab=items" gives path "/orders/5", query tab = items and location
    // "/orders/5?tab=items"; a repeated query key keeps its last value.
    const int q = location.indexOf(QLatin1Char('?'));
    const QString path = normalizePath(q < 0 ? location : location.left(q));
    state.path = path;
    state.queryParameters.clear();
    if (q >= 0) {
        const QUrlQuery query(location.mid(q + 1));
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            state.queryParameters.insert(item.first, item.second);
    }
    state.location = q < 0 ? path : path + location.mid(q);
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QHash<QString, QString> params;
    steps.clear();
    // On failure path, query and location are already filled, so the caller can report what was
    // not found; parameters, pattern and name stay as they were.
    if (!matchRoutes(routes, segments, 0, QString(), params, steps))
        return false;
    state.pathParameters = params;
    // Taken from the deepest page step, so a nested leaf reports its full joined pattern, such as
    // "/orders/:id".
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->route->kind() == Route::Kind::page) {
            state.matchedPattern = it->pattern;
            state.name = it->route->name();
            break;
        }
    }
    return true;
}

} // namespace router
