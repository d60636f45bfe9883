/*
 * Registers the customer, staff and promotion routes. Customers form a list route with a pane,
 * where a detail id that parses as an object id is normalised before the form is built. On
 * desktop, staff and promotions each get a branch of their own; otherwise each is added as a
 * guarded page.
 */
#include "quorvel/module/catalogue/catalogue_routes.h"

#include "quorvel/module/catalogue/customer_form/customer_form_page.h"
#include "quorvel/module/catalogue/customer_list/customer_list_page.h"
#include "quorvel/module/catalogue/promotion_list/promotion_list_page.h"
#include "quorvel/module/catalogue/staff/staff_page.h"

#include "quorvel/constant/route_paths.h"

#include "platform/objectdb/values.h"

using namespace route_pages;
using router::Route;
using router::RouteState;

namespace {

router::Page customerCreate(const RouteState&)
{
    // nullopt as the id gives a form with no customer loaded, which is the create route.
    return router::Page(new CustomerFormPage(std::nullopt, false));
}

router::Page customerDetail(const RouteState& state)
{
    const QString param = state.param(QStringLiteral("id"));
    const auto id = objectdb::ObjectId::fromHex(param);
    // Like the cash in and out route, a parsable hex id is normalised through toHex and anything
    // else is passed through as typed.
    return router::Page(new CustomerFormPage(id ? id->toHex() : param, false));
}

} // namespace

void addCatalogueRoutes(RouteTable& table)
{
    namespace path = routes::catalogue;
    const router::PageBuilder customerForm = byObjectId(QStringLiteral("CustomerFormPage"), customerDetail);
    const router::PageBuilder staff = [](const RouteState&) { return router::Page(new StaffPage); };
    const router::PageBuilder promotions = [](const RouteState&) { return router::Page(new PromotionListPage); };
    addListRoutes(
        table, path::customers, [](router::Navigator* pane) { return new CustomerListPage(pane); }, customerCreate,
        customerForm);
    // The same two builders serve both layouts; only where the routes are registered changes.
    if (table.desktop) {
        table.branches.push_back(branch({Route::page(path::staffs, staff)}, path::staffs));
        table.branches.push_back(branch({Route::page(path::promotions, promotions)}, path::promotions));
    } else {
        table.pages.push_back(guarded(path::staffs, staff));
        table.pages.push_back(guarded(path::promotions, promotions));
    }
}
