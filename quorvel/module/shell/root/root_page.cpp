/*
 * Builds the signed-in shell's frame around a router shell: a navigation rail with one painted
 * entry per row of kEntries, a top bar with a sale button and an account card, and on narrow
 * windows a bottom bar with home, account and a round sale button. RootPage owns these widgets and
 * picks the desktop or mobile set in relayout(), which runs on construction, resize, show and
 * theme change and always ends in refresh(). refresh() marks the shell's current branch on the
 * rail and bar entries and reloads the account card. Clicks go through switchTo(), which moves the
 * shell to a branch, while the sale button and the account card push routes on the enclosing
 * router. Each button paints itself with the theme's colours and the shell icons, taking its icon
 * from kEntries and its label from entryLabel().
 */
#include "quorvel/module/shell/root/root_page.h"

#include "quorvel/constant/route_paths.h"

#include "base/src/theme/app_colors.h"
#include "platform/bloc/provider.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/root/root_bloc.h"
#include "quorvel/module/shell/root/shell_icons.h"

#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Pairs a rail entry's icon with its route constant, which is held by reference rather than
// copied.
struct EntryInfo {
    ShellIcon icon;
    const QString& path;
};

// Entry i switches to branch i of the desktop table.
const EntryInfo kEntries[RootPage::kEntryCount] = {
    {ShellIcon::dashboard, routes::shell::home},
    {ShellIcon::history, routes::orders::orders},
    {ShellIcon::assignment, routes::cash::cashRecapitulations},
    {ShellIcon::people, routes::catalogue::customers},
    {ShellIcon::tableBar, routes::facility::facilities},
    {ShellIcon::groups, routes::catalogue::staffs},
    {ShellIcon::loyalty, routes::catalogue::promotions},
    {ShellIcon::engineering, routes::stock::productions},
    {ShellIcon::warehouse, routes::stock::stockOpnames},
    {ShellIcon::trendingUp, routes::report::facilityReports},
    {ShellIcon::badge, routes::report::commissionReports},
    {ShellIcon::stickyNote, routes::device_setup::orderStatusBoard},
    {ShellIcon::wallet, routes::report::depositMutationReports},
};

// Labels are translated at each call, so a repaint after a locale change shows the new text;
// entries 4 and 9 use the session's facility label, and any index outside 0 to 12 gives an empty
// string.
QString entryLabel(int index)
{
    switch (index) {
    case 0:
        return i18n::tr("dashboard");
    case 1:
        return i18n::tr("order");
    case 2:
        return i18n::tr("cash_recapitulation");
    case 3:
        return i18n::tr("customer");
    case 4:
        return Privates::facilityLabel();
    case 5:
        return i18n::tr("staff");
    case 6:
        return i18n::tr("promotion");
    case 7:
        return i18n::tr("production");
    case 8:
        return i18n::tr("stock_opname");
    case 9:
        return i18n::tr("some_report", {Privates::facilityLabel()});
    case 10:
        return i18n::tr("commission_report");
    case 11:
        return i18n::tr("order_status_board");
    case 12:
        return i18n::tr("deposit_mutation");
    }
    return {};
}

QPainterPath rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Draws a rounded tile with a one-pixel outline; the same path is used for the fill and the
// stroke.
void drawTile(QPainter& p, const QRectF& r, qreal radius, const QColor& fill, const QColor& outline)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the stroke's centre inside the widget, so the outline is not cut
    // off at the edges.
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(rounded(inner, radius), fill);
    p.setPen(QPen(outline, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(inner, radius));
}

