/*
 * Shows the server's production documents of one kind at a time, kitting or unkitting, in a
 * filterable list with a tab strip under the app bar. Loads go through ProductionListBloc: refresh
 * posts a load for the current kind, onState drops states of the other kind and keeps the loading
 * flag and response, and fill rebuilds the model from that stored response filtered by the search
 * text. Searching only refilters what is held. Switching tabs, pulling down, the reload handed to
 * the load state stack and closing the add form all fetch again. Rows carry the document id in the
 * Key role, which open uses to navigate.
 */
#include "quorvel/module/stock/production_list/production_list_page.h"

#include "quorvel/module/stock/production_list/production_list_bloc.h"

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
#include "base/src/widget/base_theme.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Case-insensitive substring test over number, note and description joined together; an empty
// search keeps every document and a missing field counts as empty text.
bool matches(const api::ProductionListItem& item, const QString& search)
{
    if (search.isEmpty())
        return true;
    const QString text
        = item.number.value_or(QString()) + item.note.value_or(QString()) + item.description.value_or(QString());
    return text.toLower().contains(search.toLower());
}

} // namespace

ProductionListPage::ProductionListPage(router::Navigator* pane, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<ProductionListBloc>()), m_pane(pane), m_search(new TextController(this)),
      m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("productionListPage"));
    // Connected before the refresh at the end, so the states of the first load reach onState.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &ProductionListPage::onState);
    // buildPanel runs here, creating the bar, list and load state stack before refresh can lead to
    // fill, which uses m_stack.
    BaseWidgets::listBesidePane(this, buildPanel(), m_pane, QStringLiteral("productionListFrame"));
    // Colours are baked into stylesheets and item data, so a theme change must repaint the tabs
    // and rows itself.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] {
        styleTabs();
        colourRows();
    });
    // The first load is for kitting, since m_unkitting starts false.
    refresh();
}

ProductionListPage::~ProductionListPage() = default;

QWidget* ProductionListPage::buildTabs()
{
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("productionTabs"));
    strip->setFixedHeight(48);
    auto* tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    m_kittingTab = new QPushButton(i18n::tr("kitting").toUpper());
    m_kittingTab->setObjectName(QStringLiteral("kittingTab"));
    m_unkittingTab = new QPushButton(i18n::tr("unkitting").toUpper());
    m_unkittingTab->setObjectName(QStringLiteral("unkittingTab"));
    // Both tabs get stretch 1, so each takes half the strip.
    for (QPushButton* tab : {m_kittingTab, m_unkittingTab}) {
        tab->setCursor(Qt::PointingHandCursor);
        tab->setMinimumHeight(48);
        tabs->addWidget(tab, 1);
    }
    connect(m_kittingTab, &QPushButton::clicked, this, [this] { showKind(false); });
    connect(m_unkittingTab, &QPushButton::clicked, this, [this] { showKind(true); });
    // Paints the initial selection; the tab pointers are set by now, so the guard in styleTabs
    // passes.
    styleTabs();
    return strip;
}

QWidget* ProductionListPage::buildPanel()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("production_list");
    // Typing calls search, which only refilters the response already loaded.
    bar.searchOption = SearchOption{m_search, [this](const QString& text) { search(text); }};
    bar.searchBehindIcon = true;
    bar.bottom = buildTabs();
    m_appBar = new BaseAppBar(std::move(bar));
    m_appBar->setObjectName(QStringLiteral("productionListBar"));

    m_list = new BaseListView;
    m_list->setObjectName(QStringLiteral("productionList"));
    m_list->setRowHeight(80);
    m_list->setModel(m_model);
    connect(m_list, &BaseListView::rowActivated, this, &ProductionListPage::open);
    // The task ends right after posting the load, so whatever awaits it does not wait for the
    // server; what the stack shows follows the bloc's states through onState and fill.
    const auto reload = [this]() -> QCoro::Task<> {
        refresh();
        co_return;
    };
    new PullToRefresh(m_list, reload);

    m_stack = new LoadStateStack(m_list, reload);
    // Stays on loading until fill shows content or the empty state.
    m_stack->showState(LoadStateStack::Shown::loading);

    auto* addButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"),
                                          QStringLiteral("addProduction"));
    connect(addButton, &QPushButton::clicked, this, [this] {
        // The task is not awaited; add itself checks that the page still exists before refreshing.
        auto task = add();
        Q_UNUSED(task);
    });

    BaseScaffold::Options options;
    options.appBar = m_appBar;
    // A QPointer, so the builder yields null rather than a dangling pointer once the stack is
    // destroyed.
    QPointer<LoadStateStack> stack = m_stack;
    options.bodyBuilder = [stack] { return stack.data(); };
    options.bottomNavigationBar = new BaseBottomBar({addButton}, true);
    return new BaseScaffold(std::move(options));
}

