// The bare Qt program of the start-up benchmark: an empty window of the program's size, drawn once.

#include "bench/startup/first_frame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 720);
    window.show();
    reportFirstFrame(window);
}
