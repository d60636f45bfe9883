/*
 * Returns brand logo asset paths chosen by AppColors::darkMode() on each call. logo50px and
 * logo100px give black in dark mode, and logoInverse50px gives the opposite, so the two 50px names
 * always differ.
 */
#include "quorvel/helper/device/images.h"

#include "base/src/theme/app_colors.h"

QString Images::logo50px()
{
    return AppColors::darkMode() ? QStringLiteral("assets/image/quorvel_black_50px.png")
                                 : QStringLiteral("assets/image/quorvel_white_50px.png");
}

QString Images::logoInverse50px()
{
    return AppColors::darkMode() ? QStringLiteral("assets/image/quorvel_white_50px.png")
                                 : QStringLiteral("assets/image/quorvel_black_50px.png");
}

QString Images::logo100px()
{
    return AppColors::darkMode() ? QStringLiteral("assets/image/quorvel_black_100px.png")
                                 : QStringLiteral("assets/image/quorvel_white_100px.png");
}
