/*
 * Builds the application's root view and keeps the process-wide hooks pointed at it: the static
 * App pointer, the GlobalLoader port, the navigator in NavigationContext and the root place of the
 * route tables. The constructor registers Timers and the theme controller through the provider,
 * puts the router stack inside DismissKeyboard, and adds LoaderOverlay as a child outside any
 * layout, drawn over everything. Each resize and each show runs pickRouter, which swaps the
 * stacked navigator only when the window crosses the 600-pixel line. The destructor clears those
 * hooks before Qt deletes the child widgets, so none of them is left pointing at a dying view.
 */
#include "quorvel/app.h"

#include "base/src/navigation/navigation_context.h"
#include "base/src/widget/global_loader.h"
#include "quorvel/helper/timer/timers.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/router_config.h"
#include "quorvel/widget/dismiss_keyboard.h"

#include "base/src/widget/base_theme.h"
#include "base/src/widget/lottie_view.h"
#include "platform/i18n/translator.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

// The global loader: a black veil at 80 % over the whole window that takes all input, with the
// looping clock animation and "loading..." in the middle. Shown and hidden at once.
class LoaderOverlay : public QWidget {
public:
    // No layout of the parent places the overlay: open() gives it the parent's rect, and the
    // stretches above and below centre the animation and the text vertically.
    explicit LoaderOverlay(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("globalLoader"));
        // Mouse events the overlay leaves unhandled are not passed on to the App underneath.
        setAttribute(Qt::WA_NoMousePropagation);
        auto* column = new QVBoxLayout(this);
        column->addStretch(1);
        auto* animation = new LottieView(QStringLiteral("lottie/loading_clock.json"), 200, 200, true, this);
        column->addWidget(animation, 0, Qt::AlignHCenter);
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("globalLoaderText"));
        m_text->setTextFormat(Qt::PlainText);
        m_text->setFont(BaseTheme::font(20, 500));
        m_text->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
        column->addWidget(m_text, 0, Qt::AlignHCenter);
        column->addStretch(1);
        hide();
    }

    void open()
    {
        // The text is set on every open, so it follows the language in effect at that moment.
        m_text->setText(i18n::tr("loading") + QStringLiteral("..."));
        // Covers the parent at its current size; App::resizeEvent keeps it covering while it is
        // visible.
        setGeometry(parentWidget()->rect());
        // Raised above every sibling, including any created after it.
        raise();
        show();
        // Taking focus pulls it away from a text field below, and key presses then reach the empty
        // keyPressEvent.
        setFocus();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // An alpha of 204 out of 255 is the 80 % veil.
        p.fillRect(rect(), QColor(0, 0, 0, 204));
    }
    // While shown, nothing below gets a press, a key or a wheel turn.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}
    void keyPressEvent(QKeyEvent*) override {}

private:
    QLabel* m_text;
};

namespace {

// The guard becomes null when the App is destroyed, so instance() returns null rather than a
// dangling pointer.
QPointer<App> g_app;

// The GlobalLoader port on the root view's overlay.
class OverlayLoader : public GlobalLoader {
public:
    explicit OverlayLoader(LoaderOverlay* overlay) : m_overlay(overlay) {}
    void show() override
    {
        if (m_overlay)
            m_overlay->open();
    }
    void hide() override
    {
        if (m_overlay)
            m_overlay->hide();
    }

private:
    // The port is handed over as a shared pointer and may outlive the overlay; the guard turns
    // show and hide into no-ops then.
    QPointer<LoaderOverlay> m_overlay;
};

} // namespace

// Returns the registered Timers if there is one; otherwise registers the Timers singleton and
// reads it back through the provider, so every later look-up finds that same object.
Timers& App::timers()
{
    if (Timers* provided = bloc::Provider::maybeOf<Timers>())
        return *provided;
    bloc::Provider::provide<Timers>(Timers::getInstance());
    return bloc::Provider::of<Timers>();
}

App* App::instance()
{
    return g_app;
}

App::App(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("app"));
    setWindowTitle(QStringLiteral("Quorvel"));
    // Set before any controller is created, so code that calls instance() during construction
    // already sees this view.
    g_app = this;
    Guidances::init();
    // Called only to register Timers with the provider early; the result is discarded.
    timers();

    // Text is drawn at a fixed scale of the base size, whatever the system's text size.
    QFont base = font();
    // 14 × 1.05 = 14.7, rounded to 15 pixels.
    base.setPixelSize(qRound(kBaseFontPixelSize * kTextScale));
    setFont(base);

    m_stack = new QStackedLayout;
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("routerHolder"));
    holder->setLayout(m_stack);
    // The tables' navigators are made in the stack: their first pages are built in place.
    RouterConfigs::setRootPlace([this](router::Navigator* navigator) { m_stack->addWidget(navigator); });
    m_dismissKeyboard = new DismissKeyboard(holder, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dismissKeyboard);

    // Created after the layout's widgets and kept out of the layout, so it floats above them at
    // the geometry open() gives it.
    m_loader = new LoaderOverlay(this);
    GlobalLoader::install(std::make_shared<OverlayLoader>(m_loader));

    MainBloc& theme = controller<MainBloc>();
    connect(&theme, &bloc::BlocBase::stateChanged, this, &App::applyTheme);
    // Applied once now; after that only when MainBloc's state changes.
    applyTheme();
}

App::~App()
{
    // Uninstalled first so no screen can show a loader on an overlay that is about to be deleted.
    GlobalLoader::install(nullptr);
    NavigationContext::setNavigator(nullptr);
    // The tables go before their navigators (children of this view) do.
    RouterConfigs::setRootPlace(nullptr);
    RouterConfigs::resetRouters();
    bloc::Provider::reset();
    // Cleared only while it still points here, so destroying an older App does not drop a newer
    // one.
    if (g_app == this)
        g_app = nullptr;
}

QWidget* App::loaderOverlay() const
{
    return m_loader;
}

void App::applyTheme()
{
    BaseTheme::apply();
    update();
}

// From 800 to 500 wide switches to the mobile router; from 800 to 700 returns early, as both
// widths are desktop. A navigator goes into the stack only when the root place has not put it
// there already, so switching back reuses the page it built.
void App::pickRouter()
{
    const bool desktop = width() >= 600;
    if (m_routerChosen && desktop == m_desktop)
        return;
    m_routerChosen = true;
    m_desktop = desktop;
    router::Router& chosen = desktop ? RouterConfigs::desktopRouter() : RouterConfigs::mobileRouter();
    router::Navigator* navigator = chosen.rootNavigator();
    if (m_stack->indexOf(navigator) < 0)
        m_stack->addWidget(navigator);
    m_stack->setCurrentWidget(navigator);
    m_router = &chosen;
    // Navigation calls go to the navigator now on show.
    NavigationContext::setNavigator(navigator);
}

void App::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    pickRouter();
    // Only a visible overlay is resized here; a hidden one gets its size when open() runs.
    if (m_loader->isVisible())
        m_loader->setGeometry(rect());
}

void App::showEvent(QShowEvent* event)
{
    // The router is picked before the base show handling, so the stack has its current navigator
    // before the view appears.
    pickRouter();
    QWidget::showEvent(event);
    // When App sits inside another window, that window takes App's title.
    if (window() != this)
        window()->setWindowTitle(windowTitle());
}
