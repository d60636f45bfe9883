#pragma once

#include <QPixmap>
#include <QString>

// Where the application's own files (animations, pictures, translation tables) are read from.
struct BaseAssets {
    // The full path of relative (e.g. "lottie/success.json" or "image/gopay_50px.png") in the
    // assets folder that the translation tables are read from.
    static QString path(const QString& relative);
    // The picture at relative, read as the kind its suffix names; null when it cannot be read. The
    // name may start with "assets/", as the names of shipped pictures are written.
    static QPixmap picture(const QString& relative);
};
