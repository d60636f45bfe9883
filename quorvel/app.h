#pragma once
// App: the root view of the cashier application, run by the start-up once everything it relies
// on is ready. Around every screen it holds:
//   - the app-wide controllers, handed out by type (App::controller<T>()), each created at its
//     first look-up and kept until the root view goes away;
//   - the shared countdown Timers (App::timers());
//   - the global loader overlay (installed as the GlobalLoader port: screens and helpers call
//     GlobalLoader::instance().show() / hide());
//   - DismissKeyboard, which drops the focus of a text field when the user taps elsewhere;
//   - the theme controller MainBloc, whose states switch the colours;
//   - the router: desktopRouter() from a width of 600 logical pixels on, mobileRouter() below.
//
// Screens look their controller up, they never create one:
//
//     SignInBloc& bloc = bloc::controller<SignInBloc>();
//
// A controller type only needs a default constructor. Look-ups also work without an App (tests
// of a screen or a controller); bloc::Provider::reset() forgets them.

#include "platform/bloc/provider.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QStackedLayout;
class Timers;
class LoaderOverlay;
class DismissKeyboard;

class App : public QWidget {
    Q_OBJECT
public:
    // Every text is drawn at this scale, whatever the system's text-size setting.
    static constexpr double kTextScale = 1.05;
    static constexpr int kBaseFontPixelSize = 14;

    explicit App(QWidget* parent = nullptr);
    ~App() override;

    // The one controller of type T (bloc::controller<T>()).
    template <class T> static T& controller() { return bloc::controller<T>(); }
    // The shared countdown (Timers::getInstance()), provided by type as well.
    static Timers& timers();

    // The route table on show: the desktop one when the root view is 600 logical pixels wide or
    // wider, the mobile one below.
    router::Router* router() const { return m_router; }
    bool isDesktop() const { return m_desktop; }

    // The global loader overlay (hidden until a screen shows it).
    QWidget* loaderOverlay() const;

    // The root view made by the start-up, while it exists.
    static App* instance();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void pickRouter();
    void applyTheme();

    QStackedLayout* m_stack = nullptr;
    QPointer<router::Router> m_router;
    bool m_desktop = true;
    bool m_routerChosen = false;
    DismissKeyboard* m_dismissKeyboard = nullptr;
    LoaderOverlay* m_loader = nullptr;
};
