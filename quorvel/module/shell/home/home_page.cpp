/*
 * Builds the home dashboard as a widget tree placed in a scroll area, choosing a wide or a narrow
 * layout from the window's width. News, running texts and tutorial videos come from live store
 * results that the page observes, while the day's figures come from HomeBloc and are read late.
 * The page is first built with blank figures, the real ones are read once a summary card is first
 * painted on screen, and they are read again each time the page is shown anew. Any change of
 * store, theme, main state, layout, column count or news tag rebuilds the whole content, and
 * scheduleRebuild merges such requests into one deferred rebuild that keeps the scroll position.
 */
#include "quorvel/module/shell/home/home_page.h"

#include "quorvel/constant/route_paths.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/navigation/navigation_context.h"
#include "base/src/theme/app_colors.h"
#include "platform/bloc/provider.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/device/images.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/home/home_bloc.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/realm/realms.h"
#include "quorvel/widget/marquee.h"
#include "quorvel/widget/network_picture.h"

#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/clock.h"
#include "platform/bloc/task_runner.h"
#include "platform/charts/charts.h"
#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"
#include "platform/router/router.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kCardRadius = 12;
// Outer margin of the page body; width sums below subtract it twice, once for each side.
constexpr int kPageMargin = 15;

// Slice and legend colours; a function-local static, so the list is built once on first use and
// the same reference is returned after that.
const QList<QColor>& piePalette()
{
    static const QList<QColor> palette = {
        Swatches::red()[500],      Swatches::green()[500],  Swatches::yellow()[500], Swatches::blue()[500],
        Swatches::purple()[500],   Swatches::orange()[500], Swatches::brown()[500],  Swatches::lime()[500],
        Swatches::blueGrey()[500], Swatches::teal()[500],
    };
    return palette;
}

// Makes a plain-text label at the given size and weight. The colour role is called once, here, to
// choose how the colour is applied.
QLabel* textHome(const QString& value, int pointSize, QFont::Weight weight, ColorRole color, QWidget* parent = nullptr)
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText); // names and news titles come from outside
    QFont f = label->font();
    f.setPointSizeF(pointSize);
    f.setWeight(weight);
    label->setFont(f);
    // The theme's two text colours come from the application's style sheet (a label's background is
    // transparent there too): a sheet of the label's own is parsed and matched for that label alone,
    // and the dashboard's first frame has dozens of labels.
    const QColor c = color();
    if (c == AppColors::onSurfaceVariant())
        label->setProperty("tone", QStringLiteral("variant"));
    else if (c != AppColors::onSurface())
        label->setStyleSheet(QStringLiteral("color:%1;").arg(c.name(QColor::HexArgb)));
    return label;
}

