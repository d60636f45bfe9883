// The host program: prepares the process, starts the application library in the engine view of
// its one top-level window and runs the event loop until that window is closed.
//
// Exit code: the event loop's result (0 once the window has been closed, the application's own
// code when it ended the loop, 1 from a failed start-up); 1 when the window or the engine view
// cannot be made.

#include "platform/winshell/apartment.h"
#include "platform/winshell/arguments.h"
#include "platform/winshell/console.h"
#include "runner/engine_host_window.h"
#include "runner/engine_project.h"

#include <QApplication>

namespace {

constexpr QPoint kWindowOrigin(10, 10);
constexpr QSize kWindowSize(1280, 720);

// What the program file says of itself; the application reads it back (name, version and build
// number, and through the organisation and application names its data folder).
void describeProgram()
{
    QCoreApplication::setOrganizationName(QStringLiteral("com.halvaro"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORVEL_PRODUCT_VERSION));
}

} // namespace

int main(int argc, char** argv)
{
    winshell::prepareConsole();
    winshell::initApartment();

    QApplication app(argc, argv);
    describeProgram();
    // The loop ends when the host window is destroyed, not when some other window closes last.
    QApplication::setQuitOnLastWindowClosed(false);

    host::EngineProject project = host::EngineProject::fromDataFolder(host::EngineProject::dataFolderBesideProgram());
    project.entryArguments = winshell::collectEntryArguments();

    host::EngineHostWindow window(project);
    if (!window.createFrame(QStringLiteral("quorvel"), kWindowOrigin, kWindowSize))
        return 1;
    window.setExitOnClose(true);

    // The application ends the loop with a code of its own when it cannot run (a failed start-up).
    const int result = QApplication::exec();

    winshell::uninitApartment();
    return result;
}
