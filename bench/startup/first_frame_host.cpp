// The host program up to its first drawn frame: the program's own steps (its window, the
// application library of the data folder named by the argument, the application's start-up),
// then the frame the window first shows (once the engine has drawn its first frame) is reported.

#include "bench/startup/first_frame.h"
#include "runner/engine_host_window.h"
#include "runner/engine_project.h"

int main(int argc, char** argv)
{
    FirstFrameApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: first_frame_host DATA_FOLDER\n", stderr);
        return 2;
    }
    // The names the program gives itself: they choose its data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("com.halvaro"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);

    host::EngineHostWindow window(host::EngineProject::fromDataFolder(QString::fromLocal8Bit(argv[1])));
    if (!window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    app.watch(window.frame());
    window.setExitOnClose(true);
    return QApplication::exec();
}
