// A stand-in for data/app.so that the host program loads in the tests. QUORVEL_FAKE_APP_MODE picks
// its behaviour: "no-engine" (the application does not start), "null-view" (no view is made),
// "exit-3" (the application ends the event loop with code 3 once it runs, as a failed start-up
// does) or "record" (the default: show a view, write what the host did to QUORVEL_FAKE_APP_RECORD at the
// first frame, then close the window).

#include "platform/winshell/engine_abi.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

struct QuorvelEngine {
    QPointer<QWidget> view;
    QByteArrayList record;
    std::vector<std::pair<QuorvelFrameCallback, void*>> frameCallbacks;
};

namespace {

void drawFirstFrame(QuorvelEngine* engine)
{
    if (!engine->view)
        return;
    QWidget* window = engine->view->window();
    engine->record.append("visible-before-frame:" + QByteArray::number(window->isVisible()));
    auto callbacks = std::exchange(engine->frameCallbacks, {});
    for (const auto& [callback, userData] : callbacks)
        callback(userData);
    engine->record.append("visible-after-frame:" + QByteArray::number(window->isVisible()));
    engine->record.append("window-title:" + window->windowTitle().toUtf8());
    engine->record.append("view-fills-window:" + QByteArray::number(engine->view->geometry() == window->rect()));

    QFile file(qEnvironmentVariable("QUORVEL_FAKE_APP_RECORD"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(engine->record.join('\n') + '\n');
    QTimer::singleShot(0, window, [window] { window->close(); });
}

} // namespace

extern "C" {

Q_DECL_EXPORT QuorvelEngine* quorvel_engine_create(const QuorvelEngineProject* project)
{
    const QByteArray mode = qgetenv("QUORVEL_FAKE_APP_MODE");
    if (mode == "no-engine" || project->abiVersion != QUORVEL_ENGINE_ABI_VERSION)
        return nullptr;
    auto* engine = new QuorvelEngine;
    for (int i = 0; i < project->argumentCount; ++i)
        engine->record.append("arg:" + QByteArray(project->arguments[i]).toHex());
    engine->record.append("assets:" + QByteArray(project->assetsPath));
    if (mode != "null-view")
        engine->view = new QLabel(QStringLiteral("fake application"));
    if (mode == "exit-3")
        QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
    return engine;
}

Q_DECL_EXPORT void* quorvel_engine_view(QuorvelEngine* engine)
{
    return engine->view.data();
}

Q_DECL_EXPORT void quorvel_engine_destroy(QuorvelEngine* engine)
{
    delete engine->view.data();
    delete engine;
}

Q_DECL_EXPORT int quorvel_engine_register_service(QuorvelEngine* engine, const char* name)
{
    engine->record.append("service:" + QByteArray(name));
    return 1;
}

Q_DECL_EXPORT void quorvel_engine_on_next_frame(QuorvelEngine* engine, QuorvelFrameCallback callback, void* userData)
{
    engine->frameCallbacks.emplace_back(callback, userData);
}

Q_DECL_EXPORT void quorvel_engine_force_redraw(QuorvelEngine* engine)
{
    QTimer::singleShot(0, engine->view, [engine] { drawFirstFrame(engine); });
}

Q_DECL_EXPORT void quorvel_engine_reload_fonts(QuorvelEngine*) {}

Q_DECL_EXPORT int quorvel_engine_handle_window_event(QuorvelEngine*, void*)
{
    return 0;
}

} // extern "C"