// Gives the session's current outlet as an optional, empty when none is set, so callers test one
// value.
std::optional<api::OutletItem> outlet()
{
    if (Privates::hasCurrentOutlet())
        return Privates::currentOutlet();
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------------------------------------

RailEntry::RailEntry(int index, QWidget* parent) : QAbstractButton(parent), m_index(index)
{
    // The name carries the index, for example "railEntry3" for the customers entry.
    setObjectName(QStringLiteral("railEntry%1").arg(index));
    setCursor(Qt::PointingHandCursor);
    // Fifty pixels tall, the same as the collapsed width, so a collapsed tile is square.
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RailEntry::setSelected(bool selected)
{
    // Repaints only when the flag really changes.
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void RailEntry::setExpanded(bool expanded)
{
    if (m_expanded != expanded) {
        m_expanded = expanded;
        // updateGeometry is needed because sizeHint's width depends on this flag.
        updateGeometry();
        update();
    }
}

QString RailEntry::label() const
{
    return entryLabel(m_index);
}

QSize RailEntry::sizeHint() const
{
    // 220 wide when expanded and 50 when collapsed; the Expanding policy lets the layout stretch
    // it past this.
    return {m_expanded ? 220 : 50, 50};
}

void RailEntry::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A selected entry uses the primary container colours for fill, outline and ink; the others
    // use the lowest surface fill, the outline colour and onSurface ink.
    const QColor fill = m_selected ? AppColors::primaryContainer() : AppColors::surfaceContainerLowest();
    const QColor outline = m_selected ? AppColors::onPrimaryContainer() : AppColors::outline();
    const QColor ink = m_selected ? AppColors::onPrimaryContainer() : AppColors::onSurface();
    drawTile(p, rect(), 15, fill, outline);
    const qreal iconSize = 24;
    // Collapsed: only the icon, centred; on a 50 by 50 tile the 24-pixel box sits at (13, 13).
    if (!m_expanded) {
        const QRectF box((width() - iconSize) / 2, (height() - iconSize) / 2, iconSize, iconSize);
        ShellIcons::paint(p, kEntries[m_index].icon, box, ink, m_selected);
        return;
    }
    // Expanded: the icon sits 15 pixels from the left and the label takes the rest; box.right() is
    // 39, so the text starts at 49, is width() - 64 wide, and is elided with an ellipsis when it
    // does not fit.
    const QRectF box(15, (height() - iconSize) / 2, iconSize, iconSize);
    ShellIcons::paint(p, kEntries[m_index].icon, box, ink, m_selected);
    p.setFont(BaseTheme::font(14, m_selected ? 700 : 400));
    p.setPen(ink);
    const QRect text(int(box.right()) + 10, 10, width() - int(box.right()) - 10 - 15, height() - 20);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(label(), Qt::ElideRight, text.width()));
}

// ---------------------------------------------------------------------------------------------

BarEntry::BarEntry(bool account, QWidget* parent) : QAbstractButton(parent), m_account(account)
{
    setObjectName(account ? QStringLiteral("accountEntry") : QStringLiteral("homeEntry"));
    setCursor(Qt::PointingHandCursor);
}

void BarEntry::setCurrent(bool current)
{
    if (m_current != current) {
        m_current = current;
        update();
    }
}

QSize BarEntry::sizeHint() const
{
    return {100, 40};
}

void BarEntry::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(contentOpacity());
    const QColor ink = AppColors::onSurface();
    const QString text = m_account ? i18n::tr("account") : i18n::tr("home");
    const QFont font = BaseTheme::font(14, m_current ? 700 : 400);
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // Icon and label are centred as one group of 25-pixel icon, 5-pixel gap and text; for a
    // 40-pixel label in a 100-pixel entry the total is 70, the icon starts at 15 and the text at
    // 45.
    const int total = 25 + 5 + textWidth;
    const qreal left = (width() - total) / 2.0;
    ShellIcons::paint(p, m_account ? ShellIcon::accountCircle : ShellIcon::home,
                      QRectF(left, (height() - 25) / 2.0, 25, 25), ink, m_current);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + 30, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

// ---------------------------------------------------------------------------------------------

SaleButton::SaleButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("saleButton"));
    setCursor(Qt::PointingHandCursor);
}

QSize SaleButton::sizeHint() const
{
    const int text = QFontMetrics(BaseTheme::font(14, 700)).horizontalAdvance(i18n::tr("go_to_sale_mode"));
    // Padding 10, icon 24, gap 10, bold label, gap 10, chevron 20, padding 10; a 120-pixel label
    // gives a 204 by 44 hint.
    return {10 + 24 + 10 + text + 10 + 20 + 10, 44};
}

void SaleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawTile(p, rect(), 10, AppColors::tertiaryContainer(), AppColors::outline());
    const QColor ink = AppColors::onTertiaryContainer();
    ShellIcons::paint(p, ShellIcon::pointOfSale, QRectF(10, (height() - 24) / 2.0, 24, 24), ink, false);
    const QRectF chevron(width() - 10 - 20, (height() - 20) / 2.0, 20, 20);
    ShellIcons::paint(p, ShellIcon::chevronRight, chevron, ink, false);
    p.setFont(BaseTheme::font(14, 700));
    p.setPen(ink);
    // The label runs from 44 (icon end plus gap) to four pixels before the chevron and is elided
    // to fit.
    const QRect text(44, 0, int(chevron.left()) - 44 - 4, height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(i18n::tr("go_to_sale_mode"), Qt::ElideRight, text.width()));
}