// The icon is rendered at the label's device pixel ratio and the label is fixed to the icon's
// size, so layouts cannot stretch it.
QLabel* iconLabel(const QString& name, const QColor& color, int size)
{
    auto* label = new QLabel;
    label->setPixmap(BaseIcons::named(name, color, size, label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// A chart in its card, taking the card's free height: the chart, or an empty place of the same name
// (before the figures are read, or without the charts module).
void placeChart(QVBoxLayout* card, QWidget* chart, const QString& objectName)
{
    // A null chart becomes an empty widget, so the card keeps the same stretch and object name
    // whether or not there is a chart.
    if (!chart)
        chart = new QWidget;
    chart->setObjectName(objectName);
    card->addWidget(chart, 1);
}

// Every dashboard card shares this fill, border and radius; the object name lets each card be told
// apart.
RoundedBox* cardHomePage(const QString& objectName)
{
    auto* box = new RoundedBox([] { return AppColors::surfaceContainerLowest(); },
                               [] { return AppColors::outlineVariant(); }, kCardRadius);
    box->setObjectName(objectName);
    return box;
}

// Title in bold with a lower-cased subtitle under it.
QWidget* headingHome(const QString& title, const QString& subtitle)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(textHome(title, 14, QFont::Bold, [] { return AppColors::onSurface(); }));
    if (!subtitle.isEmpty()) {
        QLabel* sub = textHome(subtitle.toLower(), 10, QFont::Normal, [] { return AppColors::onSurfaceVariant(); });
        sub->setWordWrap(true);
        v->addWidget(sub);
    }
    return w;
}

// Returns null for a trend without direction, and callers add the badge only when they get a
// widget back. Up trends use the green swatch and down trends the red one, for both the container
// and its text.
QWidget* trendWidget(const HomeTrend& trend)
{
    if (trend.direction == HomeTrend::Direction::none)
        return nullptr;
    const bool up = trend.direction == HomeTrend::Direction::up;
    const ColorSwatch& swatch = up ? Swatches::green() : Swatches::red();
    auto* box = new RoundedBox([&swatch] { return AppColors::materialContainer(swatch); },
                               [] { return QColor(Qt::transparent); }, 8);
    box->setObjectName(up ? QStringLiteral("home_trend_up") : QStringLiteral("home_trend_down"));
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(6, 2, 8, 2);
    h->setSpacing(2);
    const QColor fg = AppColors::onMaterialContainer(swatch);
    h->addWidget(iconLabel(up ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"), fg, 14));
    QLabel* label = textHome(trend.text, 10, QFont::Bold, [fg] { return fg; });
    label->setObjectName(QStringLiteral("home_trend_text"));
    h->addWidget(label);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// An empty string gives a null pixmap without decoding anything, and data that cannot be decoded
// also leaves it null; callers test isNull to fall back.
QPixmap pixmapFromBase64(const QString& base64)
{
    QPixmap pixmap;
    if (!base64.isEmpty())
        pixmap.loadFromData(QByteArray::fromBase64(base64.toLatin1()));
    return pixmap;
}

// Scales the source to cover the whole target, keeping its proportions, centres it, and clips it
// to a rounded rectangle. Example: a 200×100 source for 50×50 at ratio 1 scales to 100×50, the
// offset is (25, 0), and drawing at −25 shows the middle 50 pixels.
QPixmap roundedHome(const QPixmap& source, QSize size, int radius, qreal dpr)
{
    // The backing pixmap is sized in device pixels and tagged with the ratio, so painting uses
    // logical coordinates but keeps full sharpness.
    QPixmap out(size * dpr);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    p.setClipPath(clip);
    // The pixmap is scaled at device size and then tagged with the ratio, so the offset can be
    // worked out in logical pixels.
    const QPixmap scaled = source.scaled(size * dpr, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPointF offset((scaled.width() / dpr - size.width()) / 2.0, (scaled.height() / dpr - size.height()) / 2.0);
    QPixmap s = scaled;
    s.setDevicePixelRatio(dpr);
    p.drawPixmap(QPointF(-offset.x(), -offset.y()), s);
    return out;
}

// A tutorial video's thumbnail: loaded from the video service, cropped to fill, rounded; a
// broken-image tile when it cannot be loaded. Either opens the video when tapped.
class VideoThumbnail : public QToolButton {
public:
    // The watch link is taken from the id once, at construction; watchLink returns that same text.
    VideoThumbnail(const QString& youtubeId, QWidget* parent = nullptr)
        : QToolButton(parent), m_watch(HomeBloc::videoWatchPage(youtubeId).toString())
    {
        setObjectName(QStringLiteral("home_video"));
        setFixedSize(170, 100);
        setCursor(Qt::PointingHandCursor);
        setIconSize(QSize(170, 100));
        setStyleSheet(QStringLiteral("QToolButton{border:none;background:%1;border-radius:10px;}")
                          .arg(AppColors::surfaceContainer().name()));
        // The broken-image icon is in place from the start and stays there if the fetch never
        // delivers a picture.
        showBroken();
        // The link is copied into the lambda, so the click handler does not read the member
        // through this.
        connect(this, &QToolButton::clicked, this, [link = m_watch] {
            bloc::TaskRunner::global().run(Generals::launchUrl(link), QStringLiteral("HomePage video"));
        });
        // Once the fetch delivers a picture, it replaces the placeholder icon after being cropped
        // and rounded to the 170×100 tile.
        network_picture::fetch(HomeBloc::videoThumbnail(youtubeId), this, [this](const QPixmap& picture) {
            setIcon(roundedHome(picture, QSize(170, 100), 10, devicePixelRatioF()));
        });
    }
    QString watchLink() const { return m_watch; }

private:
    void showBroken()
    {
        setIcon(BaseIcons::namedIcon(QStringLiteral("broken_image"), AppColors::onSurfaceVariant(), 32));
        setIconSize(QSize(32, 32));
    }
    QString m_watch;
};

// A picture scaled to the width it is given, keeping its proportions.
class ScaledPicture : public QWidget {
public:
    // Height-for-width is turned on, so layouts ask heightForWidth and the picture keeps its
    // proportions at any column width.
    explicit ScaledPicture(QPixmap picture, QWidget* parent = nullptr) : QWidget(parent), m_picture(std::move(picture))
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Height scales with the width given. Example: a 640×360 picture given 320 pixels is 180
        // high. A null picture has width 0, which would divide by zero, so it asks for no height.
        return m_picture.width() > 0 ? width * m_picture.height() / m_picture.width() : 0;
    }
    QSize sizeHint() const override { return QSize(320, heightForWidth(320)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        // The clip rectangle reaches 10 pixels below the widget, so only its upper corners come
        // out rounded and the picture's lower edge stays square above the item's text.
        clip.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 10), 10, 10);
        p.setClipPath(clip);
        p.drawPixmap(rect(), m_picture);
    }

private:
    QPixmap m_picture;
};

// A band in one colour role with only its lower (or upper) corners rounded.
class Band : public QWidget {
public:
    Band(ColorRole fill, int radius, bool roundBottom, QWidget* parent = nullptr)
        : QWidget(parent), m_fill(std::move(fill)), m_radius(radius), m_bottom(roundBottom)
    {
    }

protected:
    // The rounded path is pushed past one edge by the radius and then clipped to the widget, so
    // the corners on that edge fall outside and only the opposite pair shows rounded.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF r = rect();
        QPainterPath path;
        // With roundBottom the path starts one radius above the top, which rounds only the lower
        // corners; otherwise it ends one radius below the bottom, which rounds only the upper
        // corners.
        path.addRoundedRect(m_bottom ? r.adjusted(0, -m_radius, 0, 0) : r.adjusted(0, 0, 0, m_radius), m_radius,
                            m_radius);
        p.setClipRect(r);
        p.fillPath(path, m_fill());
    }

private:
    ColorRole m_fill;
    int m_radius;
    bool m_bottom;
};

// A widget that runs an action when pressed (cards of news, menu entries).
class Tappable : public QWidget {
public:
    explicit Tappable(std::function<void()> action, QWidget* parent = nullptr)
        : QWidget(parent), m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The action runs only when the button is released inside the widget, so a press that is
    // dragged off before release does nothing.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (rect().contains(event->position().toPoint()) && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
};

// The staggered grid of news: each item goes to the column that is shortest so far.
QWidget* staggered(const QList<QWidget*>& items, int columns, int spacing)
{
    auto* grid = new QWidget;
    auto* h = new QHBoxLayout(grid);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    QList<QVBoxLayout*> cols;
    QList<int> heights;
    for (int i = 0; i < columns; ++i) {
        auto* v = new QVBoxLayout;
        v->setSpacing(spacing);
        h->addLayout(v, 1);
        cols.append(v);
        heights.append(0);
    }
    for (QWidget* item : items) {
        int best = 0;
        // Starts from column 0 and switches only on a strictly lower height, so ties go to the
        // leftmost column.
        for (int i = 1; i < columns; ++i) {
            if (heights[i] < heights[best])
                best = i;
        }
        cols[best]->addWidget(item);
        heights[best] += item->sizeHint().height() + spacing;
    }
    // A trailing stretch in each column keeps items at the top instead of spreading them over the
    // grid's height.
    for (QVBoxLayout* v : cols)
        v->addStretch(1);
    return grid;
}

// The chart's value axis: about five round ticks from zero, labelled in the short form. The
// values are whole rupiah, so the ticks are whole numbers too (a day without sales reads 0 and 1).
void valueAxis(charts::AreaChart& chart, qint64 max)
{
    // The step is the first of 1, 2, 2.5, 5 or 10 times the power of ten that covers a quarter of
    // the maximum. Example: a maximum of 1,234,000 gives a raw step of 308,500 and a magnitude of
    // 100,000, so the step is 500,000, the top is 1,500,000, and the ticks are 0, 0.5M, 1M and
    // 1.5M.
    double top = std::max<double>(double(max), 1.0);
    const double rawStep = top / 4.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rawStep)));
    double step = magnitude;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (magnitude * m >= rawStep) {
            step = magnitude * m;
            break;
        }
    }
    // Rounding up and keeping at least 1 keeps fractional steps (0.25 for an all-zero week) off
    // the axis.
    step = std::max(1.0, std::ceil(step));
    top = std::ceil(top / step) * step;
    chart.top = top;
    // The bound of top plus half a step makes sure the last tick is still added when repeated
    // floating-point additions fall a little short of the top.
    for (double v = 0; v <= top + step / 2; v += step)
        chart.ticks.append({NumberExtension::shortHand(Formats::tryParseNumber(v)), v});
}

} // namespace

