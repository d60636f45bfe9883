#pragma once

#include <QString>

// Where the application's own files (animations, pictures, translation tables) are read from.
struct BaseAssets {
    // The full path of relative (e.g. "lottie/success.json" or "image/gopay_50px.png") in the
    // assets folder that the translation tables are read from.
    static QString path(const QString& relative);
};
