#pragma once
// Enumerations and the settings record of the UI kit.

#include "base/src/constant/enum_info.h"

#include <QString>

// The languages the application offers; the account page shows them as "Bahasa" and "English".
enum class Language { BAHASA, ENGLISH };
QUORVEL_ENUM_INFO(Language, "BAHASA", "ENGLISH")
// "id" / "en".
QString code(Language value);
// "Bahasa" / "English".
QString label(Language value);

struct Languages {
    // The constant whose code equals the text exactly ("EN" is not "en"), else BAHASA.
    static Language valueOf(const QString& code);
    // The language in force: valueOf of the translation of the key "locale".
    static Language current();
};

// The kit's navigation style; the application pushes kit pages through the URL router.
enum class BaseNavigatorType { navigator, router };
QUORVEL_ENUM_INFO(BaseNavigatorType, "navigator", "router")

// What a page body shows: a loading indicator, the content, an empty notice or a failure notice.
enum class BaseBodyStatus { loading, loaded, empty, fail };
QUORVEL_ENUM_INFO(BaseBodyStatus, "loading", "loaded", "empty", "fail")

struct BaseSettings {
    static constexpr BaseNavigatorType navigatorType = BaseNavigatorType::router;
};