// The route state is not used. No content is built here; the first build waits for a width, as
// noted below.
HomePage::HomePage(const router::RouteState&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("home_page"));
    // Reached for its side effect only; the returned controller is not kept.
    bloc::controller<HomeBloc>(); // the page builds under the home controller, whose state never changes

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("home_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);

    // The three results stay live: freeze takes a snapshot whenever a section is built, and
    // observers report changes to them.
    objectdb::Database& db = Realms::get();
    m_news = db.all<News>();
    m_runningTexts = db.all<RunningText>();
    m_videos = db.all<TutorialVideo>();
    // An observer also reports once when it starts: only a store change since the last build
    // calls for another one.
    auto onStoreChange = [this] {
        if (storeGeneration() != m_builtGeneration)
            scheduleRebuild();
    };
    m_news.observe(this, onStoreChange);
    m_runningTexts.observe(this, onStoreChange);
    m_videos.observe(this, onStoreChange);
    // Main controller state changes (such as the theme) rebuild the page without reading the
    // figures again.
    connect(&bloc::controller<MainBloc>(), &bloc::BlocBase::stateChanged, this, [this] { scheduleRebuild(); });

    Guidances::startShowCase(
        {Guidance::mainSale, Guidance::mainOrder, Guidance::mainCashRecapitulation, Guidance::mainCustomer});
    // The figures read a week of orders: they are taken after the first frame and each time the
    // page is shown again, not on every rebuild for a new width, theme or news.
    m_figures = HomeBloc::blankFigures(bloc::Clock::instance().now());
    // Built when the page gets its place in the window (see resizeEvent): a page made for a route
    // has no width yet, and building it at a guessed width means building it twice.
}

// Builds here if the page is shown before any resize has built it.
void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_builds == 0)
        rebuild();
    // Spontaneous show events come from the window system, for example on restoring a window, and
    // do not read the figures again. The first show is skipped too, because the figures for the
    // first frame are read by the paint filter.
    if (!event->spontaneous() && m_shownBefore) {
        m_figures = HomeBloc::figures(bloc::Clock::instance().now());
        m_figuresShown = true;
        scheduleRebuild();
    }
    m_shownBefore = true;
}

// Installed only on summary cards built while the figures are still blank, so it stops acting once
// a build runs with figures shown.
bool HomePage::eventFilter(QObject* watched, QEvent* event)
{
    // An empty card being drawn on screen means the frame is on its way: the figures follow on
    // the next turn of the event loop, after the frame has reached the screen. A card drawn while
    // its window is still hidden (the frame made before the window shows) is not that frame.
    if (event->type() == QEvent::Paint && !m_figuresShown && !m_fillScheduled
        && static_cast<QWidget*>(watched)->isVisible()) {
        // The flag makes several cards painted in the same frame queue only one read.
        m_fillScheduled = true;
        QTimer::singleShot(0, this, &HomePage::fillFigures);
    }
    return QWidget::eventFilter(watched, event);
}

// Clears the flag first, so a later blank build can queue again. The shown check covers a
// showEvent that already read the figures between the queueing and this call.
void HomePage::fillFigures()
{
    m_fillScheduled = false;
    if (m_figuresShown)
        return;
    m_figures = HomeBloc::figures(bloc::Clock::instance().now());
    m_figuresShown = true;
    // Rebuilds at once instead of scheduling, so the figures appear in the next frame;
    // figuresFilled is emitted only after the new content is in place.
    rebuild();
    Q_EMIT figuresFilled();
}

HomePage::~HomePage() = default;

// Choosing the tag that is already selected does nothing; any other tag rebuilds right away, not
// through scheduleRebuild.
void HomePage::selectTag(const QString& tag)
{
    if (tag == m_selectedTag)
        return;
    m_selectedTag = tag;
    rebuild();
}

// Merges any number of requests into one rebuild on the next turn of the event loop. rebuild
// clears the flag, so if a direct rebuild happens first, the queued call finds it false and does
// nothing.
void HomePage::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildScheduled)
            rebuild();
    });
}

// One counter for each observed schema, in the order news, running texts, videos; rebuild records
// it and the observers compare against it.
std::array<quint64, 3> HomePage::storeGeneration() const
{
    const objectdb::Database& db = Realms::get();
    return {db.generation(News::schema().name()), db.generation(RunningText::schema().name()),
            db.generation(TutorialVideo::schema().name())};
}

