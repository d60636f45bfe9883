#pragma once
// EngineBinding: the application's side of the engine the host program starts.
//
// The host owns the QApplication and the top-level window; the engine owns the view, the widget
// the host embeds as the window's content. The application's main entry runs its start-up and
// then hands its root view to runApp(), which puts it into the view (at once, or whenever the
// asynchronous start-up gets there). A frame is drawn only once a root view exists; the host
// keeps its window hidden until the first one, so the user never sees an empty window.
//
// Also kept here: the entry arguments, the assets folder the host named, and the platform
// services the host registered (ask services().contains(name) before relying on one).

#include "platform/winshell/service_registry.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class EngineBinding : public QObject {
    Q_OBJECT
public:
    static EngineBinding& getInstance();
    // Deletes the view and forgets the instance. For tests.
    static void resetInstance();
    // The first step of the start-up: the binding exists. Returns it.
    static EngineBinding& ensureInitialized();

    // Starts the engine's side: makes the view at `size`. False when the engine already runs.
    bool start(QSize size);
    // Shuts down: deletes the view (and the root view in it) unless its window took it already,
    // drops frame callbacks not yet called and forgets the registered services.
    void stop();
    bool isRunning() const { return m_running; }
    QWidget* view() const { return m_view; }

    // Makes `root` the application's root view, replacing an earlier one, and asks for a frame.
    // The binding owns it (through the view, or until the view exists).
    void runApp(std::unique_ptr<QWidget> root);
    QWidget* rootView() const;

    void setEntryArguments(const QStringList& arguments) { m_arguments = arguments; }
    const QStringList& entryArguments() const { return m_arguments; }
    void setAssetsPath(const QString& path) { m_assetsPath = path; }
    const QString& assetsPath() const { return m_assetsPath; }
    winshell::ServiceRegistry& services() { return m_services; }

    // Calls `callback` once after the next drawn frame; callbacks run in registration order.
    void onNextFrame(std::function<void()> callback);
    // Asks for a frame soon (on the event loop). Without a root view nothing is drawn and the
    // callbacks wait for the frame that runApp() asks for.
    void scheduleFrame();
    int framesDrawn() const { return m_framesDrawn; }
    // Calls `callback` on the event loop once the view's window has put its first frame on the
    // screen (the work a first frame does not need waits for it); soon when that has happened
    // already, or when there is no view to wait for; after two seconds when the window has not
    // reached the screen by then.
    void afterFirstFrameShown(std::function<void()> callback);
    bool firstFrameShown() const { return m_firstFrameShown; }

    // The system fonts changed: lay out and draw again.
    void reloadFonts();
    // An event of the host's top-level window, offered first; true when handled here.
    bool handleWindowEvent(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EngineBinding() = default;
    ~EngineBinding() override;
    void placeRoot();
    void drawFrame();
    void runShownCallbacks();

    bool m_running = false;
    QPointer<QWidget> m_view;
    QPointer<QWidget> m_root;
    std::unique_ptr<QWidget> m_pendingRoot; // a root view run before the view existed
    QStringList m_arguments;
    QString m_assetsPath;
    winshell::ServiceRegistry m_services;
    std::vector<std::function<void()>> m_frameCallbacks;
    bool m_frameScheduled = false;
    int m_framesDrawn = 0;
    std::vector<std::function<void()>> m_shownCallbacks;
    bool m_watchingExpose = false;
    bool m_firstFrameShown = false;
};
