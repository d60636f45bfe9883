#pragma once
// The one shared handle on the preference store, addressed by raw text keys. The kit, the theme,
// the guided tour, the server failover and the background loops use it directly; everything else
// goes through Preferences and PreferenceKey.
//
// init() must have run before any read (each entry point calls it first). Writes change the
// in-memory copy at once and are persisted before the setter returns; the result tells whether
// the file was written. A read of another kind than the stored one throws prefs::TypeError.

#include "platform/prefs/store.h"

#include <QString>
#include <QStringList>

#include <optional>

class BasePreferences {
public:
    static BasePreferences& getInstance();
    // Forgets the shared instance (the store stays open). For tests.
    static void resetInstance();

    // Opens the preference store (filePath: the store's default location when empty).
    void init(const QString& filePath = {});
    bool isInitialized() const { return m_initialized; }
    // Re-reads the persisted values into the in-memory copy.
    void reload();

    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QStringList> getStrings(const QString& key) const;

    bool setInt(const QString& key, qint64 value);
    bool setString(const QString& key, const QString& value);
    bool setBool(const QString& key, bool value);
    bool setStrings(const QString& key, const QStringList& value);

    bool contain(const QString& key) const;
    bool remove(const QString& key);
    // Changes that stand or fall together, in one write (prefs::Store::apply).
    bool apply(const std::vector<prefs::Store::Change>& changes);

private:
    BasePreferences() = default;
    prefs::Store& store() const;

    bool m_initialized = false; // the store is not to be touched before init()
};
