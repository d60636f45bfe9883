// The host program up to its first drawn frame: the program's own steps (its window, the
// application library of the data folder named by the argument, the application's start-up),
// then, when the window shows itself on the engine's first frame, that frame is reported.

#include "bench/startup/first_frame.h"
#include "runner/engine_host_window.h"
#include "runner/engine_project.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Waits for the window to be shown, then reports its frame from the event loop.
class ShowWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, window, [window] { reportFirstFrame(*window); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: first_frame_host DATA_FOLDER\n", stderr);
        return 2;
    }
    // The names the program gives itself: they choose its data folder.
    QCoreApplication::setOrganizationName(QStringLiteral("com.halvaro"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);

    host::EngineHostWindow window(host::EngineProject::fromDataFolder(QString::fromLocal8Bit(argv[1])));
    ShowWatcher watcher;
    if (!window.createFrame(QStringLiteral("quorvel"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.frame()->installEventFilter(&watcher);
    if (window.frame()->isVisible())
        reportFirstFrame(*window.frame());
    window.setExitOnClose(true);
    return QApplication::exec();
}
