#pragma once
// The host's one top-level window: once its frame exists it starts the engine, registers the
// platform services, embeds the engine's view as its content and shows itself when the engine has
// drawn its first frame, so the user never sees an empty window.

#include "platform/winshell/win32_window.h"
#include "runner/engine_project.h"
#include "runner/engine_view_controller.h"

#include <memory>

namespace host {

class EngineHostWindow : public winshell::Win32Window {
public:
    explicit EngineHostWindow(EngineProject project, EngineViewControllerFactory factory = loadEngineViewController);
    ~EngineHostWindow() override;

    EngineViewController* controller() const { return m_controller.get(); }

protected:
    bool handleMessage(QEvent* event) override;
    bool afterCreate() override;
    void beforeDestroy() override;

private:
    EngineProject m_project;
    EngineViewControllerFactory m_factory;
    std::unique_ptr<EngineViewController> m_controller;
};

} // namespace host