int HomePage::availableWidth() const
{
    // The scroll area's width less its bar's, as the dashboard is mostly taller than the window.
    // Unlike the viewport's width, it is right already on the page's first resize, before the
    // scroll area has laid out its viewport.
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll->verticalScrollBar());
    // Kept at 1 or more, so the width sums below stay positive for a page that has not been placed
    // yet.
    return qMax(1, m_scroll->width() - bar);
}

// Replaces the whole content. The scroll area deletes the previous content widget when a new one
// is set, so no widget from the old tree outlives a rebuild.
void HomePage::rebuild()
{
    m_rebuildScheduled = false;
    ++m_builds;
    m_builtGeneration = storeGeneration();
    // The layout choice follows the window's width, while the column and size sums follow the
    // scroll area's width.
    m_mobile = Dimensions::isMobileWidth(window()->width());
    const int width = availableWidth();
    // The news width leaves out the page margins and the desktop card's 15-pixel padding on each
    // side. Example: 1200 available gives 1200 − 30 − 30 = 1140, which is 3 columns at 360 pixels
    // each.
    m_newsColumns = HomeBloc::newsColumns(width - 2 * kPageMargin - 30);
    // The offset is read before the content is replaced and set back afterwards, so a rebuild does
    // not jump to the top; the scroll bar clamps it if the new content is shorter.
    const int scrollY = m_scroll->verticalScrollBar()->value();
    QWidget* content = m_mobile ? mobile(width) : desktop(width);
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrollY);
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The first size is the place the page was given: it is built at once, before it is drawn.
    if (m_builds == 0) {
        rebuild();
        return;
    }
    // Later resizes rebuild only when the layout changes or, on the wide layout, when the news
    // column count changes; the narrow layout lists news in one column, so its count does not
    // matter there.
    const bool mobile = Dimensions::isMobileWidth(window()->width());
    const int columns = HomeBloc::newsColumns(availableWidth() - 2 * kPageMargin - 30);
    if (mobile != m_mobile || (!mobile && columns != m_newsColumns))
        scheduleRebuild();
}

void HomePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both theme and palette changes rebuild, because colours are resolved into style sheets and
    // pixmaps when widgets are built.
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange)
        scheduleRebuild();
}

// ---- layouts ----

QWidget* HomePage::desktop(int width)
{
    // Made in the scroll area's viewport, where the scroll area takes it: a tree made apart and
    // placed after has every widget's style worked out again under the application's style sheet.
    auto* page = new QWidget(m_scroll->viewport());
    page->setObjectName(QStringLiteral("home_desktop"));
    page->setStyleSheet(
        QStringLiteral("QWidget#home_desktop{background:%1;}").arg(AppColors::backgroundSurface().name()));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, kPageMargin);
    v->setSpacing(15);
    if (QWidget* strip = runningTextWidget())
        v->addWidget(strip);

    auto* body = new QVBoxLayout;
    // Without a running-text strip, the body gets a top margin; with one, the strip sits flush at
    // the top and the body starts right under it.
    body->setContentsMargins(kPageMargin, m_runningTexts.isEmpty() ? kPageMargin : 0, kPageMargin, 0);
    body->setSpacing(15);
    v->addLayout(body);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(10);
    for (const HomeSummaryCard* c :
         {&m_figures.orders, &m_figures.openBills, &m_figures.cancelledOrders, &m_figures.productsSold})
        cards->addWidget(summaryWidget(*c), 1);
    body->addLayout(cards);

    // inner is the body width inside the page margins; the split below gives the left column 7
    // parts and the right column 3.
    const int inner = width - 2 * kPageMargin;
    auto* split = new QHBoxLayout;
    split->setSpacing(15);
    auto* left = new QVBoxLayout;
    left->setSpacing(15);
    left->addWidget(salesChartWidget());
    left->addWidget(latestUpdateWidget(true));
    left->addStretch(1);
    split->addLayout(left, 7);
    auto* right = new QVBoxLayout;
    // The right column's share of inner minus the 15-pixel gap, less the card's padding. Example:
    // inner 1170 gives 1155 × 3 / 10 = 346, and 346 − 30 = 316, so the legend uses one entry per
    // line.
    right->addWidget(productPerformanceWidget((inner - 15) * 3 / 10 - 30));
    right->addStretch(1);
    split->addLayout(right, 3);
    body->addLayout(split);

    body->addWidget(newsWidget(inner - 30, true));
    v->addStretch(1);
    return page;
}

QWidget* HomePage::mobile(int width)
{
    // The same page structure as the wide layout, with the header, menu and a two-by-two card grid
    // added, and news in a single column.
    auto* page = new QWidget(m_scroll->viewport()); // made where it is placed, as the wide one
    page->setObjectName(QStringLiteral("home_mobile"));
    page->setStyleSheet(
        QStringLiteral("QWidget#home_mobile{background:%1;}").arg(AppColors::backgroundSurface().name()));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, kPageMargin);
    v->setSpacing(15);

    // The header with the running-text strip over its lower edge, inset from both sides.
    auto* top = new QWidget;
    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    QWidget* head = header();
    // The header spans rows 0–1 and the strip spans rows 1–2, aligned to the bottom. Row 2's
    // minimum height of 17 lets the 35-pixel strip hang about half below the header.
    grid->addWidget(head, 0, 0, 2, 1);
    if (QWidget* strip = runningTextWidget()) {
        // The header's bottom padding grows by half the strip's height plus 5, so its content
        // stays clear of the strip laid over its lower edge.
        head->layout()->setContentsMargins(15, 15, 15, 15 + 35 / 2 + 5);
        auto* wrap = new QWidget;
        auto* h = new QHBoxLayout(wrap);
        h->setContentsMargins(50, 0, 50, 0);
        h->addWidget(strip);
        grid->addWidget(wrap, 1, 0, 2, 1, Qt::AlignBottom);
        grid->setRowMinimumHeight(2, 35 / 2);
    }
    v->addWidget(top);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(kPageMargin, 0, kPageMargin, 0);
    body->setSpacing(15);
    v->addLayout(body);
    const int inner = width - 2 * kPageMargin;
    body->addWidget(menu(inner));

    auto* cards = new QGridLayout;
    cards->setSpacing(10);
    cards->addWidget(summaryWidget(m_figures.orders), 0, 0);
    cards->addWidget(summaryWidget(m_figures.openBills), 0, 1);
    cards->addWidget(summaryWidget(m_figures.cancelledOrders), 1, 0);
    cards->addWidget(summaryWidget(m_figures.productsSold), 1, 1);
    body->addLayout(cards);

    body->addWidget(salesChartWidget());
    // Its place is kept until the figures tell whether anything was sold today.
    if (!m_figuresShown || !m_figures.performance.isEmpty())
        body->addWidget(productPerformanceWidget(inner - 30));
    body->addWidget(latestUpdateWidget(false));
    body->addWidget(newsWidget(inner, false));
    v->addStretch(1);
    return page;
}

