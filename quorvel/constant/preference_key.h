#pragma once
// The names of the settings kept in the preference store. A value is stored under the constant's
// name exactly as written (enumName(PreferenceKey::SESSION_ID) == "SESSION_ID"); read and write
// them through Preferences (quorvel/helper/preferences.h).

#include "base/src/constant/enum_info.h"

enum class PreferenceKey {
    SESSION_ID,                 // text: the session token; present exactly while signed in
    TOKEN_FCM,                  // text: push token (never written on the desktop)
    EMAIL,                      // text
    USERNAME,                   // text
    USERCODE,                   // text
    PHONE,                      // text
    ADDRESS,                    // text
    CASH_RECAPITULATION_START,  // integer: start of the open shift, ms since the epoch
    OUTLET_PHONE,               // text
    COMPANY_ROUNDING,           // boolean: rounding runs only when true
    DEVICE,                     // integer: this device's server id
    CURRENCY,                   // text
    CURRENCY_DECIMAL_PLACE,     // integer (absent: 0)
    SESSION_EXPIRED,            // boolean
    FORCE_UPDATE,               // boolean
    LATEST_VERSION,             // integer
    MUST_ONLINE,                // boolean
    DYNAMIC_CAPTION,            // text: the outlet's word for a facility
    QUEUE_NUMBER,               // integer
    LAST_TAKEN_QUEUE_NUMBER,    // integer: ms since the epoch
    COMPANY_ID,                 // integer
    SHOW_CONFIRMATION_WHEN_PAY, // boolean (absent: ask)
    WEB_ORDER_BASE_PATH,        // text
    DISABLE_CUSTOMER_DISPLAY,   // boolean (absent: false)
    LAST_SYNC,                  // text: "d MMM 'yy • HH:mm"
    OUTLET,                     // text: JSON of the outlet settings
    OUTLET_ID,                  // integer
    LAST_OUTLET_ID,             // integer
    FINGERPRINT_ID,             // text: installation UUID
    LAST_USED_PAYMENT_ID,       // integer
    EDC_BCA_CONFIGURATION,      // text: JSON {"enabled": bool, "address": "host:port"}
};
QUORVEL_ENUM_INFO(PreferenceKey, "SESSION_ID", "TOKEN_FCM", "EMAIL", "USERNAME", "USERCODE", "PHONE", "ADDRESS",
                  "CASH_RECAPITULATION_START", "OUTLET_PHONE", "COMPANY_ROUNDING", "DEVICE", "CURRENCY",
                  "CURRENCY_DECIMAL_PLACE", "SESSION_EXPIRED", "FORCE_UPDATE", "LATEST_VERSION", "MUST_ONLINE",
                  "DYNAMIC_CAPTION", "QUEUE_NUMBER", "LAST_TAKEN_QUEUE_NUMBER", "COMPANY_ID",
                  "SHOW_CONFIRMATION_WHEN_PAY", "WEB_ORDER_BASE_PATH", "DISABLE_CUSTOMER_DISPLAY", "LAST_SYNC",
                  "OUTLET", "OUTLET_ID", "LAST_OUTLET_ID", "FINGERPRINT_ID", "LAST_USED_PAYMENT_ID",
                  "EDC_BCA_CONFIGURATION")

// Keys addressed as raw texts through BasePreferences by the kit and the services.
namespace RawPreferenceKey {
inline constexpr const char* THEME_MODE = "THEME_MODE";             // integer: 1 light, 2 dark
inline constexpr const char* SHOWED_GUIDANCES = "SHOWED_GUIDANCES"; // list of texts
inline constexpr const char* USE_BACKUP = "use_backup";             // boolean
inline constexpr const char* FAIL_COUNT = "fail_count";             // integer
inline constexpr const char* LAST_FAIL_TS = "last_fail_ts";         // integer: ms since the epoch
// text: JSON of the shift closing sent without a known outcome ({"key", "request", "entryIds"})
inline constexpr const char* CASH_RECAPITULATION_IN_DOUBT = "CASH_RECAPITULATION_IN_DOUBT";
} // namespace RawPreferenceKey
