#pragma once
// Asset names of the brand pictures for the active brightness (computed on every call).

#include <QString>

class Images {
public:
    // Contrasts with the primary colour: the black logo in dark mode, the white one in light mode.
    static QString logo50px();
    // Contrasts with the page background: the white logo in dark mode, the black one in light mode.
    static QString logoInverse50px();
    static QString logo100px();
};
