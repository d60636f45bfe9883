#include "quorvel/module/facility/facility/facility_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/facility/facility/facility_bloc.h"

#include "quorvel/service/background_service.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/orders.h"
#include "quorvel/order/realm_extensions.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/global_loader.h"
#include "platform/bloc/clock.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMaxTileWidth = 200;
constexpr int kSpacing = 10;
const QString kAll = QStringLiteral("all");
const QString kUncategorized = QStringLiteral("uncategorized");

QString groupKey(const Facility& facility)
{
    return facility.group().value_or(kUncategorized);
}

// A group name that is a translation key shows translated; any other shows as it is.
QString groupLabel(const QString& key)
{
    const QString translated = i18n::tr(key);
    return translated.isEmpty() ? key : translated;
}

} // namespace

// --- tile -----------------------------------------------------------------------------------

FacilityWidget::FacilityWidget(Facility facility, Mode mode, QWidget* parent)
    : QFrame(parent), m_facility(std::move(facility)), m_mode(mode)
{
    setObjectName(QStringLiteral("facilityTile"));
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    m_openBills = new QPushButton;
    m_openBills->setObjectName(QStringLiteral("facilityOpenBills"));
    connect(m_openBills, &QPushButton::clicked, this, [this] {
        if (auto* r = router::Router::of(this)) {
            router::Extra extra;
            extra.set(QStringLiteral("facilityId"), m_facility.id());
            r->pushRoute(routes::orders::orders, extra);
        }
    });
    column->addWidget(m_openBills, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_occupiedIcon = new QLabel;
    m_occupiedIcon->setObjectName(QStringLiteral("facilityOccupied"));
    column->addWidget(m_occupiedIcon, 0, Qt::AlignHCenter);
    // A running use: a time-lapse icon while it counts up, a timer while a timed use counts down.
    m_durationRow = new QWidget;
    m_durationRow->setObjectName(QStringLiteral("facilityDurationRow"));
    auto* durationRow = new QHBoxLayout(m_durationRow);
    durationRow->setContentsMargins(0, 0, 0, 0);
    durationRow->setSpacing(4);
    m_durationIcon = new NamedIconView(
        QStringLiteral("timelapse"), [] { return AppColors::error(); }, 18, m_durationRow);
    m_durationIcon->setObjectName(QStringLiteral("facilityDurationIcon"));
    durationRow->addWidget(m_durationIcon, 0, Qt::AlignVCenter);
    m_duration = BaseTheme::label(QString(), 14, 700);
    m_duration->setObjectName(QStringLiteral("facilityDuration"));
    durationRow->addWidget(m_duration, 0, Qt::AlignVCenter);
    column->addWidget(m_durationRow, 0, Qt::AlignHCenter);
    m_name = BaseTheme::label(QString(), 16, 700);
    m_name->setObjectName(QStringLiteral("facilityName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    m_group = BaseTheme::label(QString(), 12, 300);
    m_group->setObjectName(QStringLiteral("facilityGroup"));
    m_group->setAlignment(Qt::AlignCenter);
    column->addWidget(m_group);
    column->addStretch(1);
    m_separator = new QFrame;
    m_separator->setFixedHeight(1);
    column->addWidget(m_separator);
    auto* capacity = new QHBoxLayout;
    m_capacityLabel = BaseTheme::label(i18n::tr(QStringLiteral("capacity")), 12);
    m_capacity = BaseTheme::label(QString(), 12, 600);
    m_capacity->setObjectName(QStringLiteral("facilityCapacity"));
    capacity->addWidget(m_capacityLabel, 1);
    capacity->addWidget(m_capacity);
    column->addLayout(capacity);
    // The tick of the open order's facility sits over the top-left corner.
    m_tick = new QLabel(this);
    m_tick->setObjectName(QStringLiteral("facilitySelected"));
    m_tick->setFixedSize(26, 26);
    m_tick->setAlignment(Qt::AlignCenter);
    m_tick->move(4, 4);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { redraw(); });
    setFacility(m_facility, false);
}

FacilityWidget::~FacilityWidget() = default;

void FacilityWidget::setFacility(const Facility& facility, bool showGroup)
{
    m_facility = facility;
    m_showGroup = showGroup;
    if (m_facility.used() && m_facility.beginUsed())
        startTimer();
    else
        finishTimer();
    redraw();
}

bool FacilityWidget::timerRunning() const
{
    return m_timer && m_timer->isActive();
}

void FacilityWidget::startTimer()
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setInterval(1000);
        connect(m_timer, &QTimer::timeout, this, [this] {
            if (!m_facility.used() || !m_facility.beginUsed()) {
                finishTimer();
                redraw();
                return;
            }
            calculateElapsedTime();
        });
    }
    calculateElapsedTime();
    if (!m_timer->isActive())
        m_timer->start();
}

