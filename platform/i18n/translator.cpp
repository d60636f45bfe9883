/*
 * Keeps the translation tables of every supported language in one shared translator and fills
 * placeholders in the text found. The tables are loaded on the first look-up. init reads all
 * tables before touching the language, then restores the saved choice through the preference
 * store. ensureLoaded guards every look-up and remembers a failure, so the disk is not read again
 * until setAssetsDir clears it. A look-up tries the current language, then the fallback, then
 * hands back the key.
 */
#include "platform/i18n/translator.h"

#include "platform/prefs/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcI18n, "quorvel.i18n")

namespace i18n {

namespace {

// A pointer rather than a static object, so resetInstance can drop it and the next instance() call
// builds a fresh, unloaded translator.
std::unique_ptr<Translator>& sharedSlot()
{
    static std::unique_ptr<Translator> slot;
    return slot;
}

bool isPluralForm(const QString& name)
{
    return name == QLatin1String("zero") || name == QLatin1String("one") || name == QLatin1String("other");
}

// "en", "en_US", "en-GB" -> "en" when supported; otherwise empty.
QString matchSupported(const QString& code)
{
    const QStringList supported = supportedLocales();
    if (supported.contains(code))
        return code;
    // Cuts at the first underscore and then at the first hyphen, so "en_US" and "en-GB" both give
    // "en". An empty code matches nothing and gives an empty result.
    const QString language = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
    if (supported.contains(language))
        return language;
    return {};
}

prefs::Store& openPrefs()
{
    prefs::Store& store = prefs::Store::instance();
    if (!store.isOpen())
        store.init();
    return store;
}

} // namespace

QStringList supportedLocales()
{
    return {QStringLiteral("en"), QStringLiteral("id")};
}
QString fallbackLocale()
{
    return QStringLiteral("id");
}
QString localePreferenceKey()
{
    return QStringLiteral("locale");
}

Translator& Translator::instance()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot.reset(new Translator());
    return *slot;
}

void Translator::resetInstance()
{
    sharedSlot().reset();
}

void Translator::setAssetsDir(const QString& dir)
{
    m_assetsDir = dir;
    // A new folder gets a fresh try even after an earlier load failed.
    m_loadFailed = false;
}

QString Translator::assetsDir() const
{
    return m_assetsDir.isEmpty() ? defaultAssetsDir() : m_assetsDir;
}

QString Translator::defaultAssetsDir()
{
    const QString fromEnv = qEnvironmentVariable("QUORVEL_ASSETS_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets");
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    const QString sourceTree = qEnvironmentVariable("QUORVEL_SOURCE_DIR");
    if (!sourceTree.isEmpty())
        return sourceTree + QStringLiteral("/assets");
    // The folder beside the program is returned even when it does not exist, so a failed read
    // names the place where the tables were expected.
    return besideProgram;
}

Translator::Table Translator::loadTable(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("cannot read translation table " + path.toStdString());
    QJsonParseError parsed{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parsed);
    if (parsed.error != QJsonParseError::NoError || !doc.isObject())
        throw Error("translation table is not a JSON object: " + path.toStdString());

    const QJsonObject entries = doc.object();
    Table table;
    table.reserve(entries.size());
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QJsonValue value = it.value();
        if (value.isString()) {
            table.insert(it.key(), value.toString());
            continue;
        }
        // A non-text value must be an object with an "other" form whose members are all known form
        // names with text values. Anything else, such as a number or an array, fails the whole
        // table.
        const QJsonObject object = value.toObject();
        bool valid = value.isObject() && object.contains(QLatin1String("other"));
        Forms forms;
        if (valid) {
            for (auto form = object.constBegin(); form != object.constEnd(); ++form) {
                if (!isPluralForm(form.key()) || !form.value().isString()) {
                    valid = false;
                    break;
                }
                forms[form.key()] = form.value().toString();
            }
        }
        if (!valid)
            throw Error("bad translation entry \"" + it.key().toStdString() + "\" in " + path.toStdString());
        table.insert(it.key(), std::move(forms));
    }
    return table;
}

void Translator::init()
{
    // Marked unloaded first. If any table throws, m_loaded stays false and the old tables stay as
    // they were, because the new set is swapped in only after every file has loaded.
    m_loaded = false;
    const QString dir = assetsDir();
    QHash<QString, Table> tables;
    for (const QString& lang : supportedLocales())
        tables.insert(lang, loadTable(dir + QStringLiteral("/i18n/") + lang + QStringLiteral(".json")));
    m_tables = std::move(tables);

    QString saved;
    try {
        saved = openPrefs().getString(localePreferenceKey()).value_or(QString());
    } catch (const prefs::Error&) {
        // A saved language of the wrong kind counts as none saved.
    }
    const QString matched = matchSupported(saved);
    // An unsaved or unsupported choice gives the fallback; for example, a saved "fr" gives "id".
    m_locale = matched.isEmpty() ? fallbackLocale() : matched;
    m_loaded = true;
    m_loadFailed = false;
}

