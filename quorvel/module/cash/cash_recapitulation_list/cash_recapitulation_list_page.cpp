/*
 * Lists the closed shifts held on the device and starts a new closing. A live model over every
 * stored closing fills the list, each row carrying its id as the Key role. A row press navigates
 * to that closing's detail route. "recap_now" adds a Detail event to the application-wide list
 * controller, and onState opens the create route with the returned figures once Success arrives.
 * Pull-to-refresh adds a Load event. Both flows' Loading and Finished states drive the shared
 * request loader. When a pane is given, the create and detail routes replace what the pane shows,
 * while cash in and out is always pushed on top.
 */
#include "quorvel/module/cash/cash_recapitulation_list/cash_recapitulation_list_page.h"

#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_page.h"
#include "quorvel/module/cash/cash_recapitulation_list/cash_recapitulation_list_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_cash.h"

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

// In the machine's own locale.
QString when(const std::optional<objectdb::Timestamp>& value)
{
    // A missing timestamp is handed on as nullopt rather than converted, and formatted as such.
    return Formats::dateTime(value ? std::optional<Jiffy>(Jiffy(value->toLocal())) : std::nullopt);
}

// The Key role holds the id as text and is what open reads back; for example a closing with id 42
// gives the key "42".
LiveListModel::Roles closingRoles(const CashRecapitulation& c)
{
    return LiveListModel::Roles{
        {ListRole::Title, c.staff().value_or(QString())},
        {ListRole::Subtitle, when(c.start()) + QStringLiteral(" - ") + when(c.end())},
        {ListRole::Trailing, Formats::spell(c.amount())},
        {ListRole::Key, QString::number(c.id())},
    };
}

} // namespace

CashRecapitulationListPage::CashRecapitulationListPage(router::Navigator* pane, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<CashRecapitulationListBloc>()), m_pane(pane),
      m_model(LiveListModel::over(Realms::get().all<CashRecapitulation>(), closingRoles, this))
{
    setObjectName(QStringLiteral("CashRecapitulationListPage"));
    // Both the Load and the Detail flow count as a request, so the loader covers pulls and
    // "recap_now" alike.
    RequestView::watch(this, m_bloc, [] {
        RequestReactions<CashRecapitulationListState> r;
        r.isLoading = [](const CashRecapitulationListState& s) {
            return std::holds_alternative<CashRecapitulationListLoadLoading>(s)
                || std::holds_alternative<CashRecapitulationListDetailLoading>(s);
        };
        r.isFinished = [](const CashRecapitulationListState& s) {
            return std::holds_alternative<CashRecapitulationListLoadFinished>(s)
                || std::holds_alternative<CashRecapitulationListDetailFinished>(s);
        };
        return r;
    }());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &CashRecapitulationListPage::onState);

    // The recapitulation shown beside the list sits in a card of its own.
    RoundedBox* paneFrame = nullptr;
    // Without a pane, paneFrame stays null and only the list is laid out.
    if (m_pane) {
        paneFrame = BaseWidgets::card(m_pane, QStringLiteral("cashRecapitulationPaneFrame"));
    }
    BaseWidgets::listBesidePane(this, buildListPanel(), paneFrame, QStringLiteral("cashRecapitulationListFrame"));
}

CashRecapitulationListPage::~CashRecapitulationListPage() = default;

QWidget* CashRecapitulationListPage::buildListPanel()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("cash_recapitulation_list");
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("cashRecapitulationListBar"));

    m_list = new BaseListView;
    m_list->setObjectName(QStringLiteral("cashRecapitulationList"));
    m_list->setRowHeight(72);
    m_list->setModel(m_model);
    connect(m_list, &BaseListView::rowActivated, this, &CashRecapitulationListPage::open);
    // The refresh only queues the Load event and ends at once; the loader states come from the
    // controller.
    new PullToRefresh(m_list, [this]() -> QCoro::Task<> {
        m_bloc.add(CashRecapitulationListLoad{});
        co_return;
    });

    // No rows, or none matching: the no-data view, without pull-to-refresh.
    m_stack = new LoadStateStack(m_list);
    m_stack->setObjectName(QStringLiteral("cashRecapitulationListBody"));
    m_stack->followRows(m_model);

    auto* cashInOut = BaseWidgets::button(QStringLiteral("outlined"), i18n::tr("cash_in_out"),
                                          QStringLiteral("swap_horiz"), QStringLiteral("cashInOut"));
    connect(cashInOut, &QPushButton::clicked, this, [this] { navigate(routes::cash::cashInOuts, true); });

    auto* recapNow = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("recap_now"), QStringLiteral("receipt"),
                                         QStringLiteral("recapNow"));
    connect(recapNow, &QPushButton::clicked, this, [this] { m_bloc.add(CashRecapitulationListDetail{}); });

    BaseScaffold::Options options;
    options.appBar = appBar;
    QPointer<LoadStateStack> stack = m_stack;
    // The builder hands back the same stack each time, and null once it is destroyed, because of
    // the guarded pointer.
    options.bodyBuilder = [stack] { return stack.data(); };
    options.bottomNavigationBar = new BaseBottomBar({cashInOut, recapNow}, true);
    return new BaseScaffold(std::move(options));
}

void CashRecapitulationListPage::open(int row)
{
    const QString id = m_model->index(row).data(ListRole::Key).toString();
    // A row without a key navigates nowhere. Key 42 goes to cashRecapitulations + "/42", without
    // pushing.
    if (!id.isEmpty())
        navigate(routes::cash::cashRecapitulations + QLatin1Char('/') + id, false);
}

void CashRecapitulationListPage::onState()
{
    // Every state change reaches this, but only a Success with figures does anything.
    const auto* success = std::get_if<CashRecapitulationListDetailSuccess>(&m_bloc.state());
    // The controller is shared, so a list page that is not visible must not react to a Success
    // that another page requested.
    if (!success || !isVisible())
        return;
    auto* router = router::Router::of(this);
    if (!router)
        return;
    const QString location = routes::cash::cashRecapitulations + QStringLiteral("/create");
    // The create page reads the figures back through its responseOf under the same kExtraKey.
    router::Extra extra{{CashRecapitulationAddPage::kExtraKey, success->response}};
    if (m_pane)
        router->go(location, std::move(extra));
    else
        router->pushRoute(location, std::move(extra));
}

// push true always pushes. push false replaces the pane's content when there is a pane, and pushes
// otherwise.
void CashRecapitulationListPage::navigate(const QString& location, bool push)
{
    auto* router = router::Router::of(this);
    if (!router)
        return;
    // Beside the list a closing replaces what the pane shows; the cash in/out screens open over it.
    if (m_pane && !push)
        router->go(location);
    else
        router->pushRoute(location);
}