void FacilityWidget::finishTimer()
{
    if (m_timer)
        m_timer->stop();
    m_shownSeconds = 0;
}

void FacilityWidget::calculateElapsedTime()
{
    if (!m_facility.beginUsed())
        return;
    const qint64 elapsed = (bloc::Clock::instance().nowMs() * 1000 - m_facility.beginUsed()->micros()) / 1'000'000;
    if (m_facility.durationInMinutes() > 0)
        m_shownSeconds = std::max<qint64>(0, m_facility.durationInMinutes() * 60 - elapsed);
    else
        m_shownSeconds = elapsed;
    redraw();
}

QString FacilityWidget::formatDuration(qint64 seconds, bool timed)
{
    if (timed && seconds < 1)
        return i18n::tr(QStringLiteral("time_up"));
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - 60 * hours;
    const qint64 rest = seconds - 60 * (seconds / 60);
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString text = two(minutes) + QLatin1Char(':') + two(rest);
    if (hours > 0)
        text.prepend(two(hours) + QLatin1Char(':'));
    return text;
}

QString FacilityWidget::durationText() const
{
    return timerRunning() ? formatDuration(m_shownSeconds, m_facility.durationInMinutes() > 0) : QString();
}

void FacilityWidget::redraw()
{
    QColor background = AppColors::surfaceContainerLowest();
    QColor text = AppColors::onSurface();
    if (timerRunning() && m_facility.durationInMinutes() > 0) {
        const qint64 reminder = m_facility.minutesLeftReminder() > 0 ? m_facility.minutesLeftReminder() * 60 : 300;
        if (m_shownSeconds < 1) {
            background = AppColors::errorContainer();
            text = AppColors::onErrorContainer();
        } else if (m_shownSeconds <= reminder) {
            background = AppColors::warningContainer();
            text = AppColors::onWarningContainer();
        }
    }
    setProperty("tileColour", background.name());
    setStyleSheet(QStringLiteral("QFrame#facilityTile { background: %1; border: 1px solid %2; border-radius: 16px; }"
                                 "QFrame#facilityTile QLabel { color: %3; background: transparent; }")
                      .arg(hexColor(background), hexColor(AppColors::outlineVariant()), hexColor(text)));
    m_separator->setStyleSheet(
        QStringLiteral("border-top: 1px dotted %1; background: transparent;").arg(hexColor(text)));

    const qint64 openBills = m_mode == Mode::selector ? 0 : OrderDao::openBillByFacility(m_facility.id());
    m_openBills->setVisible(m_mode != Mode::selector && openBills > 0);
    m_openBills->setText(QStringLiteral("(%1) open bill").arg(openBills));
    m_openBills->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 12px; padding: 2px 8px; "
                       "color: %1; background: transparent; }")
            .arg(hexColor(text)));
    QColor occupied = AppColors::error();
    occupied.setAlphaF(0.5);
    m_occupiedIcon->setVisible(m_facility.used());
    m_occupiedIcon->setPixmap(BaseIcons::named(QStringLiteral("person"), occupied, 28));
    m_durationRow->setVisible(timerRunning());
    m_durationIcon->setName(m_facility.durationInMinutes() > 0 ? QStringLiteral("timer") : QStringLiteral("timelapse"));
    m_duration->setVisible(timerRunning());
    m_duration->setText(durationText());
    m_duration->setStyleSheet(QStringLiteral("color: %1;").arg(hexColor(AppColors::error())));
    m_name->setText(m_facility.name().value_or(QString()));
    m_group->setVisible(m_showGroup);
    m_group->setText(m_facility.group() ? *m_facility.group() : i18n::tr(kUncategorized));
    if (m_facility.capacity() < 1) {
        m_capacityLabel->hide();
        m_capacity->setText(QStringLiteral("N/A"));
    } else {
        m_capacityLabel->show();
        m_capacity->setText(Formats::spell(m_facility.capacity()) + QLatin1Char(' ')
                            + i18n::plural("person", m_facility.capacity()));
    }
    const bool ticked = m_mode != Mode::board && FacilityExtension::selected(m_facility);
    m_tick->setVisible(ticked);
    if (ticked) {
        m_tick->setPixmap(BaseIcons::named(QStringLiteral("check_circle"), AppColors::success(), 22));
        m_tick->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 13px;").arg(hexColor(AppColors::surface())));
        m_tick->raise();
    }
}

void FacilityWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped(m_facility.id());
}

// --- page -----------------------------------------------------------------------------------

FacilityPage::FacilityPage(bool selectionMode, QWidget* parent)
    : FacilityPage(selectionMode ? FacilityWidget::Mode::selection : FacilityWidget::Mode::board, parent)
{
}

FacilityPage::FacilityPage(FacilityWidget::Mode mode, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_bloc(bloc::controller<FacilityBloc>())
{
    setObjectName(QStringLiteral("FacilityPage"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("facilityCard"));
    m_outer->addWidget(m_card);
    m_column = new QVBoxLayout(m_card);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    if (m_mode != FacilityWidget::Mode::selection) {
        setProperty("kit", QStringLiteral("page"));
        setAttribute(Qt::WA_StyledBackground);
    }
    m_bar = new QWidget;
    m_column->addWidget(m_bar);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("facilityScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("facilityGrid"));
    m_grid->setProperty("kit", QStringLiteral("scrollBody"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(kSpacing, 0, kSpacing, kSpacing);
    m_gridLayout->setSpacing(kSpacing);
    m_gridLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll->setWidget(m_grid);
    m_viewport = scroll->viewport();
    m_viewport->installEventFilter(this);
    m_column->addWidget(scroll, 1);

    RequestView::watch(this, m_bloc,
                       RequestReactions<FacilityState>::between<FacilityLoadLoading, FacilityLoadFinished>());
    m_results = Realms::get().all<Facility>();
    m_results.observe(this, [this] { reload(); });
    connect(&Orders::getInstance(), &Orders::changed, this, [this] { redraw(); });
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] {
        applyFrame();
        redraw();
    });
    applyFrame();
    reload();
}

FacilityPage::~FacilityPage() = default;

QStringList FacilityPage::getGroups(const QList<Facility>& facilities)
{
    QStringList keys;
    for (const Facility& facility : facilities) {
        const QString key = groupKey(facility);
        if (!keys.contains(key))
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return keys;
}

void FacilityPage::selectGroup(const QString& key)
{
    m_group = key;
    redraw();
}

void FacilityPage::setSortBy(SortBy sortBy)
{
    m_sortBy = sortBy;
    redraw();
}

QList<Facility> FacilityPage::shown() const
{
    QList<Facility> list;
    const QString group = m_group.value_or(kUncategorized);
    for (const Facility& facility : m_facilities)
        if (group == kAll || groupKey(facility) == group)
            list.append(facility);
    const bool byTimer = m_sortBy == SortBy::timer;
    std::stable_sort(list.begin(), list.end(), [byTimer](const Facility& a, const Facility& b) {
        if (byTimer && (a.beginUsed() || b.beginUsed())) {
            if (!a.beginUsed())
                return false;
            if (!b.beginUsed())
                return true;
            if (a.beginUsed()->micros() != b.beginUsed()->micros())
                return a.beginUsed()->micros() < b.beginUsed()->micros();
        }
        return a.name().value_or(QString()).compare(b.name().value_or(QString())) < 0;
    });
    return list;
}

void FacilityPage::refresh()
{
    m_bloc.add(FacilityLoad{});
}

QCoro::Task<void> FacilityPage::tap(qint64 facilityId)
{
    QPointer<FacilityPage> self(this);
    const std::optional<Facility> found = FacilityDao::find(facilityId);
    if (!found)
        co_return;
    const Facility facility = *found;
    if (m_mode == FacilityWidget::Mode::selector) {
        // The sale screen opens once the facility is on the order, if the selector still shows.
        QCoro::Task<void> assigning = Orders::getInstance().updateFacility(facility, [self](const Facility&) {
            if (self && self->isVisible())
                if (auto* r = router::Router::of(self))
                    r->pushRoute(routes::sale::sale);
        });
        co_await std::move(assigning);
        co_return;
    }
    if (m_mode == FacilityWidget::Mode::selection && !facility.used()) {
        QCoro::Task<void> assigning = Orders::getInstance().updateFacility(facility);
        co_await std::move(assigning);
        co_return;
    }
    const QStringList args{Privates::facilityLabel(),
                           i18n::tr(facility.used() ? QStringLiteral("vacant") : QStringLiteral("occupied"))};
    const QString title = i18n::tr(QStringLiteral("are_you_sure_want_to_update_facility_status_to"), args);
    bool yes = false;
    QCoro::Task<> asked = BaseDialogs::confirmation([&yes] { yes = true; }, title);
    co_await std::move(asked);
    if (!yes || !self)
        co_return;
    QCoro::Task<void> changing = changeStatus(facility);
    co_await std::move(changing);
}

QCoro::Task<void> FacilityPage::changeStatus(Facility facility)
{
    QPointer<FacilityPage> self(this);
    // One write: the new status and its queued upload. A facility deleted meanwhile is left
    // alone: reserve and unreserve skip unknown ids.
    Realms::get().write([&] {
        if (facility.used())
            FacilityDao::unreserve(facility.id());
        else
            FacilityDao::reserve(facility.id());
    });
    // The live result set brings the new state to the tile.
    reload();

    // The queue goes up at once rather than at the next pass, so that a refusal reaches the
    // cashier who made the change: the facility then holds the server's state again.
    api::BackgroundService& service = api::BackgroundService::getInstance();
    std::optional<QString> refusal;
    const QMetaObject::Connection listening
        = connect(&service, &api::BackgroundService::facilityRefused, this,
                  [&refusal, id = facility.id()](qint64 refused, const QString& message) {
                      if (refused == id)
                          refusal = message;
                  });
    GlobalLoader::Hold loader;
    loader.show();
    QCoro::Task<void> upload = service.sendPendingData();
    co_await std::move(upload);
    loader.hide();
    if (!self)
        co_return;
    disconnect(listening);
    if (refusal) {
        BaseOverlays::show(BaseOverlays::Kind::error,
                           refusal->isEmpty() ? i18n::tr("there_is_something_wrong_please_try_again_later") : *refusal);
        reload();
    }
}

void FacilityPage::reload()
{
    m_facilities = FacilityDao::all();
    if (!m_group) {
        const QStringList groups = getGroups(m_facilities);
        m_group = groups.isEmpty() ? kUncategorized : groups.first();
    }
    redraw();
}

QWidget* FacilityPage::buildBar()
{
    const QStringList groups = getGroups(m_facilities);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("facilityBar"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(kSpacing, kSpacing, kSpacing, 0);
    column->setSpacing(6);
    auto* sort = new QWidget;
    auto* sortRow = new QHBoxLayout(sort);
    sortRow->setContentsMargins(0, 0, 0, 0);
    sortRow->setSpacing(0);
    const QList<QPair<SortBy, QString>> sorts{{SortBy::alphabet, QStringLiteral("sort_by_alpha")},
                                              {SortBy::timer, QStringLiteral("timer")}};
    for (const auto& [mode, icon] : sorts) {
        auto* b = new QToolButton;
        b->setObjectName(mode == SortBy::alphabet ? QStringLiteral("facilitySortAlphabet")
                                                  : QStringLiteral("facilitySortTimer"));
        const bool current = m_sortBy == mode;
        b->setIcon(
            BaseIcons::namedIcon(icon, current ? AppColors::onSecondaryContainer() : AppColors::onSurface(), 20));
        b->setCheckable(true);
        b->setChecked(current);
        b->setFixedSize(44, 34);
        b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; background: %2; }")
                             .arg(hexColor(AppColors::outline()),
                                  current ? hexColor(AppColors::secondaryContainer()) : QStringLiteral("transparent")));
        const SortBy target = mode;
        connect(b, &QToolButton::clicked, this,
                [this, target] { QTimer::singleShot(0, this, [this, target] { setSortBy(target); }); });
        sortRow->addWidget(b);
    }
    QWidget* tabs = nullptr;
    if (groups.size() >= 2) {
        auto* scroller = new QScrollArea;
        scroller->setObjectName(QStringLiteral("facilityTabs"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setFixedHeight(44);
        auto* strip = new QWidget;
        strip->setProperty("kit", QStringLiteral("scrollBody"));
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        QStringList keys{kAll};
        keys += groups;
        for (const QString& key : keys) {
            auto* tab = new QPushButton(groupLabel(key));
            tab->setObjectName(QStringLiteral("facilityTab"));
            tab->setProperty("groupKey", key);
            const bool current = m_group == key;
            tab->setStyleSheet(
                current ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: 700; "
                                         "border-radius: 16px; padding: 6px 14px; border: none; }")
                              .arg(hexColor(AppColors::tertiaryContainer()), hexColor(AppColors::onTertiaryContainer()))
                        : QStringLiteral("QPushButton { background: transparent; color: %1; "
                                         "border-radius: 16px; padding: 6px 14px; border: none; }")
                              .arg(hexColor(AppColors::onSurface())));
            connect(tab, &QPushButton::clicked, this,
                    [this, key] { QTimer::singleShot(0, this, [this, key] { selectGroup(key); }); });
            row->addWidget(tab);
        }
        row->addStretch(1);
        scroller->setWidget(strip);
        tabs = scroller;
    }
    // A desktop has no pull gesture: the board's refresh is a button.
    auto* refreshButton = new QToolButton;
    refreshButton->setObjectName(QStringLiteral("facilityRefresh"));
    refreshButton->setAutoRaise(true);
    refreshButton->setIcon(BaseIcons::namedIcon(QStringLiteral("refresh"), AppColors::onSurface(), 22));
    refreshButton->setToolTip(i18n::tr(QStringLiteral("refresh")));
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(); });
    if (m_mode == FacilityWidget::Mode::selection) {
        // The tab strip and the sort toggle only where there is more than one group.
        auto* row = new QHBoxLayout;
        if (tabs) {
            row->addWidget(tabs, 1);
            row->addWidget(sort);
        } else {
            sort->deleteLater();
            row->addStretch(1);
        }
        row->addWidget(refreshButton);
        column->addLayout(row);
        return bar;
    }
    column->setContentsMargins(0, 0, 0, 0);
    BaseAppBar::Options options;
    if (m_mode == FacilityWidget::Mode::selector) {
        options.title = i18n::tr(QStringLiteral("choose")) + QLatin1Char(' ') + Privates::facilityLabel();
        // With nothing to go back to the selector leads home.
        auto* home = new QToolButton;
        home->setObjectName(QStringLiteral("facilitySelectorBack"));
        home->setAutoRaise(true);
        home->setFixedSize(44, 40);
        home->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; margin-left: 4px; }"));
        home->setIconSize(QSize(26, 26));
        home->setIcon(BaseIcons::namedIcon(QStringLiteral("turn_left"), AppColors::onSurface(), 26));
        home->setToolTip(i18n::tr(QStringLiteral("back")));
        connect(home, &QToolButton::clicked, this, [this] {
            if (auto* r = router::Router::of(this))
                r->go(routes::shell::home);
        });
        options.leading = home;
    } else {
        options.title = Privates::facilityLabel();
    }
    options.trailings = {sort, refreshButton};
    if (tabs) {
        auto* bottom = new QWidget;
        auto* box = new QVBoxLayout(bottom);
        box->setContentsMargins(kSpacing, 0, kSpacing, 4);
        box->addWidget(tabs);
        bottom->setFixedHeight(48);
        options.bottom = bottom;
    }
    auto* appBar = new BaseAppBar(options);
    appBar->setObjectName(QStringLiteral("facilityAppBar"));
    column->addWidget(appBar);
    return bar;
}

void FacilityPage::applyFrame()
{
    // A wide window shows the board in an outlined card; narrow ones, the sale screen's panel and
    // the selector use the whole space.
    const bool card = m_mode == FacilityWidget::Mode::board && width() >= 600;
    m_outer->setContentsMargins(card ? QMargins(16, 16, 16, 16) : QMargins());
    m_card->setProperty("asCard", card);
    m_card->setStyleSheet(card ? QStringLiteral("QFrame#facilityCard { border: 1px solid %1; border-radius: 16px; "
                                                "background: %2; }")
                                     .arg(hexColor(AppColors::outlineVariant()), hexColor(AppColors::surface()))
                               : QStringLiteral("QFrame#facilityCard { border: none; background: transparent; }"));
}

void FacilityPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool card = m_mode == FacilityWidget::Mode::board && width() >= 600;
    if (card != m_card->property("asCard").toBool())
        applyFrame();
}

