// The exported C entry points of the application library (data/app.so), called by the host
// program through the interface in platform/winshell/engine_abi.h. Nothing may throw past them.

#include "platform/winshell/engine_abi.h"
#include "quorvel/engine_binding.h"
#include "quorvel/main.h"
#include "quorvel/module/customer_display/secondary_display.h"

#include <QtGlobal>

#include <exception>

// The code here never reads QuorvelEngine's field; the exported calls only compare the handle's
// address with theEngine.
struct QuorvelEngine {
    int unused = 0;
};

namespace {

// One engine per process: the binding is process-wide.
QuorvelEngine theEngine;

// A handle is accepted only while the binding runs. After quorvel_engine_destroy or a failed
// create, every call on it does nothing, and the getters return null or 0.
bool isOurs(const QuorvelEngine* engine)
{
    return engine == &theEngine && EngineBinding::getInstance().isRunning();
}

// Each argument is read as UTF-8. A null array or a null element gives an empty QString, so the
// list still has argumentCount entries.
QStringList argumentsOf(const QuorvelEngineProject& project)
{
    QStringList arguments;
    for (int i = 0; i < project.argumentCount; ++i)
        arguments.append(project.arguments && project.arguments[i] ? QString::fromUtf8(project.arguments[i])
                                                                   : QString());
    return arguments;
}

// Runs the named entry point; false when it does not exist or fails.
bool runEntryPoint(const QString& name, const QStringList& arguments)
{
    // An empty name or "main" runs quorvelMain, and "secondaryDisplayMain" runs the customer
    // display. Any other name is logged and fails. Either entry counts as started only when it
    // returns 0.
    const bool secondary = name == QLatin1String("secondaryDisplayMain");
    if (!name.isEmpty() && name != QLatin1String("main") && !secondary) {
        qCritical("quorvel: no entry point named %s", qPrintable(name));
        return false;
    }
    // Exceptions are logged and become false, so none crosses into the C caller.
    try {
        // The customer display takes no arguments and none of the main start-up.
        return (secondary ? secondaryDisplayMain() : quorvelMain(arguments)) == 0;
    } catch (const std::exception& error) {
        qCritical("quorvel: the start-up failed: %s", error.what());
    } catch (...) {
        qCritical("quorvel: the start-up failed");
    }
    return false;
}

} // namespace

extern "C" {

// The steps run in order: check the ABI version, start the binding, store the arguments and assets
// path, then run the entry point. The arguments and assets path are stored first so they are there
// during the entry's start-up.
Q_DECL_EXPORT QuorvelEngine* quorvel_engine_create(const QuorvelEngineProject* project)
{
    if (!project || project->abiVersion != QUORVEL_ENGINE_ABI_VERSION)
        return nullptr;
    EngineBinding& binding = EngineBinding::getInstance();
    // start() is false while the binding runs, so a second create returns null.
    if (!binding.start(QSize(project->width, project->height)))
        return nullptr;
    const QStringList arguments = argumentsOf(*project);
    binding.setEntryArguments(arguments);
    binding.setAssetsPath(project->assetsPath ? QString::fromUtf8(project->assetsPath) : QString());
    const QString entrypoint = project->entrypoint ? QString::fromUtf8(project->entrypoint) : QString();
    // stop() undoes the start, so the binding is not left running and a later create can start
    // again.
    if (!runEntryPoint(entrypoint, arguments)) {
        binding.stop();
        return nullptr;
    }
    return &theEngine;
}

Q_DECL_EXPORT void* quorvel_engine_view(QuorvelEngine* engine)
{
    return isOurs(engine) ? EngineBinding::getInstance().view() : nullptr;
}

Q_DECL_EXPORT void quorvel_engine_destroy(QuorvelEngine* engine)
{
    if (isOurs(engine))
        EngineBinding::getInstance().stop();
}

Q_DECL_EXPORT int quorvel_engine_register_service(QuorvelEngine* engine, const char* name)
{
    if (!isOurs(engine) || !name)
        return 0;
    EngineBinding::getInstance().services().add(QString::fromUtf8(name));
    return 1;
}

// callback and userData are captured by value and called once after the next drawn frame. userData
// must stay valid until then, or until stop() drops the callback.
Q_DECL_EXPORT void quorvel_engine_on_next_frame(QuorvelEngine* engine, QuorvelFrameCallback callback, void* userData)
{
    if (isOurs(engine) && callback)
        EngineBinding::getInstance().onNextFrame([callback, userData] { callback(userData); });
}

Q_DECL_EXPORT void quorvel_engine_force_redraw(QuorvelEngine* engine)
{
    if (isOurs(engine))
        EngineBinding::getInstance().scheduleFrame();
}

Q_DECL_EXPORT void quorvel_engine_reload_fonts(QuorvelEngine* engine)
{
    if (isOurs(engine))
        EngineBinding::getInstance().reloadFonts();
}

Q_DECL_EXPORT int quorvel_engine_handle_window_event(QuorvelEngine* engine, void* event)
{
    // Returns 1 only when the binding handled the event; the void pointer is taken as a QEvent.
    return isOurs(engine) && event && EngineBinding::getInstance().handleWindowEvent(static_cast<QEvent*>(event)) ? 1
                                                                                                                  : 0;
}

} // extern "C"