// ---- sections ----

QWidget* HomePage::runningTextWidget()
{
    // The text is joined before the empty check, so an empty result returns null and callers add
    // no strip.
    const QString joined = HomeBloc::runningText(m_runningTexts.freeze());
    if (m_runningTexts.isEmpty())
        return nullptr;
    auto* strip = new RoundedBox([] { return AppColors::primaryContainer(); }, [] { return QColor(Qt::transparent); },
                                 m_mobile ? 8 : 0);
    strip->setObjectName(QStringLiteral("home_running_text"));
    strip->setFixedHeight(35);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(10, 0, 10, 0);
    QFont font = strip->font();
    font.setPointSizeF(11);
    font.setWeight(QFont::Medium);
    auto* marquee = new Marquee(joined, font);
    marquee->setObjectName(QStringLiteral("home_marquee"));
    // The colour is set both by style sheet and by palette, so the marquee shows it whether it
    // paints through the style or through its own palette.
    marquee->setStyleSheet(
        QStringLiteral("color:%1;background:transparent;").arg(AppColors::onPrimaryContainer().name()));
    QPalette pal = marquee->palette();
    pal.setColor(QPalette::WindowText, AppColors::onPrimaryContainer());
    marquee->setPalette(pal);
    h->addWidget(marquee);
    return strip;
}