MobileSaleButton::MobileSaleButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("mobileSaleButton"));
    setCursor(Qt::PointingHandCursor);
    // Sixty pixels square, the same as the bottom bar's fixed height.
    setFixedSize(60, 60);
}

void MobileSaleButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(rounded(QRectF(rect()), 15), AppColors::primary());
    ShellIcons::paint(p, ShellIcon::pointOfSale, QRectF((width() - 35) / 2.0, (height() - 35) / 2.0, 35, 35),
                      AppColors::onPrimary(), false);
}

// ---------------------------------------------------------------------------------------------

AccountCard::AccountCard(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("accountCard"));
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(200);
    setFixedHeight(60);
    // Loaded at construction so the first paint already has the outlet picture.
    reload();
}

QString AccountCard::userName() const
{
    // The user name comes from the stored preferences, passed through Formats::spell.
    return Formats::spell(Preferences::getString(PreferenceKey::USERNAME));
}

QString AccountCard::outletName() const
{
    const auto current = outlet();
    return current ? Formats::spell(current->name) : QString();
}

QString AccountCard::initials() const
{
    const auto current = outlet();
    // Initials are shown only when there is an outlet and no picture; otherwise the string is
    // empty.
    if (!current || hasPicture())
        return {};
    return Formats::initials(current->name.value_or(QString()));
}

void AccountCard::reload()
{
    // Cleared first so a removed or changed outlet image does not leave the old picture; when
    // decoding fails the image stays null.
    m_picture = QImage();
    // The outlet image is held as base64 text and decoded into image bytes here.
    if (const auto current = outlet(); current && current->image && !current->image->isEmpty())
        m_picture.loadFromData(QByteArray::fromBase64(current->image->toLatin1()));
    update();
}

void AccountCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawTile(p, rect(), 15, AppColors::surfaceContainerLowest(), AppColors::outline());
    const QRectF avatar(10, (height() - 40) / 2.0, 40, 40);
    QPainterPath disc;
    disc.addEllipse(avatar);
    // The disc is filled with the secondary colour first, behind either the picture or the
    // initials.
    p.fillPath(disc, AppColors::secondary());
    if (hasPicture()) {
        p.save();
        p.setClipPath(disc);
        // Scaling by expanding makes the shorter side 40, and the offset centres the crop; an 80
        // by 40 image stays 80 by 40 and is drawn 20 pixels left of the disc, clipped to the
        // circle.
        const QImage scaled = m_picture.scaled(40, 40, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        p.drawImage(avatar.topLeft() - QPointF((scaled.width() - 40) / 2.0, (scaled.height() - 40) / 2.0), scaled);
        p.restore();
    } else {
        p.setFont(BaseTheme::font(16, 700));
        p.setPen(AppColors::onSecondary());
        p.drawText(avatar, Qt::AlignCenter, initials());
    }
    const int left = 60;
    const int textWidth = width() - left - 10;
    QFont nameFont = BaseTheme::font(16, 500);
    QFont outletFont = BaseTheme::font(12, 300);
    const int nameHeight = QFontMetrics(nameFont).height();
    const int outletHeight = QFontMetrics(outletFont).height();
    // Name and outlet lines are stacked and centred as one block; with heights 22 and 16 in a
    // 60-pixel card the block starts at 11.
    const int top = (height() - nameHeight - outletHeight) / 2;
    p.setFont(nameFont);
    p.setPen(AppColors::onSurface());
    p.drawText(QRect(left, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(nameFont).elidedText(userName(), Qt::ElideRight, textWidth));
    QColor faint = AppColors::onSurface();
    // The outlet line is drawn at 40% of the text colour's opacity.
    faint.setAlphaF(0.4);
    p.setFont(outletFont);
    p.setPen(faint);
    p.drawText(QRect(left, top + nameHeight, textWidth, outletHeight), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(outletFont).elidedText(outletName(), Qt::ElideRight, textWidth));
}

// ---------------------------------------------------------------------------------------------

RootPage::RootPage(router::StatefulShell* shell, QWidget* parent) : QWidget(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("rootPage"));
    setAttribute(Qt::WA_StyledBackground);
    bloc::controller<RootBloc>();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // Rail.
    m_rail = new QWidget(this);
    m_rail->setObjectName(QStringLiteral("navigationRail"));
    auto* railColumn = new QVBoxLayout(m_rail);
    // No right margin, so the rail's entries reach its right edge.
    railColumn->setContentsMargins(15, 15, 0, 15);
    railColumn->setSpacing(0);
    m_brand = new QLabel(m_rail);
    m_brand->setObjectName(QStringLiteral("brandImage"));
    m_brand->setFixedHeight(50);
    railColumn->addWidget(m_brand);
    railColumn->addSpacing(25);
    auto* scroll = new QScrollArea(m_rail);
    scroll->setObjectName(QStringLiteral("navigationRailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // Transparent backgrounds let the rail's own background show through the scroll area and its
    // content widget.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* list = new QWidget;
    auto* entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(10);
    for (int i = 0; i < kEntryCount; ++i) {
        auto* entry = new RailEntry(i, list);
        m_entries.push_back(entry);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { switchTo(i); });
        QWidget* placed = entry;
        // Entries 1 to 3 are tour targets: the widget returned by Guidances::get goes into the
        // layout in place of the entry, while m_entries keeps the entry itself.
        if (i == 1)
            placed = Guidances::get(entry, Guidance::mainOrder);
        else if (i == 2)
            placed = Guidances::get(entry, Guidance::mainCashRecapitulation);
        else if (i == 3)
            placed = Guidances::get(entry, Guidance::mainCustomer);
        entries->addWidget(placed);
    }
    // The stretch keeps the entries packed at the top of the list.
    entries->addStretch(1);
    scroll->setWidget(list);
    railColumn->addWidget(scroll, 1);
    row->addWidget(m_rail);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    // Top bar.
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("topBar"));
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(15, 15, 15, 0);
    top->setSpacing(15);
    top->addStretch(1);
    m_sale = new SaleButton(m_topBar);
    connect(m_sale, &QAbstractButton::clicked, this, &RootPage::openSale);
    top->addWidget(Guidances::get(m_sale, Guidance::mainSale), 0, Qt::AlignVCenter);
    m_card = new AccountCard(m_topBar);
    connect(m_card, &QAbstractButton::clicked, this, &RootPage::openAccount);
    top->addWidget(m_card);
    column->addWidget(m_topBar);
    m_gap = new QWidget(this);
    m_gap->setFixedHeight(15);
    column->addWidget(m_gap);

    // Without a shell a stretch fills the content area, and refresh() then treats branch 0 as
    // current.
    if (m_shell)
        column->addWidget(m_shell, 1);
    else
        column->addStretch(1);

    // Bottom bar.
    m_bottomBar = new QFrame(this);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setProperty("kit", QStringLiteral("bottomBar"));
    m_bottomBar->setFixedHeight(60);
    auto* bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(10, 0, 10, 0);
    bar->setSpacing(0);
    m_home = new BarEntry(false, m_bottomBar);
    m_account = new BarEntry(true, m_bottomBar);
    m_mobileSale = new MobileSaleButton(m_bottomBar);
    // The bottom bar's home entry switches to branch 0 and its account entry to branch 1.
    connect(m_home, &QAbstractButton::clicked, this, [this] { switchTo(0); });
    connect(m_account, &QAbstractButton::clicked, this, [this] { switchTo(1); });
    connect(m_mobileSale, &QAbstractButton::clicked, this, &RootPage::openSale);
    bar->addWidget(m_home, 1);
    bar->addWidget(Guidances::get(m_mobileSale, Guidance::mainSale), 0, Qt::AlignVCenter);
    bar->addWidget(m_account, 1);
    column->addWidget(m_bottomBar);

    // Refreshes on every branch change of the shell, including changes not started from this page.
    if (m_shell)
        connect(m_shell, &router::StatefulShell::currentIndexChanged, this, &RootPage::refresh);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] {
        // Clearing m_laidOut makes relayout() apply visibility, widths and the brand picture again
        // although the layout mode has not changed.
        m_laidOut = false;
        relayout();
        update();
    });
    // A locale change only needs a repaint, since labels are translated while painting.
    connect(&i18n::Translator::instance(), &i18n::Translator::localeChanged, this, [this] { refresh(); });
    // With m_laidOut still false this first call always sets up visibility, widths and the brand
    // picture.
    relayout();
}

