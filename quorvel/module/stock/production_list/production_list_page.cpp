#include "quorvel/module/stock/production_list/production_list_page.h"

#include "quorvel/module/stock/production_form/production_form_bloc.h"
#include "quorvel/module/stock/production_list/production_list_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/page/load_state.h"
#include "base/src/theme/app_colors.h"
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
    : QWidget(parent), m_bloc(bloc::controller<ProductionListBloc>()), m_pane(pane),
      m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("productionListPage"));
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &ProductionListPage::onState);
    connect(&bloc::controller<ProductionFormBloc>(), &bloc::BlocBase::stateChanged, this,
            &ProductionListPage::onFormState);
    BaseWidgets::listBesidePane(this, buildPanel(), m_pane, QStringLiteral("productionListFrame"));
    refresh();
}

ProductionListPage::~ProductionListPage() = default;

QWidget* ProductionListPage::buildPanel()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("productionListBar"));
    auto* barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(15, 10, 15, 0);
    barColumn->setSpacing(8);
    auto* top = new QHBoxLayout;
    if (!m_pane) {
        auto* back = new QPushButton;
        back->setObjectName(QStringLiteral("back"));
        back->setProperty("kit", QStringLiteral("icon"));
        back->setIcon(BaseIcons::namedIcon(QStringLiteral("turn_left"), AppColors::onSurface(), 22));
        connect(back, &QPushButton::clicked, this, [this] { router::Router::popFrom(this); });
        top->addWidget(back);
    }
    top->addWidget(BaseTheme::label(i18n::tr("production_list"), 16, 700), 1);
    barColumn->addLayout(top);
    m_searchInput = new QLineEdit;
    m_searchInput->setObjectName(QStringLiteral("productionSearch"));
    m_searchInput->setPlaceholderText(i18n::tr("search"));
    m_searchInput->setClearButtonEnabled(true);
    connect(m_searchInput, &QLineEdit::textChanged, this, &ProductionListPage::search);
    barColumn->addWidget(m_searchInput);
    auto* tabs = new QHBoxLayout;
    m_kittingTab = new QPushButton(i18n::tr("kitting").toUpper());
    m_kittingTab->setObjectName(QStringLiteral("kittingTab"));
    m_unkittingTab = new QPushButton(i18n::tr("unkitting").toUpper());
    m_unkittingTab->setObjectName(QStringLiteral("unkittingTab"));
    for (QPushButton* tab : {m_kittingTab, m_unkittingTab}) {
        tab->setProperty("kit", QStringLiteral("text"));
        tab->setCursor(Qt::PointingHandCursor);
        tabs->addWidget(tab, 1);
    }
    connect(m_kittingTab, &QPushButton::clicked, this, [this] { showKind(false); });
    connect(m_unkittingTab, &QPushButton::clicked, this, [this] { showKind(true); });
    barColumn->addLayout(tabs);
    styleTabs();

    m_list = new BaseListView;
    m_list->setObjectName(QStringLiteral("productionList"));
    m_list->setRowHeight(80);
    m_list->setModel(m_model);
    connect(m_list, &BaseListView::rowActivated, this, &ProductionListPage::open);
    const auto reload = [this]() -> QCoro::Task<> {
        refresh();
        co_return;
    };
    new PullToRefresh(m_list, reload);

    m_stack = new LoadStateStack(m_list, reload);
    m_stack->showState(LoadStateStack::Shown::loading);

    auto* addButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"),
                                          QStringLiteral("addProduction"));
    connect(addButton, &QPushButton::clicked, this, &ProductionListPage::add);

    BaseScaffold::Options options;
    options.appBar = bar;
    QPointer<LoadStateStack> stack = m_stack;
    options.bodyBuilder = [stack] { return stack.data(); };
    options.bottomNavigationBar = new BaseBottomBar({addButton}, true);
    return new BaseScaffold(std::move(options));
}

void ProductionListPage::styleTabs()
{
    for (QPushButton* tab : {m_kittingTab, m_unkittingTab}) {
        const bool selected = (tab == m_unkittingTab) == m_unkitting;
        const QColor colour = selected ? AppColors::primary() : AppColors::onSurfaceVariant();
        tab->setIcon(
            BaseIcons::namedIcon(QString::fromLatin1(tab == m_kittingTab ? "move_to_inbox" : "outbox"), colour, 20));
        tab->setStyleSheet(QStringLiteral("color: %1; font-weight: %2")
                               .arg(colour.name(), selected ? QStringLiteral("700") : QStringLiteral("400")));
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
    m_bloc.add(ProductionListLoad{m_unkitting});
}

void ProductionListPage::onState()
{
    const ProductionListState& state = m_bloc.state();
    if (!applyLoadState<ProductionListLoadLoading, ProductionListLoadSuccess, ProductionListLoadFinished>(
            state, m_loading, m_response, [](const ProductionListLoadSuccess& s) { return s.response; }))
        return;
    fill();
}

void ProductionListPage::onFormState()
{
    // A saved document belongs in the list; merely viewing one changes nothing.
    if (std::holds_alternative<ProductionFormSaveSuccess>(bloc::controller<ProductionFormBloc>().state()))
        refresh();
}

void ProductionListPage::fill()
{
    m_model->clear();
    if (!m_stack->showLoad(m_loading, m_response.has_value()))
        return;
    for (const api::ProductionListItem& doc : m_response->productionListResponseDetails) {
        if (!matches(doc, m_search))
            continue;
        auto* row = new QStandardItem(Formats::spell(doc.number));
        if (doc.date)
            row->setData(Formats::dateAlternative(*doc.date), ListRole::Subtitle);
        if (doc.note && !doc.note->isEmpty())
            row->setData(*doc.note, ListRole::Caption);
        row->setData(Formats::spell(doc.description), ListRole::Trailing);
        row->setData(AppColors::primary(), ListRole::TrailingColor);
        row->setData(doc.id, ListRole::Key);
        row->setEditable(false);
        m_model->appendRow(row);
    }
    m_stack->showState(m_model->rowCount() == 0 ? LoadStateStack::Shown::empty : LoadStateStack::Shown::content);
}

void ProductionListPage::search(const QString& text)
{
    m_search = text;
    if (m_searchInput && m_searchInput->text() != text)
        m_searchInput->setText(text);
    fill();
}

void ProductionListPage::open(int row)
{
    const QString id = m_model->index(row, 0).data(ListRole::Key).toString();
    if (!id.isEmpty())
        navigate(routes::stock::productions + QLatin1Char('/') + id);
}

void ProductionListPage::add()
{
    navigate(routes::stock::productionCreate);
}

void ProductionListPage::navigate(const QString& location)
{
    auto* router = router::Router::of(this);
    if (!router)
        return;
    const router::Extra extra{{QStringLiteral("unkitting"), m_unkitting}};
    if (m_pane)
        router->go(location, extra);
    else
        router->pushRoute(location, extra);
}
