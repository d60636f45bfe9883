/*
 * Shows the cash in/out entries stored on the device as a list over a live query result, and opens
 * an entry's page when its row is activated or the create page from the "add" button. Each row's
 * roles come from entryRoles, which reads the current theme colours when it draws the badge.
 * reload re-runs the query with the same role function on theme change so the badges are redrawn.
 */
#include "quorvel/module/cash/cash_in_out_list/cash_in_out_list_page.h"

#include "quorvel/constant/enums.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_cash.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Side in pixels of the square badge picture; the icon inside is 22 pixels, so it is offset by (44
// - 22) / 2 = 11 on each axis.
constexpr int kBadge = 44;

// Only the KELUAR type counts as cash out; any other type string, including an unknown one, gets
// the cash-in badge.
bool isCashOutCashInOutList(const CashInOut& entry)
{
    return entry.type() == enumName(CashRecapitulationType::KELUAR);
}

// The type badge: a log-out icon on the error colours for cash taken out, a log-in icon on the
// success colours for anything else. Round, as the list draws leading pictures.
QPixmap badge(bool out)
{
    const QColor fill = out ? AppColors::errorContainer() : AppColors::successContainer();
    const QColor ink = out ? AppColors::onErrorContainer() : AppColors::onSuccessContainer();
    QPixmap picture(kBadge, kBadge);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1, 1, kBadge - 2, kBadge - 2));
    const QString name = out ? QStringLiteral("logout") : QStringLiteral("login");
    // Falls back to a bold "-" or "+" drawn in the badge centre when the icon set has no icon of
    // that name.
    if (BaseIcons::hasNamed(name)) {
        painter.drawPixmap((kBadge - 22) / 2, (kBadge - 22) / 2, BaseIcons::named(name, ink, 22));
    } else {
        painter.setFont(BaseTheme::font(20, 700));
        painter.drawText(QRect(0, 0, kBadge, kBadge), Qt::AlignCenter, out ? QStringLiteral("-") : QStringLiteral("+"));
    }
    return picture;
}

// Builds one row's roles from a stored entry: the note (empty when absent) as title, the date as
// subtitle, the spelled amount as trailing text, the badge, the hex id as key, and the raw type
// string under a custom role.
LiveListModel::Roles entryRoles(const CashInOut& entry)
{
    const bool out = isCashOutCashInOutList(entry);
    return LiveListModel::Roles{
        {ListRole::Title, entry.note().value_or(QString())},
        {ListRole::Subtitle, Formats::dateTimeAlternative(std::optional<objectdb::Timestamp>(entry.date()))},
        {ListRole::Trailing, Formats::spell(entry.amount())},
        {ListRole::Image, badge(out)},
        {ListRole::Key, entry.id().toHex()},
        {Qt::UserRole + 100, entry.type()},
    };
}

} // namespace

// The model is created over a live result of every stored CashInOut, so saved or deleted entries
// show without a manual refresh.
CashInOutListPage::CashInOutListPage(QWidget* parent)
    : QWidget(parent), m_model(LiveListModel::over(Realms::get().all<CashInOut>(), entryRoles, this))
{
    setObjectName(QStringLiteral("CashInOutListPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    BaseAppBar::Options bar;
    bar.title = i18n::tr("cash_in_out");
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("cashInOutListBar"));

    m_list = new BaseListView;
    m_list->setObjectName(QStringLiteral("cashInOutList"));
    m_list->setRowHeight(72);
    m_list->setModel(m_model);
    connect(m_list, &BaseListView::rowActivated, this, &CashInOutListPage::open);

    // No entries: the list stays, empty, under the title.
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("cashInOutListBody"));
    // The stack holds the list as its only page.
    m_stack->addWidget(m_list);

    auto* addButton
        = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"), QStringLiteral("add"));
    connect(addButton, &QPushButton::clicked, this, [this] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::cash::cashInOutCreate);
    });

    BaseScaffold::Options options;
    options.appBar = appBar;
    // The body builder captures a guarded pointer, so it yields null rather than a dangling widget
    // if the stack has been destroyed.
    QPointer<QStackedWidget> stack = m_stack;
    options.bodyBuilder = [stack] { return stack.data(); };
    options.bottomNavigationBar = new BaseBottomBar({addButton}, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BaseScaffold(std::move(options)));

    // The badges take the colours of the theme in use.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, &CashInOutListPage::reload);
}

CashInOutListPage::~CashInOutListPage() = default;

void CashInOutListPage::reload()
{
    // Replaces the model's results and re-applies entryRoles, which calls badge() again and so
    // picks up the theme's new colours.
    m_model->setResults<CashInOut>(Realms::get().all<CashInOut>(), entryRoles);
}

void CashInOutListPage::open(int row)
{
    // The key role carries the entry's hex id; a row without one opens nothing.
    const QString id = m_model->index(row).data(ListRole::Key).toString();
    if (id.isEmpty())
        return;
    // The detail route is the list route, a slash, then the hex id.
    if (auto* router = router::Router::of(this))
        router->pushRoute(routes::cash::cashInOuts + QLatin1Char('/') + id);
}
