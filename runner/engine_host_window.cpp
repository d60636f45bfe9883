/*
 * Ties the engine's lifetime to the native window. afterCreate builds the controller from the
 * factory once the window exists. handleMessage gives the controller each window event first.
 * beforeDestroy and the destructor drop the controller. Any failure in afterCreate returns false
 * to the base window.
 */
#include "runner/engine_host_window.h"

#include "runner/platform_services.h"

namespace host {

EngineHostWindow::EngineHostWindow(EngineProject project, EngineViewControllerFactory factory)
    : m_project(std::move(project)), m_factory(std::move(factory))
{
}

EngineHostWindow::~EngineHostWindow()
{
    m_controller.reset();
}

bool EngineHostWindow::afterCreate()
{
    if (!Win32Window::afterCreate())
        return false;
    const QRect inner = innerRect();
    // Any earlier controller is dropped first, which shuts its engine down before a new one is
    // created, so two engines never run at once.
    m_controller.reset();
    // The engine is created at the window's inner size, so its first frame matches the content
    // area.
    m_controller = m_factory(m_project, inner.size());
    // A missing controller, engine or view makes window creation fail.
    if (!m_controller || !m_controller->hasEngine() || !m_controller->view())
        return false;
    // Services are attached before the view is embedded and before the first frame is requested.
    attachPluginsToEngine(*m_controller);
    embedContent(m_controller->view());
    // Hidden until the engine has something to show.
    m_controller->onNextFrame([this] { showFrame(); });
    // Forcing a redraw produces a frame, which triggers the callback that shows the window.
    m_controller->forceRedraw();
    return true;
}

bool EngineHostWindow::handleMessage(QEvent* event)
{
    // An event the engine handles does not reach the base window.
    if (m_controller && m_controller->handleWindowEvent(event))
        return true;
    // A font change reloads the engine's fonts and is still passed on to the base window.
    if (event->type() == QEvent::ApplicationFontChange && m_controller)
        m_controller->reloadFonts();
    return Win32Window::handleMessage(event);
}

void EngineHostWindow::beforeDestroy()
{
    // Shuts the engine down together with its view.
    m_controller.reset();
    Win32Window::beforeDestroy();
}

} // namespace host