RootPage::~RootPage() = default;

RailEntry* RootPage::railEntry(int index) const
{
    // Any index outside the created entries gives nullptr.
    return index >= 0 && index < int(m_entries.size()) ? m_entries[size_t(index)] : nullptr;
}

void RootPage::relayout()
{
    // The mobile layout follows the top-level window's width (this page's own when it is the
    // window), while expansion follows this page's width; a 580-wide window is mobile whatever
    // this page's width.
    const bool mobile = window() == this ? width() < 600 : window()->width() < 600;
    const bool expanded = width() >= kRailExpandedFrom;
    // Widgets are reconfigured only on the first call or when a mode flips; refresh() still runs
    // on every call.
    const bool changed = !m_laidOut || mobile != m_mobile || expanded != m_expanded;
    m_mobile = mobile;
    m_expanded = expanded;
    m_laidOut = true;
    if (changed) {
        m_rail->setVisible(!m_mobile);
        m_topBar->setVisible(!m_mobile);
        m_gap->setVisible(!m_mobile);
        m_bottomBar->setVisible(m_mobile);
        // The tour's sale step points at the sale button of the layout in use: one step has one
        // target, and the other layout's button is hidden.
        Guidances::get(m_mobile ? static_cast<QWidget*>(m_mobileSale) : m_sale, Guidance::mainSale);
        // The extra 15 is the rail column's left margin.
        m_rail->setFixedWidth((m_expanded ? kRailExpandedWidth : kRailCollapsedWidth) + 15);
        const QString brand = m_expanded ? QStringLiteral("image/quorvel_colored_50px.png")
                                         : QStringLiteral("image/quorvel_icon_colored_50px.png");
        m_brand->setProperty("asset", brand);
        QPixmap picture = BaseAssets::picture(brand);
        // A missing asset leaves a null pixmap, which is set as is and shows nothing.
        if (!picture.isNull())
            picture = picture.scaledToHeight(50, Qt::SmoothTransformation);
        m_brand->setPixmap(picture);
        m_brand->setAlignment(m_expanded ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
        for (RailEntry* entry : m_entries)
            entry->setExpanded(m_expanded);
    }
    refresh();
}

void RootPage::refresh()
{
    const int current = m_shell ? m_shell->currentIndex() : 0;
    for (RailEntry* entry : m_entries) {
        // setSelected repaints only on change, so update() is also called to repaint labels, for
        // example after a locale change.
        entry->setSelected(entry->index() == current);
        entry->update();
    }
    m_home->setCurrent(current == 0);
    m_account->setCurrent(current == 1);
    // Reloaded on every refresh so a changed outlet name or picture shows after a branch change or
    // a return from the sale screen.
    m_card->reload();
    // The sale button's size hint depends on its translated label's width.
    m_sale->updateGeometry();
}

void RootPage::switchTo(int index)
{
    // An index outside the shell's branches is ignored, but the entries are still refreshed.
    if (m_shell && index >= 0 && index < m_shell->branchCount())
        m_shell->goBranch(index);
    refresh();
}

void RootPage::openSale()
{
    router::Router* r = router::Router::of(this);
    // Without an enclosing router neither route can be opened.
    if (!r)
        return;
    // The bar is drawn again once the sale screen closes (on the way back to this page).
    QPointer<RootPage> self(this);
    router::RouteHandle sale = r->pushRoute(routes::sale::sale);
    // An empty handle means no route was pushed, so nothing waits for its completion.
    if (sale)
        connect(sale.get(), &router::RouteEntry::completed, this, [self] {
            if (self)
                self->refresh();
        });
}

void RootPage::openAccount()
{
    if (router::Router* r = router::Router::of(this))
        r->pushRoute(routes::account::account);
}

void RootPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void RootPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}

void RootPage::paintEvent(QPaintEvent*)
{
    // The desktop layout stands on the surface colour, the mobile one's bar on the lowest
    // container colour (the bar paints itself).
    QPainter p(this);
    // The whole page is filled with the surface colour under every child.
    p.fillRect(rect(), AppColors::surface());
}

bool RootPage::event(QEvent* event)
{
    // Under the system theme mode the colours follow the platform's light or dark setting.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ThemeChange)
        update();
    return QWidget::event(event);
}
