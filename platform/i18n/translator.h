#pragma once
// Translation tables and look-up.
//
// Every text the user sees is a key looked up in assets/i18n/<language>.json: a flat JSON object
// of snake_case keys, kept sorted by key, with the same keys in every language. A value is either
// a text or, for texts that depend on a number, an object of plural forms:
//
//     "minute_left": {"one": "{count} minute left", "other": "{count} minutes left"}
//
// Forms are "zero", "one" and "other"; "other" is required. plural() picks "zero" for 0 and
// "one" for 1 when the value has them, else "other".
//
// Placeholders in a text:
//     {}        the next positional argument, in order
//     {name}    the named argument "name" (in plural(), {count} is the number)
// A placeholder without a matching argument stays as written; argument values are inserted
// verbatim and never scanned for placeholders themselves.
//
// Look-up order: the current language's table, then the fallback table "id", then the key itself.
//
// The calling form in code is always the qualified function with the key as a string literal as
// its first argument, so that a test can find every key in the sources and check it exists in
// every table:
//
//     i18n::tr("yes")
//     i18n::tr("facility_is_in_use", {facilityWord})
//     i18n::tr("select_max", {}, {{"maxSelection", QString::number(max)}})
//     i18n::plural("some_plural_key", count)
//
// Keys built at run time (for example an enumeration's lower-case name) cannot be found by that
// test; whoever builds them adds every possible key to the tables by hand.
//
// The chosen language is kept in the preference store under "locale" and restored at start:
// the saved language when supported, else the supported language with the same language code,
// else "id".

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <stdexcept>
#include <variant>

namespace i18n {

// A translation table could not be read or decoded.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using NamedArgs = QHash<QString, QString>;

// "en" and "id", in that order.
QStringList supportedLocales();
// "id": the start language when none is saved, and the table every look-up falls back to.
QString fallbackLocale();
// The preference key under which the chosen language is kept: "locale".
QString localePreferenceKey();

class Translator : public QObject {
    Q_OBJECT
public:
    // The one translator of the process, created on first call (tables not yet loaded).
    static Translator& instance();
    // Drops the shared instance (tests).
    static void resetInstance();

    // Where the tables are read from (<dir>/i18n/<lang>.json). An explicit folder set here wins;
    // otherwise defaultAssetsDir() is used.
    void setAssetsDir(const QString& dir);
    QString assetsDir() const;
    // The environment variable QUORVEL_ASSETS_DIR when set; else "data/assets" beside the
    // program when that folder exists; else, when running from the build tree with
    // QUORVEL_SOURCE_DIR set (tests), that source tree's "assets"; else "data/assets" beside the
    // program.
    static QString defaultAssetsDir();

    // Loads every supported table and restores the saved language from the preference store
    // (opening the store at its default place if nobody has yet). Throws Error when a table
    // cannot be read or decoded; the translator then stays unloaded. Calling it again reloads.
    void init();
    bool isLoaded() const { return m_loaded; }

    // The current language code ("id" until init() restores a saved one).
    QString locale() const { return m_locale; }
    // Switches the language for the whole application, saves it under "locale" and emits
    // localeChanged when it differs from the current one. Accepts a supported code or a
    // locale name of a supported language ("en_US", "en-GB"); anything else is refused (false).
    // Loads the tables first when init() has not run.
    bool setLocale(const QString& code);

    // Look-ups as described at the top of this file. Before init() they load the tables on
    // first use; when that fails they hand back the key.
    QString translate(const QString& key, const QStringList& args = {}, const NamedArgs& named = {});
    QString translatePlural(const QString& key, qint64 count, const QStringList& args = {},
                            const NamedArgs& named = {});
    // Whether the table of `locale` has `key` (no fallback). Loads the tables when needed.
    bool hasKey(const QString& locale, const QString& key);

signals:
    void localeChanged(const QString& locale);

private:
    using Forms = std::map<QString, QString>; // plural form name -> text
    using Entry = std::variant<QString, Forms>;
    using Table = QHash<QString, Entry>;

    Translator() = default;
    bool ensureLoaded();
    const Entry* find(const QString& key) const;
    static Table loadTable(const QString& file);

    QString m_assetsDir;
    bool m_loaded = false;
    bool m_loadFailed = false;
    QString m_locale = QStringLiteral("id");
    QHash<QString, Table> m_tables;
};

// Shorthands for Translator::instance().translate() / translatePlural(). See the calling form
// at the top of this file.
QString tr(const QString& key, const QStringList& args = {}, const NamedArgs& named = {});
QString plural(const QString& key, qint64 count, const QStringList& args = {}, const NamedArgs& named = {});

// Fills the placeholders of `text` as described at the top of this file.
QString fillPlaceholders(const QString& text, const QStringList& args, const NamedArgs& named);

} // namespace i18n