bool Translator::ensureLoaded()
{
    if (m_loaded)
        return true;
    if (m_loadFailed)
        return false; // already reported; do not re-read the disk on every look-up
    try {
        init();
    } catch (const Error& e) {
        // The error is logged once and remembered. Later calls return false at once, and look-ups
        // hand back their keys.
        m_loadFailed = true;
        qCWarning(lcI18n) << "translations unavailable:" << e.what();
    }
    return m_loaded;
}

bool Translator::setLocale(const QString& code)
{
    const QString matched = matchSupported(code);
    if (matched.isEmpty())
        return false;
    // Loading first lets init() restore the saved language before the comparison below, so
    // localeChanged fires only when the choice differs from the language really in use.
    ensureLoaded();
    openPrefs().setString(localePreferenceKey(), matched);
    if (matched == m_locale)
        return true;
    m_locale = matched;
    emit localeChanged(m_locale);
    return true;
}

const Translator::Entry* Translator::find(const QString& key) const
{
    // Looks in the current table, then the fallback. A language without a loaded table is skipped,
    // so before loading every key misses.
    for (const QString& lang : {m_locale, fallbackLocale()}) {
        const auto table = m_tables.constFind(lang);
        if (table == m_tables.constEnd())
            continue;
        const auto entry = table->constFind(key);
        if (entry != table->constEnd())
            return &*entry;
    }
    return nullptr;
}

QString Translator::translate(const QString& key, const QStringList& args, const NamedArgs& named)
{
    ensureLoaded();
    const Entry* entry = find(key);
    if (!entry)
        return key;
    // A plain text answers directly. For a plural entry, translate uses its "other" form, which
    // loadTable requires.
    if (const auto* text = std::get_if<QString>(entry))
        return fillPlaceholders(*text, args, named);
    return fillPlaceholders(std::get<Forms>(*entry).at(QStringLiteral("other")), args, named);
}

QString Translator::translatePlural(const QString& key, qint64 count, const QStringList& args, const NamedArgs& named)
{
    ensureLoaded();
    // A caller's own "count" wins over the number. For example, count 3 with no named count fills
    // {count} with "3".
    NamedArgs withCount = named;
    if (!withCount.contains(QStringLiteral("count")))
        withCount.insert(QStringLiteral("count"), QString::number(count));

    const Entry* entry = find(key);
    if (!entry)
        return key;
    if (const auto* text = std::get_if<QString>(entry))
        return fillPlaceholders(*text, args, withCount);
    const Forms& forms = std::get<Forms>(*entry);
    QString form = QStringLiteral("other");
    // Zero and one take their own form only when the entry has it; for example, count 0 with only
    // "one" and "other" forms gives "other".
    if (count == 0 && forms.count(QStringLiteral("zero")))
        form = QStringLiteral("zero");
    else if (count == 1 && forms.count(QStringLiteral("one")))
        form = QStringLiteral("one");
    return fillPlaceholders(forms.at(form), args, withCount);
}

bool Translator::hasKey(const QString& locale, const QString& key)
{
    ensureLoaded();
    const auto table = m_tables.constFind(locale);
    return table != m_tables.constEnd() && table->contains(key);
}

QString fillPlaceholders(const QString& text, const QStringList& args, const NamedArgs& named)
{
    if (!text.contains(QLatin1Char('{')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype nextArg = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // Each '{' pairs with the nearest later '}'. A '{' with no '}' after it is copied like any
        // other character.
        const qsizetype close = c == QLatin1Char('{') ? text.indexOf(QLatin1Char('}'), i + 1) : -1;
        if (close < 0) {
            out.append(c);
            ++i;
            continue;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        // Only empty braces consume positional arguments, left to right. For example, "{} of {}"
        // with ["2", "5"] gives "2 of 5"; a third {} finds none left and stays as written.
        if (name.isEmpty() && nextArg < args.size()) {
            out.append(args.at(nextArg++));
        } else if (!name.isEmpty() && named.contains(name)) {
            out.append(named.value(name));
        } else {
            // Nothing to put there: keep the brace and carry on, so "{a {b}" still finds {b}.
            out.append(c);
            ++i;
            continue;
        }
        // Skips past the closing brace, so the inserted value is never scanned again.
        i = close + 1;
    }
    return out;
}

QString tr(const QString& key, const QStringList& args, const NamedArgs& named)
{
    return Translator::instance().translate(key, args, named);
}

QString plural(const QString& key, qint64 count, const QStringList& args, const NamedArgs& named)
{
    return Translator::instance().translatePlural(key, count, args, named);
}

} // namespace i18n
