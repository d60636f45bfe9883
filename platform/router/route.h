#pragma once

#include "platform/router/page.h"

#include <functional>
#include <optional>
#include <vector>

namespace router {

class Navigator;
class StatefulShell;

using PageBuilder = std::function<Page(const RouteState&)>;
// A shell wraps the pages of its sub-routes: its page must show navigator (its own stack).
using ShellBuilder = std::function<Page(const RouteState&, Navigator* navigator)>;
// A stateful shell has one stack per branch: its page must show shell (which shows the
// current branch's stack) and usually a way to switch branches (StatefulShell::goBranch).
using StatefulShellBuilder = std::function<Page(const RouteState&, StatefulShell* shell)>;
// Returns another location to go to instead, or nothing to stay.
using Redirect = std::function<std::optional<QString>(const RouteState&)>;

class Route;

struct Branch {
    std::vector<Route> routes;
    QString initialLocation; // where the branch starts when first shown (default: its first route)
};

// One node of the route table: a page with a path pattern ("/orders", ":id"; sub-route paths
// are relative to their parent), a shell around sub-routes, or a stateful shell with branches.
class Route {
public:
    enum class Kind { page, shell, statefulShell };

    static Route page(QString path, PageBuilder builder, std::vector<Route> routes = {});
    static Route shell(ShellBuilder builder, std::vector<Route> routes);
    static Route statefulShell(StatefulShellBuilder builder, std::vector<Branch> branches);

    Route withName(QString name) const;
    Route withRedirect(Redirect redirect) const;

    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    const QString& name() const { return m_name; }
    const std::vector<Route>& routes() const { return m_routes; }
    const std::vector<Branch>& branches() const { return m_branches; }
    const PageBuilder& pageBuilder() const { return m_pageBuilder; }
    const ShellBuilder& shellBuilder() const { return m_shellBuilder; }
    const StatefulShellBuilder& statefulShellBuilder() const { return m_statefulShellBuilder; }
    const Redirect& redirect() const { return m_redirect; }

private:
    Kind m_kind = Kind::page;
    QString m_path;
    QString m_name;
    std::vector<Route> m_routes;
    std::vector<Branch> m_branches;
    PageBuilder m_pageBuilder;
    ShellBuilder m_shellBuilder;
    StatefulShellBuilder m_statefulShellBuilder;
    Redirect m_redirect;
};

// One level of a matched location: the route node and, for pages, the concrete path up to
// and including this node ("/orders/5"); for a stateful shell, the branch that matched.
struct MatchStep {
    const Route* route = nullptr;
    int branch = -1;
    QString matchedLocation;
    QString pattern;
};

// Splits location into path and query and finds the chain of routes that matches its path,
// first match wins. Returns false when no page route matches the whole path.
bool matchLocation(const std::vector<Route>& routes, const QString& location, RouteState& state,
                   std::vector<MatchStep>& steps);

// "/a//b/" -> "/a/b"; "" -> "/".
QString normalizePath(const QString& path);

} // namespace router
