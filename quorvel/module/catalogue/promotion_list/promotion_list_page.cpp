/*
 * Shows the stored promotions for the chosen period tab: as tiles on mobile and as a five-column
 * table on desktop, both over one live model. Each row carries tile roles plus consecutive column
 * roles starting at kFirstColumnRole. The page rebuilds when the model switches between empty and
 * non-empty, when the tab changes and when the theme changes. It re-runs the period query at each
 * commit of promotions while a tab other than all is selected. Pull-to-refresh on either view
 * sends a load event to the shared bloc.
 */
#include "quorvel/module/catalogue/promotion_list/promotion_list_page.h"

#include "quorvel/module/catalogue/common/catalogue_table.h"
#include "quorvel/module/catalogue/promotion_list/promotion_list_bloc.h"
#include "quorvel/module/catalogue/promotion_list/promotion_tile_delegate.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/order/display_texts.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/navigation/base_scroll_behavior.h"
#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/pull_to_refresh.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

namespace {

// A missing time gives an empty string, so a promotion without an end reads as its start followed
// by a bare dash.
QString moment(const std::optional<objectdb::Timestamp>& value)
{
    return value ? Formats::dateTime(Jiffy(value->toLocal())) : QString();
}

LiveListModel::Roles promotionRoles(const Promotion& p)
{
    const QString description = PromotionExtension::spell(p);
    const QString period = moment(p.start()) + QStringLiteral(" - ") + moment(p.end());
    const QString channel = PromotionExtension::spellChannel(p);
    // Days are listed Sunday first, in the order the tile delegate receives them.
    const QList<bool> days{PromotionExtension::sundayValid(p),   PromotionExtension::mondayValid(p),
                           PromotionExtension::tuesdayValid(p),  PromotionExtension::wednesdayValid(p),
                           PromotionExtension::thursdayValid(p), PromotionExtension::fridayValid(p),
                           PromotionExtension::saturdayValid(p)};
    // The table roles run from first to first + 4 in the order of the columns named in build:
    // description, period, day, channel and member only.
    constexpr int first = PromotionListPage::kFirstColumnRole;
    return {{int(ListRole::Title), description},
            {int(ListRole::Subtitle), period},
            {int(ListRole::Caption), channel},
            {int(ListRole::Key), p.id()},
            {int(PromotionTileDelegate::kDaysRole), QVariant::fromValue(days)},
            {int(PromotionTileDelegate::kMemberOnlyRole), p.memberOnly()},
            {int(first), description},
            {int(first + 1), period},
            {int(first + 2), PromotionExtension::spellDay(p)},
            {int(first + 3), channel},
            {int(first + 4), Formats::spell(p.memberOnly())}};
}

struct TabPromotionList {
    PromotionPeriod period;
    const char* key;
    const char* icon;
};
// Chips appear in this table's order; key serves as both the translation key and the chip's tab
// property.
constexpr TabPromotionList kTabsPromotionList[] = {{PromotionPeriod::all, "all_status", "campaign"},
                                                   {PromotionPeriod::active, "active", "redeem"},
                                                   {PromotionPeriod::inactive, "inactive", "unpublished"}};

} // namespace

PromotionListPage::PromotionListPage(QWidget* parent)
    : Page(parent), m_bloc(bloc::controller<PromotionListBloc>()),
      m_model(LiveListModel::over(PromotionDao::byPeriod(m_tab, dao::now()), promotionRoles, this))
{
    setObjectName(QStringLiteral("promotionListPage"));
    RequestView::watch(
        this, m_bloc,
        RequestReactions<PromotionListState>::between<PromotionListLoadLoading, PromotionListLoadFinished>());
    // m_empty records the last emptiness seen, so the handler rebuilds only on a change: the first
    // row inserted into an empty list triggers a rebuild, but later inserts do not.
    m_empty = m_model->rowCount() == 0;
    const auto emptiness = [this] {
        if ((m_model->rowCount() == 0) != m_empty) {
            m_empty = !m_empty;
            rebuild();
        }
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, emptiness);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, emptiness);
    connect(m_model, &QAbstractItemModel::modelReset, this, emptiness);
    // Whether a promotion is active is decided at each redraw: a change of the stored
    // promotions runs the tab's query again at the moment of the change.
    connect(&Realms::get(), &objectdb::Database::committed, this, [this](const QSet<QString>& classes) {
        // Commits that touch other classes are ignored.
        if (classes.contains(Promotion::schema().name()) && m_tab != PromotionPeriod::all)
            requery();
    });
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

