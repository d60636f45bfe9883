#pragma once
// The host's handle on the engine: it starts the engine with the application library and holds
// the engine's view. The real one loads data/app.so; tests give the window a fake.

#include "runner/engine_project.h"

#include <QEvent>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace host {

class EngineViewController {
public:
    virtual ~EngineViewController() = default;

    // False when the engine could not be started (library missing or unusable, entry point failed).
    virtual bool hasEngine() const = 0;
    // The engine's view; null when none could be made.
    virtual QWidget* view() const = 0;
    // Registers a platform service with the engine under its registration name.
    virtual bool registerService(const QString& name) = 0;
    // Offers an event of the top-level window to the engine first; true when it handled it.
    virtual bool handleWindowEvent(QEvent* event) = 0;
    virtual void reloadFonts() = 0;
    // Calls `callback` once, after the engine has drawn its next frame.
    virtual void onNextFrame(std::function<void()> callback) = 0;
    virtual void forceRedraw() = 0;
};

// Makes a controller whose view starts at `size` (the window's client size).
using EngineViewControllerFactory
    = std::function<std::unique_ptr<EngineViewController>(const EngineProject& project, QSize size)>;

// The real controller: loads the project's application library and starts its engine. Always
// returns a controller; hasEngine() tells whether the start worked (the reason is logged).
std::unique_ptr<EngineViewController> loadEngineViewController(const EngineProject& project, QSize size);

} // namespace host
