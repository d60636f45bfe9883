/*
 * Builds the customer list, with an optional form pane beside it. One live model starts from an
 * empty search and is re-queried on each search. Each row carries the customer's hex object id as
 * its key, which open turns into the form's route. Pull-to-refresh adds a load event to the shared
 * list bloc, and RequestView follows that bloc between its loading and finished states.
 */
#include "quorvel/module/catalogue/customer_list/customer_list_page.h"

#include "quorvel/module/catalogue/customer_list/customer_list_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/customer_dao.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/load_state_stack.h"
#include "base/src/widget/pull_to_refresh.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The name is spelled and its initials fill the placeholder. Phone, email and the membership badge
// are added only when present, and phone and email only when non-empty.
LiveListModel::Roles customerRoles(const Customer& c)
{
    const QString name = Formats::spell(c.name());
    LiveListModel::Roles roles{
        {ListRole::Title, name}, {ListRole::Placeholder, Formats::initials(name)}, {ListRole::Key, c.id().toHex()}};
    if (c.phone() && !c.phone()->isEmpty())
        roles.insert(ListRole::Subtitle, *c.phone());
    if (c.email() && !c.email()->isEmpty())
        roles.insert(ListRole::Caption, *c.email());
    if (c.membership())
        roles.insert(ListRole::Badge, i18n::tr("membership"));
    return roles;
}

} // namespace

CustomerListPage::CustomerListPage(router::Navigator* pane, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<CustomerListBloc>()), m_pane(pane), m_search(new TextController(this)),
      m_model(LiveListModel::over(CustomerDao::search(QString()), customerRoles, this))
{
    setObjectName(QStringLiteral("customerListPage"));
    // The request view reacts to the bloc only from its loading state until its finished state.
    RequestView::watch(
        this, m_bloc,
        RequestReactions<CustomerListState>::between<CustomerListLoadLoading, CustomerListLoadFinished>());

    BaseWidgets::listBesidePane(this, buildListPanel(), m_pane, QStringLiteral("customerListFrame"));
}

CustomerListPage::~CustomerListPage() = default;

QWidget* CustomerListPage::buildListPanel()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("customer_list");
    bar.searchOption = SearchOption{m_search, [this](const QString& text) { search(text); }};
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("customerListBar"));

    m_list = new BaseListView;
    m_list->setObjectName(QStringLiteral("customerList"));
    m_list->setRowHeight(80);
    m_list->tileDelegate()->setInitialsBox(50, 10);
    m_list->setModel(m_model);
    connect(m_list, &BaseListView::rowActivated, this, &CustomerListPage::open);
    // The refresh only queues the load event and returns at once; it does not wait for the
    // download.
    new PullToRefresh(m_list, [this]() -> QCoro::Task<> {
        m_bloc.add(CustomerListLoad{});
        co_return;
    });

    // No rows, or none matching: the no-data view, without pull-to-refresh.
    m_stack = new LoadStateStack(m_list);
    m_stack->setObjectName(QStringLiteral("customerListBody"));
    m_stack->followRows(m_model);

    auto* addButton
        = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"), QStringLiteral("add"));
    connect(addButton, &QPushButton::clicked, this, &CustomerListPage::add);

    BaseScaffold::Options options;
    options.appBar = appBar;
    QPointer<LoadStateStack> stack = m_stack;
    // The builder hands back the one stack made here instead of building a new body each time.
    options.bodyBuilder = [stack] { return stack.data(); };
    options.bottomNavigationBar = new BaseBottomBar({addButton}, true);
    auto* scaffold = new BaseScaffold(std::move(options));
    return scaffold;
}

QString CustomerListPage::searchText() const
{
    return m_search->text();
}

void CustomerListPage::search(const QString& text)
{
    m_search->setText(text);
    // The box text is set as well, so a search called from outside shows its text; the model's
    // results are swapped while the model itself is kept.
    m_model->setResults<Customer>(CustomerDao::search(text), customerRoles);
}

void CustomerListPage::open(int row)
{
    // The key holds the hex object id, and a row without one does nothing; otherwise the route is
    // the customers path, a slash and the id.
    const QString id = m_model->index(row).data(ListRole::Key).toString();
    if (!id.isEmpty())
        navigate(routes::catalogue::customers + QLatin1Char('/') + id);
}

void CustomerListPage::add()
{
    navigate(routes::catalogue::customerCreate);
}

void CustomerListPage::navigate(const QString& location)
{
    auto* router = router::Router::of(this);
    if (!router)
        return;
    // Beside the list the form replaces what the pane shows; on a narrow window it is pushed.
    if (m_pane)
        router->go(location);
    else
        router->pushRoute(location);
}