PromotionListPage::~PromotionListPage() = default;

// The query runs before the rebuild, so the new body and the highlighted chip both reflect the new
// tab.
void PromotionListPage::selectTab(PromotionPeriod tab)
{
    m_tab = tab;
    requery();
    rebuild();
}

void PromotionListPage::requery()
{
    // dao::now() is read at each query, so active and inactive are judged against the time of this
    // call.
    m_model->setResults<Promotion>(PromotionDao::byPeriod(m_tab, dao::now()), promotionRoles);
}

void PromotionListPage::refresh()
{
    m_bloc.add(PromotionListLoad{});
}

QWidget* PromotionListPage::buildDesktop()
{
    // Desktop shows the table inside the catalogue frame; mobile shows tiles without a frame.
    return catalogue::framed(build(false), QStringLiteral("promotionFrame"));
}

QWidget* PromotionListPage::buildMobile()
{
    return build(true);
}

QWidget* PromotionListPage::buildTabs()
{
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("promotionTabs"));
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(15, 5, 15, 5);
    row->setSpacing(8);
    for (const TabPromotionList& tab : kTabsPromotionList) {
        const bool selected = tab.period == m_tab;
        auto* chip = new QPushButton(i18n::tr(QString::fromLatin1(tab.key)).toUpper());
        chip->setObjectName(QStringLiteral("promotionTab"));
        chip->setProperty("tab", QString::fromLatin1(tab.key));
        chip->setProperty("selected", selected);
        // Colours are read when the chips are built, which is why a theme change rebuilds the
        // page.
        const QColor fill = selected ? AppColors::tertiaryContainer() : AppColors::surfaceContainerLowest();
        const QColor ink = selected ? AppColors::onTertiaryContainer() : AppColors::onSurface();
        chip->setIcon(BaseIcons::namedIcon(QString::fromLatin1(tab.icon), ink, 18));
        chip->setFont(BaseTheme::font(12, selected ? 700 : 400));
        chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                           " border-radius: 10px; padding: 6px 10px; }")
                                .arg(fill.name(), ink.name(), AppColors::outline().name()));
        chip->setCursor(Qt::PointingHandCursor);
        const PromotionPeriod period = tab.period;
        connect(chip, &QPushButton::clicked, this, [this, period] { selectTab(period); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The chip strip is fixed at 50 pixels high, with both scroll bars hidden.
    scroll->setFixedHeight(50);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(chips);
    BaseScrollBehavior::apply(scroll); // sideways by dragging when the chips do not fit
    return scroll;
}

QWidget* PromotionListPage::build(bool mobile)
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("promotion_list");
    bar.bottom = buildTabs();
    BaseScaffold::Options options;
    options.appBar = new BaseAppBar(std::move(bar));
    options.bodyBuilder = [this, mobile]() -> QWidget* {
        // An empty result shows the no-data view, which gets no pull-to-refresh.
        if (m_empty)
            return BaseWidgets::noData();
        QAbstractScrollArea* view = nullptr;
        if (mobile) {
            auto* list = new BaseListView;
            list->setObjectName(QStringLiteral("promotionList"));
            list->setItemDelegate(new PromotionTileDelegate(list));
            // Selection is off, since tiles only display promotions.
            list->setSelectionMode(QAbstractItemView::NoSelection);
            list->setModel(m_model);
            view = list;
        } else {
            // The five headers line up with the column roles that promotionRoles sets from
            // kFirstColumnRole onward.
            QTableView* table = catalogue::table(
                m_model,
                catalogue::columnsOf({QStringLiteral("description"), QStringLiteral("period"), QStringLiteral("day"),
                                      QStringLiteral("channel"), QStringLiteral("member_only")},
                                     kFirstColumnRole));
            table->setObjectName(QStringLiteral("promotionTable"));
            view = table;
        }
        // The refresh only queues the load event; the coroutine returns without waiting for the
        // download.
        new PullToRefresh(view, [this]() -> QCoro::Task<> {
            refresh();
            co_return;
        });
        return view;
    };
    return new BaseScaffold(std::move(options));
}
