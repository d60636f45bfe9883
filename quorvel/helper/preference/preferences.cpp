/*
 * Maps each PreferenceKey to its enum name and passes every read and write to the BasePreferences
 * singleton. The single setters write at once and return the store's result. PreferenceBatch only
 * collects prefs::Store::Change entries; Preferences::apply hands them to the store in one call
 * and turns a failure into PreferenceWriteError. An absent text or integer is skipped both by the
 * single setters, which still report success, and by the batch, which adds no change for it.
 */
#include "quorvel/helper/preference/preferences.h"

#include "base/src/storage/base_preferences.h"

namespace {
BasePreferences& base()
{
    return BasePreferences::getInstance();
}
} // namespace

std::optional<QString> Preferences::getString(PreferenceKey key)
{
    return base().getString(enumName(key));
}

std::optional<qint64> Preferences::getInt(PreferenceKey key)
{
    return base().getInt(enumName(key));
}

std::optional<bool> Preferences::getBool(PreferenceKey key, std::optional<bool> defaultValue)
{
    const auto v = base().getBool(enumName(key));
    // A stored false is kept; only a missing value falls back to defaultValue.
    return v ? v : defaultValue;
}

bool Preferences::contain(PreferenceKey key)
{
    return base().contain(enumName(key));
}

bool Preferences::setString(PreferenceKey key, const std::optional<QString>& value)
{
    // Returns true without touching the store, so the earlier value stays in place.
    if (!value)
        return true;
    return base().setString(enumName(key), *value);
}

bool Preferences::setInt(PreferenceKey key, std::optional<qint64> value)
{
    if (!value)
        return true;
    return base().setInt(enumName(key), *value);
}

bool Preferences::setBool(PreferenceKey key, bool value)
{
    return base().setBool(enumName(key), value);
}

bool Preferences::remove(PreferenceKey key)
{
    return base().remove(enumName(key));
}

std::optional<QStringList> Preferences::getStrings()
{
    // This raw key is used directly and does not go through PreferenceKey and enumName.
    return base().getStrings(QString::fromLatin1(RawPreferenceKey::SHOWED_GUIDANCES));
}

bool Preferences::setStrings(const QStringList& value)
{
    return base().setStrings(QString::fromLatin1(RawPreferenceKey::SHOWED_GUIDANCES), value);
}

void Preferences::apply(const PreferenceBatch& batch)
{
    // A failed batch throws, where the single setters return false.
    if (!base().apply(batch.changes()))
        throw PreferenceWriteError();
}

PreferenceBatch& PreferenceBatch::setString(PreferenceKey key, const std::optional<QString>& value)
{
    if (value)
        m_changes.emplace_back(enumName(key), prefs::Value(*value));
    return *this;
}

PreferenceBatch& PreferenceBatch::setInt(PreferenceKey key, std::optional<qint64> value)
{
    if (value)
        m_changes.emplace_back(enumName(key), prefs::Value(*value));
    return *this;
}

PreferenceBatch& PreferenceBatch::setBool(PreferenceKey key, bool value)
{
    m_changes.emplace_back(enumName(key), prefs::Value(value));
    return *this;
}

PreferenceBatch& PreferenceBatch::remove(PreferenceKey key)
{
    // A removal is recorded as a change whose value is nullopt.
    m_changes.emplace_back(enumName(key), std::nullopt);
    return *this;
}

PreferenceBatch& PreferenceBatch::append(const PreferenceBatch& other)
{
    // The other batch's changes are appended after this one's, in their order.
    m_changes.insert(m_changes.end(), other.m_changes.begin(), other.m_changes.end());
    return *this;
}