void FacilityPage::redraw()
{
    // The bar again (groups and the current tab may have changed).
    QWidget* bar = buildBar();
    // The layout hands the old bar's item back for its caller to delete; kept, one is lost at
    // every redraw.
    delete m_column->replaceWidget(m_bar, bar);
    m_bar->hide();
    m_bar->deleteLater();
    m_bar = bar;
    // A layout shows a new child only from the event loop: until then the tabs and the sort toggle
    // would be missing and a tap in that moment lost.
    m_bar->show();

    const QList<Facility> list = shown();
    const bool showGroup = m_group == kAll;
    QHash<qint64, FacilityWidget*> kept;
    for (const Facility& facility : list) {
        FacilityWidget* tile = m_tiles.take(facility.id());
        if (!tile) {
            tile = new FacilityWidget(facility, m_mode, m_grid);
            connect(tile, &FacilityWidget::tapped, this, [this](qint64 id) {
                auto task = tap(id);
                Q_UNUSED(task);
            });
        }
        tile->setFacility(facility, showGroup);
        kept.insert(facility.id(), tile);
    }
    for (FacilityWidget* gone : std::as_const(m_tiles)) {
        gone->hide();
        gone->deleteLater();
    }
    m_tiles = kept;
    m_columns = 0;
    layoutTiles();
}

void FacilityPage::layoutTiles()
{
    const int width = std::max(1, m_viewport->width() - 2 * kSpacing);
    const int columns = std::max(1, (width + kSpacing + kMaxTileWidth - 1) / (kMaxTileWidth + kSpacing));
    const int side = std::min(kMaxTileWidth, (width - (columns - 1) * kSpacing) / columns);
    while (m_gridLayout->count() > 0)
        delete m_gridLayout->takeAt(0);
    const QList<Facility> list = shown();
    for (int i = 0; i < list.size(); ++i) {
        FacilityWidget* tile = m_tiles.value(list.at(i).id());
        if (!tile)
            continue;
        tile->setFixedSize(side, side);
        m_gridLayout->addWidget(tile, i / columns, i % columns);
        tile->show();
    }
    m_columns = columns;
}

bool FacilityPage::eventFilter(QObject* watched, QEvent* event)
{
    // The tiles follow the visible width (the scroll bar coming and going included); the grid
    // itself cannot tell, as the tiles hold it at least as wide as they are.
    if (watched == m_viewport && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width())
            QTimer::singleShot(0, this, [this] { layoutTiles(); });
    }
    return QWidget::eventFilter(watched, event);
}
