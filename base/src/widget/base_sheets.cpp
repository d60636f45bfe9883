/*
 * Shows date and date-range pickers as fixed-size dialog panels, centred by BaseModal and pushed
 * as modal routes on the navigator from NavigationContext. Each panel's buttons close their own
 * route through a shared self slot, filled after the push. The show forms return the handle, and
 * the coroutine forms await it. spinner instead pushes the named "/spinner" route with its items
 * as extras and returns the chosen item.
 */
#include "base/src/widget/base_sheets.h"

#include "base/src/widget/base_modal.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/date_range_picker.h"

#include "base/src/navigation/navigation_context.h"
#include "platform/router/router.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Midnight of the day, the time given to every picked date.
Jiffy startOfDay(const QDate& day)
{
    return Jiffy(QDateTime(day, QTime(0, 0)));
}

// Returns the buttons through the out-parameters so callers can connect them. OK is the default
// button, so Enter confirms.
QHBoxLayout* pickerButtons(QWidget* parent, QPushButton** cancel, QPushButton** ok)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    *cancel = new QPushButton(QStringLiteral("CANCEL"), parent);
    (*cancel)->setObjectName(QStringLiteral("cancel"));
    (*cancel)->setProperty("kit", QStringLiteral("text"));
    *ok = new QPushButton(QStringLiteral("OK"), parent);
    (*ok)->setObjectName(QStringLiteral("ok"));
    (*ok)->setProperty("kit", QStringLiteral("text"));
    (*ok)->setDefault(true);
    row->addWidget(*cancel);
    row->addWidget(*ok);
    return row;
}

router::RouteHandle pushModal(QWidget* page, const QString& name)
{
    router::Navigator* context = NavigationContext::context();
    if (!context) {
        // With no navigator to own the page, it is deleted here instead.
        delete page;
        return {};
    }
    router::PageOptions options = router::PageOptions::modal(QColor(0, 0, 0, 138), true, router::Transition::fade, 150);
    return context->push(router::Page(page, options, name));
}

} // namespace

router::RouteHandle BaseSheets::showDate(const std::optional<Jiffy>& initial, const Jiffy& last,
                                         std::function<void(const Jiffy&)> onPicked)
{
    // Checked before building, so no panel is made without a navigator.
    if (!NavigationContext::context())
        return {};
    BaseModal::Self self = BaseModal::makeSelf();
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("datePicker"));
    panel->setProperty("kit", QStringLiteral("dialog"));
    panel->setFixedSize(360, 400);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 20, 16, 12);
    auto* calendar = new QCalendarWidget(panel);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumDate(QDate(1900, 1, 1));
    // Days after last cannot be chosen; the earliest is 1 January 1900.
    calendar->setMaximumDate(last.dateTime().date());
    // With no initial date, the calendar opens on today.
    calendar->setSelectedDate((initial ? *initial : Jiffy::now()).dateTime().date());
    column->addWidget(calendar, 1);
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    column->addLayout(pickerButtons(panel, &cancel, &ok));
    QObject::connect(cancel, &QPushButton::clicked, cancel, [self] {
        if (auto route = self->lock())
            route->close();
    });
    QObject::connect(ok, &QPushButton::clicked, ok, [self, calendar, onPicked] {
        auto route = self->lock();
        // Ignores clicks once the route is gone or no longer active, so onPicked cannot run twice.
        if (!route || !route->isActive())
            return;
        const QDate day = calendar->selectedDate();
        // The route closes before onPicked runs; the range picker calls onSelected first and
        // closes after.
        route->close();
        if (onPicked)
            onPicked(startOfDay(day));
    });
    router::RouteHandle route = pushModal(BaseModal::centered(panel), QStringLiteral("DatePicker"));
    *self = route;
    return route;
}

QCoro::Task<> BaseSheets::date(const std::optional<Jiffy>& initial, const Jiffy& last,
                               std::function<void(const Jiffy&)> onPicked)
{
    co_await router::awaitResult(showDate(initial, last, std::move(onPicked)));
}

router::RouteHandle BaseSheets::showDateRange(const Jiffy& start,
                                              std::function<void(const Jiffy&, const Jiffy&)> onSelected,
                                              const Jiffy& end)
{
    if (!NavigationContext::context())
        return {};
    BaseModal::Self self = BaseModal::makeSelf();
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("dateRangeDialog"));
    panel->setProperty("kit", QStringLiteral("rangePicker"));
    panel->setFixedSize(400, 400);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 12);
    // The picker gets the start and end dates, with the times of day left out.
    auto* picker = new DateRangePicker(start.dateTime().date(), end.dateTime().date(), panel);
    column->addWidget(picker, 1);
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    column->addLayout(pickerButtons(panel, &cancel, &ok));
    QObject::connect(cancel, &QPushButton::clicked, cancel, [self] {
        if (auto route = self->lock())
            route->close();
    });
    QObject::connect(ok, &QPushButton::clicked, ok, [self, picker, onSelected] {
        auto route = self->lock();
        if (!route || !route->isActive() || !picker->isComplete())
            return; // one end only: the range is not chosen yet
        if (onSelected)
            onSelected(startOfDay(*picker->start()), startOfDay(*picker->end()));
        route->close();
    });
    router::RouteHandle route = pushModal(BaseModal::centered(panel), QStringLiteral("DateRangePicker"));
    *self = route;
    return route;
}

QCoro::Task<> BaseSheets::dateRange(const Jiffy& start, std::function<void(const Jiffy&, const Jiffy&)> onSelected,
                                    const Jiffy& end)
{
    co_await router::awaitResult(showDateRange(start, std::move(onSelected), end));
}

QCoro::Task<SpinnerItemPtr> BaseSheets::spinner(QWidget* context, const SpinnerItems& items, const QString& title)
{
    // Prefers the router of the given widget and falls back to the one in NavigationContext. With
    // neither, the task completes with a null item.
    router::Router* router = context ? router::Router::of(context) : nullptr;
    if (!router)
        router = NavigationContext::router();
    if (!router)
        co_return SpinnerItemPtr{};
    // The three custom slots are passed as empty values.
    router::Extra extra{
        {QStringLiteral("title"), title},
        {QStringLiteral("spinnerItems"), items},
        {QStringLiteral("customItemWidget"), std::any()},
        {QStringLiteral("separatorWidget"), std::any()},
        {QStringLiteral("padding"), std::any()},
    };
    const router::Value result = co_await router->push(QStringLiteral("/spinner"), std::move(extra));
    // A result that is missing or not a SpinnerItemPtr gives a null item.
    co_return router::resultAs<SpinnerItemPtr>(result).value_or(nullptr);
}
