/*
 * Shows the stored stock-opname documents in a list model that is filled again from the last
 * response whenever the controller's state or the search text changes. The constructor builds the
 * panel once and asks for the list. onState stores the loading flag and response through
 * applyLoadState, and fill rebuilds every row from that response, filtered by the search text.
 * Each row keeps its document id in the Key role, which open uses to build the detail route.
 */
#include "quorvel/module/stock/stock_opname/list/stock_opname_list_page.h"

#include "quorvel/module/stock/stock_opname/list/stock_opname_list_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/navigation/navigators.h"
#include "base/src/page/load_state.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/load_state_stack.h"
#include "base/src/widget/pull_to_refresh.h"
#include "base/src/widget/rounded_box.h"
#include "base/src/widget/status_body.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"
#include "platform/router/route_entry.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// A document matches when the search occurs, ignoring case, in its number, note and status joined
// together; missing fields count as empty, and an empty search matches every document. For
// example, "open" matches a status of "Open".
bool matchesStockOpnameList(const api::StockOpnameListItem& item, const QString& search)
{
    if (search.isEmpty())
        return true;
    const QString text
        = item.number.value_or(QString()) + item.note.value_or(QString()) + item.status.value_or(QString());
    return text.toLower().contains(search.toLower());
}

} // namespace

StockOpnameListPage::StockOpnameListPage(router::Navigator* pane, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<StockOpnameListBloc>()), m_pane(pane),
      m_search(new TextController(this)), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("stockOpnameListPage"));
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &StockOpnameListPage::onState);

    BaseWidgets::listBesidePane(this, buildPanel(), m_pane, QStringLiteral("stockOpnameListFrame"));
    // The first fetch starts at once; the stack shows loading until a state arrives.
    refresh();
}

StockOpnameListPage::~StockOpnameListPage() = default;

QWidget* StockOpnameListPage::buildPanel()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("stock_opname");
    bar.searchOption = SearchOption{m_search, [this](const QString& text) { search(text); }};
    bar.searchBehindIcon = true;
    m_appBar = new BaseAppBar(std::move(bar));
    m_appBar->setObjectName(QStringLiteral("stockOpnameListBar"));

    m_list = new BaseListView;
    m_list->setObjectName(QStringLiteral("stockOpnameList"));
    m_list->setRowHeight(80);
    m_list->setModel(m_model);
    connect(m_list, &BaseListView::rowActivated, this, &StockOpnameListPage::open);
    // Pull-to-refresh and the stack's retry share this reload. It only sends a new load event and
    // finishes at once, not when the answer comes.
    const auto reload = [this]() -> QCoro::Task<> {
        refresh();
        co_return;
    };
    new PullToRefresh(m_list, reload);

    m_stack = new LoadStateStack(m_list, reload);
    m_stack->showState(LoadStateStack::Shown::loading);
    m_stack->setObjectName(QStringLiteral("stockOpnameListBody"));

    auto* addButton
        = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"), QStringLiteral("add"));
    // The task add returns is left to run on its own; it refreshes the list when the form closes.
    connect(addButton, &QPushButton::clicked, this, [this] {
        auto task = add();
        Q_UNUSED(task);
    });

    BaseScaffold::Options options;
    options.appBar = m_appBar;
    QPointer<LoadStateStack> stack = m_stack;
    // The body is the stack built above; the QPointer gives null instead of a dangling pointer if
    // the stack was destroyed.
    options.bodyBuilder = [stack] { return stack.data(); };
    options.bottomNavigationBar = new BaseBottomBar({addButton}, true);
    return new BaseScaffold(std::move(options));
}

void StockOpnameListPage::refresh()
{
    m_bloc.add(StockOpnameListLoad{});
}

void StockOpnameListPage::onState()
{
    const StockOpnameListState& state = m_bloc.state();
    // Only the list's own load states get past this check; any other state leaves the rows as they
    // are.
    if (!applyLoadState<StockOpnameListLoadLoading, StockOpnameListLoadSuccess, StockOpnameListLoadFinished>(
            state, m_loading, m_response, [](const StockOpnameListLoadSuccess& s) { return s.response; }))
        return;
    fill();
}

void StockOpnameListPage::fill()
{
    // The model is cleared first, so a loading or failed state leaves no old rows behind.
    m_model->clear();
    if (!m_stack->showLoad(m_loading, m_response.has_value()))
        return;
    // Filtering runs on the stored response, so typing never fetches again.
    const QString search = m_search->text();
    for (const api::StockOpnameListItem& doc : m_response->details) {
        if (!matchesStockOpnameList(doc, search))
            continue;
        auto* row = new QStandardItem(Formats::spell(doc.number));
        if (doc.date)
            row->setData(Formats::dateAlternative(*doc.date), ListRole::Subtitle);
        if (doc.note && !doc.note->isEmpty())
            row->setData(*doc.note, ListRole::Caption);
        row->setData(Formats::spell(doc.status), ListRole::Trailing);
        row->setData(doc.id, ListRole::Key);
        row->setEditable(false);
        m_model->appendRow(row);
    }
    // A search that filters out every document shows the empty state, just as an empty response
    // does.
    m_stack->showState(m_model->rowCount() == 0 ? LoadStateStack::Shown::empty : LoadStateStack::Shown::content);
}

void StockOpnameListPage::search(const QString& text)
{
    // The controller and the bar's input are each set only when they differ, so a search started
    // from code or from typing leaves both holding the same text.
    if (m_search->text() != text)
        m_search->setText(text);
    if (QLineEdit* input = m_appBar ? m_appBar->searchInput() : nullptr; input && input->text() != text)
        input->setText(text);
    fill();
}

void StockOpnameListPage::open(int row)
{
    const QString id = m_model->index(row, 0).data(ListRole::Key).toString();
    // A row without an id opens nothing. The path is the list route, a slash and the id.
    if (!id.isEmpty())
        Navigators::openFromList(this, m_pane, routes::stock::stockOpnames + QLatin1Char('/') + id);
}

QCoro::Task<> StockOpnameListPage::add()
{
    QPointer<StockOpnameListPage> self(this);
    const router::RouteHandle form = Navigators::openFromList(this, m_pane, routes::stock::stockOpnameCreate);
    // When no route was opened there is nothing to wait for.
    if (!form)
        co_return;
    // Saved or left, the list may have changed on the server meanwhile.
    co_await router::awaitResult(form);
    // The page may be gone by the time the form closes.
    if (self)
        self->refresh();
}
