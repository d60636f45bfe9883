/*
 * Holds one lazily made BasePreferences. Every read and write forwards to the shared prefs::Store
 * through store(), which throws prefs::NotOpenError until init() has run on this instance.
 */
#include "base/src/storage/base_preferences.h"

#include <memory>

namespace {
std::unique_ptr<BasePreferences>& basePreferencesSlot()
{
    // Function-local, so the instance is made on the first getInstance() and resetInstance() can
    // drop it.
    static std::unique_ptr<BasePreferences> slot;
    return slot;
}
} // namespace

BasePreferences& BasePreferences::getInstance()
{
    auto& slot = basePreferencesSlot();
    if (!slot)
        slot.reset(new BasePreferences());
    return *slot;
}

void BasePreferences::resetInstance()
{
    // The next getInstance() makes a new instance with m_initialized false. That instance throws
    // on every access until init() runs again, even though the store stays open.
    basePreferencesSlot().reset();
}

void BasePreferences::init(const QString& filePath)
{
    prefs::Store::instance().init(filePath);
    // Set only after Store::init returns, so if init throws, the instance stays unopened.
    m_initialized = true;
}

prefs::Store& BasePreferences::store() const
{
    // Every accessor passes through here, so none reaches the store before init().
    if (!m_initialized)
        throw prefs::NotOpenError("preferences used before BasePreferences::init");
    return prefs::Store::instance();
}

void BasePreferences::reload()
{
    store().reload();
}

std::optional<qint64> BasePreferences::getInt(const QString& key) const
{
    return store().getInt(key);
}
std::optional<QString> BasePreferences::getString(const QString& key) const
{
    return store().getString(key);
}
std::optional<bool> BasePreferences::getBool(const QString& key) const
{
    return store().getBool(key);
}
std::optional<QStringList> BasePreferences::getStrings(const QString& key) const
{
    return store().getStringList(key);
}

bool BasePreferences::setInt(const QString& key, qint64 value)
{
    return store().setInt(key, value);
}
bool BasePreferences::setString(const QString& key, const QString& value)
{
    return store().setString(key, value);
}
bool BasePreferences::setBool(const QString& key, bool value)
{
    return store().setBool(key, value);
}
bool BasePreferences::setStrings(const QString& key, const QStringList& value)
{
    return store().setStringList(key, value);
}

bool BasePreferences::contain(const QString& key) const
{
    return store().contains(key);
}
bool BasePreferences::remove(const QString& key)
{
    return store().remove(key);
}

bool BasePreferences::apply(const std::vector<prefs::Store::Change>& changes)
{
    return store().apply(changes);
}
