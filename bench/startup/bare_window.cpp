// The bare Qt program of the start-up benchmark: an empty window of the program's size, drawn once.

#include "bench/startup/first_frame.h"

#include <QWidget>

int main(int argc, char** argv)
{
    FirstFrameApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    app.watch(&window);
    window.show();
    return QApplication::exec();
}