void ProductionListPage::styleTabs()
{
    // Nothing to style before buildTabs has created the buttons.
    if (!m_kittingTab)
        return;
    // The tab strip of the order list: the selected tab in the primary colour, bold and underlined.
    for (QPushButton* tab : {m_kittingTab, m_unkittingTab}) {
        // True for the tab matching the current kind: with m_unkitting false, the kitting tab
        // gives (false == false), selected, and the unkitting tab gives (true == false), not
        // selected.
        const bool selected = (tab == m_unkittingTab) == m_unkitting;
        const QColor colour = selected ? AppColors::primary() : AppColors::onSurfaceVariant();
        tab->setIcon(
            BaseIcons::namedIcon(QString::fromLatin1(tab == m_kittingTab ? "move_to_inbox" : "outbox"), colour, 20));
        // %1 is the underline width, 3 for the selected tab and 0 otherwise; %2 to %4 take the
        // primary colour, the text colour and the weight.
        tab->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 0px; "
                                          "border-bottom: %1px solid %2; color: %3; font-weight: %4; "
                                          "padding: 0 10px; }")
                               .arg(selected ? 3 : 0)
                               .arg(AppColors::primary().name(), colour.name(),
                                    selected ? QStringLiteral("700") : QStringLiteral("400")));
        tab->setProperty("selected", selected);
    }
}

void ProductionListPage::showKind(bool unkitting)
{
    m_unkitting = unkitting;
    styleTabs();
    refresh();
}

void ProductionListPage::refresh()
{
    // Only posts the event; results come back through stateChanged to onState.
    m_bloc.add(ProductionListLoad{m_unkitting});
}

void ProductionListPage::onState()
{
    const ProductionListState& state = m_bloc.state();
    // A load of the other kind (the tab was changed while it ran) is none of this tab's business.
    const bool otherKind
        = std::visit(bloc::overloaded{[](const ProductionListInitial&) { return false; },
                                      [this](const auto& step) { return step.unkitting != m_unkitting; }},
                     state);
    if (otherKind)
        return;
    // applyLoadState is given the three load steps, the loading flag, the stored response and how
    // to take a response out of a success; only when it returns true is the list rebuilt.
    if (!applyLoadState<ProductionListLoadLoading, ProductionListLoadSuccess, ProductionListLoadFinished>(
            state, m_loading, m_response, [](const ProductionListLoadSuccess& s) { return s.response; }))
        return;
    fill();
}

void ProductionListPage::fill()
{
    // Cleared first, so the early return below leaves no stale rows.
    m_model->clear();
    if (!m_stack->showLoad(m_loading, m_response.has_value()))
        return;
    const QString search = m_search->text();
    // Filters the stored response locally. With five documents and a search none of them contain,
    // no row is added and the empty state shows below.
    for (const api::ProductionListItem& doc : m_response->productionListResponseDetails) {
        if (!matches(doc, search))
            continue;
        auto* row = new QStandardItem(Formats::spell(doc.number));
        // The subtitle is set only when a date exists, and the caption only for a non-empty note.
        if (doc.date)
            row->setData(Formats::dateAlternative(*doc.date), ListRole::Subtitle);
        if (doc.note && !doc.note->isEmpty())
            row->setData(*doc.note, ListRole::Caption);
        row->setData(Formats::spell(doc.description), ListRole::Trailing);
        // The id travels in the Key role for open.
        row->setData(doc.id, ListRole::Key);
        row->setEditable(false);
        m_model->appendRow(row);
    }
    // TrailingColor is set per item, so new rows need it as well.
    colourRows();
    // Empty covers both an empty response and a search that filters out every document.
    m_stack->showState(m_model->rowCount() == 0 ? LoadStateStack::Shown::empty : LoadStateStack::Shown::content);
}

void ProductionListPage::colourRows()
{
    // The rows keep a colour, not a role: it is the current theme's, given again at every change.
    const QColor description = AppColors::primary();
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_model->item(row)->setData(description, ListRole::TrailingColor);
}

void ProductionListPage::search(const QString& text)
{
    // Each text is set only when it differs, so a change signal that leads back into search does
    // not set it again.
    if (m_search->text() != text)
        m_search->setText(text);
    if (QLineEdit* input = m_appBar ? m_appBar->searchInput() : nullptr; input && input->text() != text)
        input->setText(text);
    // Refilters the response already held; no request is sent.
    fill();
}

void ProductionListPage::open(int row)
{
    // An out-of-range row gives an invalid index whose data converts to an empty string, so
    // nothing opens.
    const QString id = m_model->index(row, 0).data(ListRole::Key).toString();
    // The route is the productions path plus the id, with the current kind passed along.
    if (!id.isEmpty())
        Navigators::openFromList(this, m_pane, routes::stock::productions + QLatin1Char('/') + id,
                                 router::Extra{{QStringLiteral("unkitting"), m_unkitting}});
}

QCoro::Task<> ProductionListPage::add()
{
    // Guards the refresh below, since the page can be destroyed while the form is open.
    QPointer<ProductionListPage> self(this);
    const router::RouteHandle form = Navigators::openFromList(
        this, m_pane, routes::stock::productionCreate, router::Extra{{QStringLiteral("unkitting"), m_unkitting}});
    // A null handle means no form opened, so there is nothing to wait for.
    if (!form)
        co_return;
    // Saved or left, the list may have changed on the server meanwhile.
    co_await router::awaitResult(form);
    if (self)
        self->refresh();
}