QWidget* HomePage::summaryWidget(const HomeSummaryCard& c)
{
    // The card's object name carries the title key, so each of the four cards can be found by
    // name.
    RoundedBox* box = cardHomePage(QStringLiteral("home_card_") + c.titleKey);
    // Only cards built before the figures are read are watched; their first visible paint starts
    // fillFigures.
    if (!m_figuresShown)
        box->installEventFilter(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(15, 12, 15, 12);
    v->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(iconLabel(c.icon, AppColors::primary(), 20));
    QLabel* title = textHome(i18n::Translator::instance().translate(c.titleKey), 11, QFont::Medium,
                             [] { return AppColors::onSurfaceVariant(); });
    title->setWordWrap(true);
    top->addWidget(title, 1);
    v->addLayout(top);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    // Before the figures are read, the value text is empty and the unit is left out; the minimum
    // height set below keeps the card's height the same.
    QLabel* value = textHome(m_figuresShown ? Formats::spell(c.value) : QString(), 20, QFont::Bold,
                             [] { return AppColors::onSurface(); });
    value->setObjectName(QStringLiteral("home_card_value"));
    bottom->addWidget(value, 0, Qt::AlignBaseline);
    if (m_figuresShown) {
        bottom->addWidget(textHome(i18n::Translator::instance().translate(c.unitKey).toLower(), 11, QFont::Normal,
                                   [] { return AppColors::onSurfaceVariant(); }),
                          0, Qt::AlignBaseline);
    } else {
        // Until the figures are read the value's line stays blank, so the card keeps its height.
        value->setMinimumHeight(value->fontMetrics().height());
    }
    bottom->addStretch(1);
    // When the trend has no direction, no badge is added and the stretch fills the row.
    if (QWidget* badge = trendWidget(c.trend))
        bottom->addWidget(badge, 0, Qt::AlignVCenter);
    v->addLayout(bottom);
    return box;
}

QWidget* HomePage::salesChartWidget()
{
    RoundedBox* box = cardHomePage(QStringLiteral("home_sales_chart"));
    box->setFixedHeight(400);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(15, 15, 15, 10);

    auto* head = new QHBoxLayout;
    head->addWidget(textHome(i18n::tr("sales"), 14, QFont::Bold, [] { return AppColors::onSurface(); }), 0,
                    Qt::AlignTop);
    head->addStretch(1);
    auto* today = new QVBoxLayout;
    today->setSpacing(4);
    today->addWidget(
        textHome(i18n::tr("today_sales").toUpper(), 9, QFont::Medium, [] { return AppColors::onSurfaceVariant(); }), 0,
        Qt::AlignRight);
    auto* amountRow = new QHBoxLayout;
    amountRow->setSpacing(6);
    amountRow->addStretch(1);
    if (QWidget* badge = trendWidget(m_figures.salesTrend))
        amountRow->addWidget(badge, 0, Qt::AlignVCenter);
    // The amount's minimum height holds the row's height while the text is blank.
    QLabel* amount = textHome(m_figuresShown ? Formats::spell(m_figures.salesToday) : QString(), 16, QFont::Bold,
                              [] { return AppColors::onSurface(); });
    amount->setMinimumHeight(amount->fontMetrics().height());
    amount->setObjectName(QStringLiteral("home_sales_today"));
    amountRow->addWidget(amount);
    today->addLayout(amountRow);
    head->addLayout(today);
    v->addLayout(head);

    if (!m_figuresShown) {
        // An empty place where the week will be drawn: a week of zeros would read as no sales, and
        // an empty chart draws nothing more for its cost in the first frame.
        placeChart(v, nullptr, QStringLiteral("home_sales_chart_place"));
        return box;
    }
    // Each day is one data point, with its label placed at its index on the category axis. The
    // largest value sets the axis scale.
    charts::AreaChart spec;
    qint64 max = 0;
    for (int i = 0; i < m_figures.series.size(); ++i) {
        spec.values.append(double(m_figures.series[i].value));
        spec.categories.append({m_figures.series[i].label, double(i)});
        max = std::max(max, m_figures.series[i].value);
    }
    valueAxis(spec, max);
    spec.line = AppColors::primary();
    spec.fill = spec.line;
    spec.fill.setAlpha(60);
    spec.labels = AppColors::onSurfaceVariant();
    spec.grid = AppColors::outlineVariant();
    spec.grid.setAlpha(90);
    // Room on the right for half of the last day's label, which is centred on the chart's edge.
    spec.margins = QMargins(0, 0, 12, 0);
    placeChart(v, charts::areaChart(spec), QStringLiteral("home_sales_chart_view"));
    return box;
}

QWidget* HomePage::productPerformanceWidget(int width)
{
    RoundedBox* box = cardHomePage(QStringLiteral("home_product_performance"));
    box->setFixedHeight(600);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(15, 15, 15, 15);
    v->setSpacing(10);
    v->addWidget(textHome(i18n::tr("product_performance"), 14, QFont::Bold, [] { return AppColors::onSurface(); }));
    if (!m_figuresShown) {
        placeChart(v, nullptr, QStringLiteral("home_pie_place"));
        return box;
    }

    // Colours cycle through the palette by index, so the eleventh product reuses the first colour.
    // The same index colours the legend bar, so each slice matches its legend entry.
    charts::PieChart spec;
    const QList<QColor>& palette = piePalette();
    for (int i = 0; i < m_figures.performance.size(); ++i) {
        const HomePerformanceRow& row = m_figures.performance[i];
        spec.slices.append({row.name, double(row.sold), palette[i % palette.size()]});
    }
    spec.border = AppColors::surfaceContainerLowest();
    spec.margins = QMargins(0, 0, 12, 0);
    placeChart(v, charts::pieChart(spec), QStringLiteral("home_pie"));

    auto* legend = new QWidget;
    legend->setObjectName(QStringLiteral("home_pie_legend"));
    auto* grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Two legend entries per line from 400 pixels wide, otherwise one; entries fill rows left to
    // right through i / perLine and i % perLine.
    const int perLine = width >= 400 ? 2 : 1;
    const QString unit = i18n::tr("item").toLower();
    for (int i = 0; i < m_figures.performance.size(); ++i) {
        const HomePerformanceRow& row = m_figures.performance[i];
        auto* entry = new QWidget;
        auto* h = new QHBoxLayout(entry);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* bar = new QWidget;
        bar->setFixedSize(5, 32);
        bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(palette[i % palette.size()].name()));
        h->addWidget(bar);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        // Each entry's share of the width, less the 5-pixel colour bar and the 8-pixel spacing,
        // with at least 40 for the text. Example: width 500 on two columns gives (500 − 10) / 2 −
        // 13 = 232.
        const int textWidth = qMax(40, (width - (perLine - 1) * 10) / perLine - 13);
        QLabel* sold = textHome(QString(), 11, QFont::Bold, [] { return AppColors::onSurface(); });
        // Texts that do not fit are cut with an ellipsis at the computed width instead of widening
        // the card, whose height is fixed.
        sold->setText(sold->fontMetrics().elidedText(Formats::spell(row.sold) + QLatin1Char(' ') + unit, Qt::ElideRight,
                                                     textWidth));
        QLabel* name = textHome(QString(), 10, QFont::Normal, [] { return AppColors::onSurfaceVariant(); });
        name->setText(name->fontMetrics().elidedText(row.name, Qt::ElideRight, textWidth));
        texts->addWidget(sold);
        texts->addWidget(name);
        h->addLayout(texts, 1);
        grid->addWidget(entry, i / perLine, i % perLine);
    }
    for (int c = 0; c < perLine; ++c)
        grid->setColumnStretch(c, 1);
    v->addWidget(legend);
    return box;
}

