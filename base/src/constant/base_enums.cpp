/*
 * Maps each Language to its two-letter code and its display label, and back. valueOf scans
 * enumValues in declaration order for an exact code match, and current feeds it the translation of
 * "locale".
 */
#include "base/src/constant/base_enums.h"

#include "platform/i18n/translator.h"

QString code(Language value)
{
    return value == Language::ENGLISH ? QStringLiteral("en") : QStringLiteral("id");
}

QString label(Language value)
{
    return value == Language::ENGLISH ? QStringLiteral("English") : QStringLiteral("Bahasa");
}

Language Languages::valueOf(const QString& text)
{
    for (Language l : enumValues<Language>())
        if (text == code(l))
            return l;
    return Language::BAHASA;
}

Language Languages::current()
{
    return valueOf(i18n::tr("locale"));
}
