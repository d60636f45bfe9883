#pragma once
// Typed access to the settings, addressed by PreferenceKey (the raw key is the constant's name).
// A write of an absent text or integer stores nothing and leaves the earlier value in place.

#include "quorvel/constant/preference_key.h"

#include <QString>
#include <QStringList>

#include <optional>

class Preferences {
public:
    static std::optional<QString> getString(PreferenceKey key);
    static std::optional<qint64> getInt(PreferenceKey key);
    // The stored value, else defaultValue (absent when not given).
    static std::optional<bool> getBool(PreferenceKey key, std::optional<bool> defaultValue = std::nullopt);
    static bool contain(PreferenceKey key);

    static bool setString(PreferenceKey key, const std::optional<QString>& value);
    static bool setInt(PreferenceKey key, std::optional<qint64> value);
    static bool setBool(PreferenceKey key, bool value);
    static bool remove(PreferenceKey key);

    // The guided tour's list of shown steps, under the raw key "SHOWED_GUIDANCES".
    static std::optional<QStringList> getStrings();
    static bool setStrings(const QStringList& value);
};