// framed puts the section in a card with padding, as on the wide layout; otherwise it is a plain
// widget with the same object name and no padding.
QWidget* HomePage::latestUpdateWidget(bool framed)
{
    QWidget* box = framed ? static_cast<QWidget*>(cardHomePage(QStringLiteral("home_latest_updates"))) : new QWidget;
    if (!framed)
        box->setObjectName(QStringLiteral("home_latest_updates"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(framed ? 15 : 0, framed ? 15 : 0, framed ? 15 : 0, framed ? 15 : 0);
    v->setSpacing(10);
    v->addWidget(headingHome(i18n::tr("latest_updates"), i18n::tr("watch_these_video_that_might_be_useful_for_you")));

    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("home_video_strip"));
    // Thumbnail height plus the horizontal scroll bar's height, so the bar does not cover the
    // thumbnails.
    strip->setFixedHeight(100 + strip->horizontalScrollBar()->sizeHint().height());
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    auto* row = new QWidget;
    row->setProperty("kit", QStringLiteral("scrollBody"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    for (const TutorialVideo& video : m_videos)
        h->addWidget(new VideoThumbnail(video.youtubeId().value_or(QString())));
    h->addStretch(1);
    strip->setWidget(row);
    v->addWidget(strip);
    return box;
}

QWidget* HomePage::newsWidget(int width, bool framed)
{
    // Framed or plain as for the updates section; width is the content width the news grid is laid
    // out in.
    QWidget* box = framed ? static_cast<QWidget*>(cardHomePage(QStringLiteral("home_news"))) : new QWidget;
    if (!framed)
        box->setObjectName(QStringLiteral("home_news"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(framed ? 15 : 0, framed ? 15 : 0, framed ? 15 : 0, framed ? 15 : 0);
    v->setSpacing(10);
    v->addWidget(headingHome(i18n::tr("news"), i18n::tr("check_out_these_articles_that_might_interest_you")));

    const std::vector<News> all = m_news.freeze();
    // The first tag is the "all" entry: its chip shows the translated word, while the tag property
    // and the click still carry the untranslated tag that filteredNews compares.
    const QStringList tags = HomeBloc::newsTags(all);
    auto* chips = new QScrollArea;
    chips->setObjectName(QStringLiteral("home_news_tags"));
    chips->setFixedHeight(35);
    chips->setFrameShape(QFrame::NoFrame);
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->setWidgetResizable(true);
    auto* row = new QWidget;
    row->setProperty("kit", QStringLiteral("scrollBody"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(5);
    for (int i = 0; i < tags.size(); ++i) {
        const QString& tag = tags[i];
        // A chip is marked selected by comparing text with m_selectedTag; the selected chip is
        // filled with the tertiary colour and the others are outlined.
        const bool selected = tag == m_selectedTag;
        auto* chip = new QPushButton(i == 0 ? i18n::tr("all") : tag);
        chip->setObjectName(QStringLiteral("home_news_tag"));
        chip->setProperty("tag", tag);
        chip->setProperty("selected", selected);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(30);
        chip->setStyleSheet(selected ? QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:"
                                                      "8px;padding:0 12px;font-weight:bold;}")
                                           .arg(AppColors::tertiary().name(), AppColors::onTertiary().name())
                                     : QStringLiteral("QPushButton{background:transparent;color:%1;border:1px solid "
                                                      "%2;border-radius:8px;padding:0 12px;}")
                                           .arg(AppColors::onSurface().name(), AppColors::outlineVariant().name()));
        connect(chip, &QPushButton::clicked, this, [this, tag] { selectTag(tag); });
        h->addWidget(chip);
    }
    h->addStretch(1);
    chips->setWidget(row);
    v->addWidget(chips);

    QList<QWidget*> items;
    for (const News& n : HomeBloc::filteredNews(all, m_selectedTag))
        items.append(newsItemWidget(n));
    // Narrow layouts stack items in one column; wide layouts pass them to the staggered grid with
    // the column count for this width.
    if (m_mobile) {
        for (QWidget* item : items)
            v->addWidget(item);
    } else {
        v->addWidget(staggered(items, HomeBloc::newsColumns(width), 10));
    }
    return box;
}

QWidget* HomePage::newsItemWidget(const News& news)
{
    // The link is worked out once and copied into the tap action; with no link, tapping does
    // nothing.
    const std::optional<QString> link = HomeBloc::newsLink(news);
    auto* item = new Tappable([link] {
        if (link)
            bloc::TaskRunner::global().run(Generals::launchUrl(*link), QStringLiteral("HomePage news"));
    });
    item->setObjectName(QStringLiteral("home_news_item"));
    auto* frameLayout = new QVBoxLayout(item);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* frame
        = new RoundedBox([] { return AppColors::surfaceContainer(); }, [] { return AppColors::outlineVariant(); }, 10);
    frameLayout->addWidget(frame);
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(0, 0, 0, 12);
    v->setSpacing(6);
    QPixmap picture;
    // When the bytes are missing or cannot be decoded, the pixmap stays null and the item shows
    // text only.
    if (news.image())
        picture.loadFromData(*news.image());
    if (!picture.isNull()) {
        auto* image = new ScaledPicture(picture);
        image->setObjectName(QStringLiteral("home_news_image"));
        v->addWidget(image);
    }
    QLabel* title = textHome(Formats::spell(news.title()), 12, QFont::Bold, [] { return AppColors::onSurface(); });
    title->setWordWrap(true);
    QLabel* description
        = textHome(Formats::spell(news.description()), 10, QFont::Light, [] { return AppColors::onSurfaceVariant(); });
    description->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    // Without a picture the texts get top padding; with one, they start right under the picture.
    texts->setContentsMargins(12, picture.isNull() ? 12 : 0, 12, 0);
    texts->setSpacing(4);
    texts->addWidget(title);
    texts->addWidget(description);
    v->addLayout(texts);
    return item;
}

QWidget* HomePage::header()
{
    // The header band in the primary colour has only its lower corners rounded, with a radius of
    // 20.
    auto* band = new Band([] { return AppColors::primary(); }, 20, true);
    band->setObjectName(QStringLiteral("home_header"));
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(15, 15, 15, 20);
    h->setSpacing(12);

    const bool hasOutlet = Privates::hasCurrentOutlet();
    // Without a current outlet, the name and image are empty; the empty image turns into a null
    // pixmap and the avatar shows initials instead.
    const QString outletName = hasOutlet ? Privates::currentOutlet().name.value_or(QString()) : QString();
    const QString outletImage = hasOutlet ? Privates::currentOutlet().image.value_or(QString()) : QString();
    const QPixmap picture = pixmapFromBase64(outletImage);
    auto* avatar = new QLabel;
    avatar->setObjectName(QStringLiteral("home_outlet_picture"));
    avatar->setFixedSize(50, 50);
    avatar->setAlignment(Qt::AlignCenter);
    // A decoded outlet picture is cropped and rounded to 50×50; otherwise the initials of the
    // outlet name are shown on the secondary colour, using their own object name.
    if (!picture.isNull()) {
        avatar->setPixmap(roundedHome(picture, QSize(50, 50), 10, avatar->devicePixelRatioF()));
    } else {
        avatar->setObjectName(QStringLiteral("home_outlet_initials"));
        avatar->setTextFormat(Qt::PlainText);
        avatar->setText(Formats::initials(outletName));
        QFont f = avatar->font();
        f.setPointSizeF(14);
        f.setBold(true);
        avatar->setFont(f);
        avatar->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:10px;")
                                  .arg(AppColors::secondary().name(), AppColors::onSecondary().name()));
    }
    h->addWidget(avatar);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel* user = textHome(Formats::spell(Preferences::getString(PreferenceKey::USERNAME)), 15, QFont::Bold,
                            [] { return AppColors::onPrimary(); });
    user->setObjectName(QStringLiteral("home_user_name"));
    user->setAlignment(Qt::AlignCenter);
    QLabel* outlet = textHome(outletName, 11, QFont::Normal, [] { return AppColors::onPrimary(); });
    outlet->setAlignment(Qt::AlignCenter);
    names->addWidget(user);
    names->addWidget(outlet);
    h->addLayout(names, 1);

    auto* logo = new QLabel;
    logo->setObjectName(QStringLiteral("home_logo"));
    const QPixmap logoPicture = BaseAssets::picture(Images::logo50px());
    // The logo is added only when the asset loads, scaled to a height of 30; otherwise the label
    // stays empty.
    if (!logoPicture.isNull())
        logo->setPixmap(logoPicture.scaledToHeight(30, Qt::SmoothTransformation));
    h->addWidget(logo);
    return band;
}

QWidget* HomePage::menu(int width)
{
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("home_menu"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Four entries per row, with three 10-pixel gaps taken out first. Example: a width of 330
    // gives (330 − 30) / 4 = 75.
    const int entryWidth = (width - 30) / 4;
    int index = 0;
    for (const HomeMenu& entry : HomeBloc::menus()) {
        // Only entries marked for the grid are placed, and the index counts placed entries only,
        // so skipped entries leave no holes in the 4-wide rows.
        if (!entry.inGrid)
            continue;
        layout->addWidget(menuEntry(entry, entryWidth, true), index / 4, index % 4);
        ++index;
    }
    return grid;
}

QWidget* HomePage::menuEntry(const HomeMenu& entry, int entryWidth, bool tourTarget)
{
    auto* tile = new Tappable([this, entry] { openMenu(entry); });
    tile->setObjectName(QStringLiteral("home_menu_entry"));
    tile->setProperty("route", entry.route);
    // Each tile is at least 60 pixels wide, so a very narrow width cannot squeeze it further, and
    // it is always 100 pixels high.
    tile->setFixedSize(qMax(60, entryWidth), 100);
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(2, 8, 2, 8);
    v->setSpacing(6);
    v->addWidget(iconLabel(entry.icon, AppColors::primary(), 36), 0, Qt::AlignHCenter);
    QLabel* label = textHome(entry.label, 9, QFont::Bold, [] { return AppColors::onSurface(); });
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    v->addWidget(label, 1);
    // Grid tiles for the orders, cash recapitulation and customer routes are wrapped by
    // Guidances::get for the tour started in the constructor. Sheet tiles pass false and are never
    // wrapped.
    if (tourTarget) {
        if (entry.route == routes::orders::orders)
            return Guidances::get(tile, Guidance::mainOrder);
        if (entry.route == routes::cash::cashRecapitulations)
            return Guidances::get(tile, Guidance::mainCashRecapitulation);
        if (entry.route == routes::catalogue::customers)
            return Guidances::get(tile, Guidance::mainCustomer);
    }
    return tile;
}

void HomePage::openMenu(const HomeMenu& entry)
{
    // An entry with an empty route opens the full menu sheet instead of navigating.
    if (entry.route.isEmpty()) {
        openFullMenu();
        return;
    }
    // Uses the router that owns this page, or the navigation context's router otherwise; without
    // either, the tap does nothing.
    router::Router* r = router::Router::of(this);
    if (!r)
        r = NavigationContext::router();
    if (!r)
        return;
    // The page may be deleted while the push is awaited, so it is held by a guarded pointer and
    // rebuilt afterwards only if it still exists and the entry asks for a redraw on return.
    QPointer<HomePage> self(this);
    auto go = [](router::Router* router, QString route, bool redraw, QPointer<HomePage> page) -> QCoro::Task<void> {
        co_await router->push(route);
        if (redraw && page)
            page->rebuild();
    };
    bloc::TaskRunner::global().run(go(r, entry.route, entry.redrawOnReturn, self), QStringLiteral("HomePage menu"));
}

void HomePage::openFullMenu()
{
    // Uses the context's navigator, or the router's root navigator otherwise; without either, no
    // sheet opens.
    router::Navigator* nav = NavigationContext::context();
    if (!nav) {
        if (router::Router* r = router::Router::of(this))
            nav = r->rootNavigator();
    }
    if (!nav)
        return;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("home_full_menu"));
    page->setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the panel to the bottom of the modal page, and the Band with roundBottom
    // false rounds only its upper corners.
    outer->addStretch(1);
    auto* panel = new Band([] { return AppColors::surface(); }, 20, false);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(15, 10, 15, 20);
    v->setSpacing(15);
    auto* handle = new QWidget;
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(AppColors::outline().name()));
    v->addWidget(handle, 0, Qt::AlignHCenter);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    // The navigator's width, at least 320, less the panel's 15-pixel side margins and three
    // 10-pixel gaps, split over four columns.
    const int entryWidth = (qMax(nav->width(), 320) - 30 - 30) / 4;
    int index = 0;
    for (const HomeMenu& entry : HomeBloc::menus()) {
        // The sheet lists only entries marked for it, indexed the same way as the grid so its rows
        // stay packed.
        if (!entry.inSheet)
            continue;
        grid->addWidget(menuEntry(entry, entryWidth, false), index / 4, index % 4);
        ++index;
    }
    v->addLayout(grid);
    outer->addWidget(panel);
    // The sheet is pushed as a modal page over a translucent black scrim.
    nav->push(router::Page(page, router::PageOptions::modal(QColor(0, 0, 0, 110), true, router::Transition::none, 200),
                           QStringLiteral("HomeFullMenu")));
}
