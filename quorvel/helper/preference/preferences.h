#pragma once
// Typed access to the settings, addressed by PreferenceKey (the raw key is the constant's name).
// A write of an absent text or integer stores nothing and leaves the earlier value in place.

#include "quorvel/constant/preference_key.h"

#include "platform/prefs/store.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

// A preference that had to be kept could not be written (disk full, folder not writable).
class PreferenceWriteError : public std::runtime_error {
public:
    PreferenceWriteError() : std::runtime_error("the settings could not be saved") {}
};

// Changes of several preferences that stand or fall together.
class PreferenceBatch {
public:
    // An absent text or integer stores nothing, as the single setters do.
    PreferenceBatch& setString(PreferenceKey key, const std::optional<QString>& value);
    PreferenceBatch& setInt(PreferenceKey key, std::optional<qint64> value);
    PreferenceBatch& setBool(PreferenceKey key, bool value);
    PreferenceBatch& remove(PreferenceKey key);
    PreferenceBatch& append(const PreferenceBatch& other);
    const std::vector<prefs::Store::Change>& changes() const { return m_changes; }

private:
    std::vector<prefs::Store::Change> m_changes;
};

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
    // Writes the batch at once; throws PreferenceWriteError when it could not be persisted, and
    // then none of it is kept.
    static void apply(const PreferenceBatch& batch);

    // The guided tour's list of shown steps, under the raw key "SHOWED_GUIDANCES".
    static std::optional<QStringList> getStrings();
    static bool setStrings(const QStringList& value);
};
