/*
 * Implements EngineViewController over a shared library loaded at runtime. start opens the
 * project's library, resolves each engine entry point, fills in a project description, and creates
 * the engine and its view. If any step fails, the controller stays without an engine, and each
 * method then does nothing or answers false. Frame callbacks wait in m_pendingFrames. The library
 * calls frameDrawn with this controller as context, and frameDrawn runs the oldest callback. The
 * destructor destroys the engine but never unloads the library.
 */
#include "runner/engine_view_controller.h"

#include "platform/winshell/engine_abi.h"

#include <QFile>
#include <QPointer>
#include <QtGlobal>

#include <deque>
#include <dlfcn.h>

namespace host {

namespace {

class LibraryViewController final : public EngineViewController {
public:
    // When start fails it leaves m_engine null; callers check hasEngine.
    LibraryViewController(const EngineProject& project, QSize size) { start(project, size); }

    ~LibraryViewController() override
    {
        // Shutting the engine down deletes the view and drops frame callbacks not yet called. The
        // library stays loaded: code of it may still be referenced by the toolkit until the end.
        if (m_engine)
            m_destroy(m_engine);
    }

    bool hasEngine() const override { return m_engine != nullptr; }
    QWidget* view() const override { return m_view; }

    bool registerService(const QString& name) override
    {
        // The name is passed as UTF-8, and a nonzero result means it was registered.
        return m_engine && m_registerService(m_engine, name.toUtf8().constData()) != 0;
    }

    // Without an engine no event is consumed, so every event goes on to the window.
    bool handleWindowEvent(QEvent* event) override { return m_engine && m_handleWindowEvent(m_engine, event) != 0; }

    void reloadFonts() override
    {
        if (m_engine)
            m_reloadFonts(m_engine);
    }

    void onNextFrame(std::function<void()> callback) override
    {
        if (!m_engine)
            return;
        // The engine calls its frame callbacks in the order they were registered.
        m_pendingFrames.push_back(std::move(callback));
        // Each registration passes the same static function and this. Which callback runs is
        // decided by the queue, so two registrations run the first callback on the first
        // frameDrawn and the second on the next.
        m_onNextFrame(m_engine, &LibraryViewController::frameDrawn, this);
    }

    void forceRedraw() override
    {
        if (m_engine)
            m_forceRedraw(m_engine);
    }

private:
    static void frameDrawn(void* self)
    {
        auto* controller = static_cast<LibraryViewController*>(self);
        // A frameDrawn call with no callback waiting is ignored.
        if (controller->m_pendingFrames.empty())
            return;
        // The callback is taken off the queue before it runs, so if it calls onNextFrame again, it
        // adds to a queue that no longer holds itself.
        auto callback = std::move(controller->m_pendingFrames.front());
        controller->m_pendingFrames.pop_front();
        callback();
    }

    // Casts the dlsym result to the function pointer type and logs the name of any missing symbol.
    template <typename Fn> bool resolve(void* library, const char* symbol, Fn& target)
    {
        target = reinterpret_cast<Fn>(::dlsym(library, symbol));
        if (!target)
            qCritical("quorvel: the application library lacks %s", symbol);
        return target != nullptr;
    }

    void start(const EngineProject& project, QSize size)
    {
        const QByteArray path = QFile::encodeName(project.applicationLibrary);
        // RTLD_NOW resolves the library's undefined symbols at load time, so a missing dependency
        // fails here. RTLD_LOCAL keeps its symbols out of lookups for libraries loaded later.
        // RTLD_NODELETE keeps the library mapped, as the destructor relies on.
        void* library = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library) {
            qCritical("quorvel: cannot load the application library: %s", ::dlerror());
            return;
        }
        QuorvelEngineCreateFn create = nullptr;
        QuorvelEngineViewFn viewOf = nullptr;
        // The && stops at the first missing symbol, which is the only one logged. Pointers
        // resolved before it stay set, but m_engine stays null, so they are never called.
        if (!(resolve(library, QUORVEL_ENGINE_SYMBOL_CREATE, create)
              && resolve(library, QUORVEL_ENGINE_SYMBOL_VIEW, viewOf)
              && resolve(library, QUORVEL_ENGINE_SYMBOL_DESTROY, m_destroy)
              && resolve(library, QUORVEL_ENGINE_SYMBOL_REGISTER_SERVICE, m_registerService)
              && resolve(library, QUORVEL_ENGINE_SYMBOL_ON_NEXT_FRAME, m_onNextFrame)
              && resolve(library, QUORVEL_ENGINE_SYMBOL_FORCE_REDRAW, m_forceRedraw)
              && resolve(library, QUORVEL_ENGINE_SYMBOL_RELOAD_FONTS, m_reloadFonts)
              && resolve(library, QUORVEL_ENGINE_SYMBOL_HANDLE_WINDOW_EVENT, m_handleWindowEvent)))
            return;

        // The description holds raw pointers into these byte arrays and into the vector, which
        // live until start returns, after create has read them.
        const QByteArray assets = project.assetsPath.toUtf8();
        const QByteArray entrypoint = project.entrypoint.toUtf8();
        std::vector<const char*> arguments;
        arguments.reserve(project.entryArguments.size());
        // These are pointers into the project's own byte arrays, not copies.
        for (const QByteArray& argument : project.entryArguments)
            arguments.push_back(argument.constData());

        // Value initialisation zeroes every field that is not set below.
        QuorvelEngineProject description{};
        description.abiVersion = QUORVEL_ENGINE_ABI_VERSION;
        description.assetsPath = assets.constData();
        // An empty entrypoint arrives as an empty string, not as null.
        description.entrypoint = entrypoint.constData();
        // With no arguments the count is 0, and the pointer from an empty vector may be null.
        description.arguments = arguments.data();
        description.argumentCount = static_cast<int>(arguments.size());
        description.width = size.width();
        description.height = size.height();

        m_engine = create(&description);
        if (!m_engine) {
            qCritical("quorvel: the application did not start");
            return;
        }
        // The view is held in a QPointer, so it reads as null instead of dangling if the engine
        // deletes it.
        m_view = static_cast<QWidget*>(viewOf(m_engine));
        // The engine is kept even without a view; EngineHostWindow checks view() and fails window
        // creation.
        if (!m_view)
            qCritical("quorvel: the application made no view");
    }

    // Null means the engine never started; every public method tests it first.
    QuorvelEngine* m_engine = nullptr;
    QPointer<QWidget> m_view;
    std::deque<std::function<void()>> m_pendingFrames;
    QuorvelEngineDestroyFn m_destroy = nullptr;
    QuorvelEngineRegisterServiceFn m_registerService = nullptr;
    QuorvelEngineOnNextFrameFn m_onNextFrame = nullptr;
    QuorvelEngineForceRedrawFn m_forceRedraw = nullptr;
    QuorvelEngineReloadFontsFn m_reloadFonts = nullptr;
    QuorvelEngineHandleWindowEventFn m_handleWindowEvent = nullptr;
};

} // namespace

std::unique_ptr<EngineViewController> loadEngineViewController(const EngineProject& project, QSize size)
{
    return std::make_unique<LibraryViewController>(project, size);
}

} // namespace host
