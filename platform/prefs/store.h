#pragma once
// The key-value preference store: every setting and sign-in value of the application lives here.
//
// Values are of four kinds (integer, text, boolean, list of texts); a key that is not stored is
// "absent" and reads as std::nullopt. The whole store is kept in memory, so a write is visible to
// every later read at once; each write is also persisted before the setter returns, to a JSON file
// (mode 0600) that is replaced atomically: a new file is written beside it, flushed to disk and
// renamed over the old one, so a crash leaves either the old or the new content, never a mix.
//
// Everything runs on the one UI event loop; the store takes no locks.
//
//     prefs::Store& store = prefs::Store::instance();
//     store.init();                       // once per process, before any read
//     store.setString("EMAIL", email);
//     std::optional<QString> email = store.getString("EMAIL");

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace prefs {

// Base of every error the store raises.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read of one kind met a value of another kind (for example getInt on a stored text).
// The message names the key and both kinds, never the value.
class TypeError : public Error {
public:
    using Error::Error;
};

// The store was used before init(): a programming error of the caller.
class NotOpenError : public Error {
public:
    using Error::Error;
};

enum class Kind { Int, String, Bool, StringList };

// "integer", "text", "boolean" or "list of texts".
QString kindName(Kind kind);

// One stored value; the alternative's index matches Kind.
using Value = std::variant<qint64, QString, bool, QStringList>;

class Store {
public:
    // The one shared store of the process, created on first call (not yet open).
    static Store& instance();
    // Drops the shared instance so the next instance() starts unopened. For tests; the file stays.
    static void resetInstance();

    // Where the store lives unless init() is given a path:
    // <application data folder>/preferences.json.
    static QString defaultPath();

    // Opens the store at filePath (defaultPath() when empty) and loads what is persisted there.
    // Calling it again re-opens, possibly on another file. A file that cannot be read or decoded
    // is renamed aside ("<file>.corrupt-<time>") and the store starts empty; entries of a kind the
    // store does not know are dropped. Never throws for a bad file. A file larger than
    // maxFileBytes() is set aside unread. Temporary files left by a write that never finished
    // are removed. A set-aside copy keeps everything but the values of the secret keys.
    void init(const QString& filePath = {});

    // Far above what the store ever writes (a few kilobytes).
    static constexpr qint64 kDefaultMaxFileBytes = 4 * 1024 * 1024;
    qint64 maxFileBytes() const { return m_maxFileBytes; }
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }
    // Keys whose values never go into a set-aside copy (default: the session token).
    QStringList secretKeys() const { return m_secretKeys; }
    void setSecretKeys(QStringList keys) { m_secretKeys = std::move(keys); }
    bool isOpen() const { return m_open; }
    QString filePath() const { return m_path; }

    // Re-reads the persisted file into the in-memory copy (same rules as init()).
    void reload();

    // Readers. Absent keys give std::nullopt; a value of another kind throws TypeError.
    // All of them throw NotOpenError before init().
    bool contains(const QString& key) const;
    std::optional<Kind> kindOf(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    QStringList keys() const;

    // Writers. The in-memory copy changes at once (a later read sees the new value even when
    // persisting fails); the result tells whether the file was written. A failure is logged with
    // the file's path only, never a key's value. A key may change its kind by being set again.
    // Setting the value a key already holds writes nothing (the file is rewritten and synced
    // only when its content changes), unless an earlier write failed: then the file is behind
    // memory and this write catches it up.
    bool setInt(const QString& key, qint64 value);
    bool setString(const QString& key, const QString& value);
    bool setBool(const QString& key, bool value);
    bool setStringList(const QString& key, const QStringList& value);
    bool set(const QString& key, const Value& value);
    // Removing an absent key writes nothing and reports success.
    bool remove(const QString& key);
    // Removes every key.
    bool clear();

    // Several changes that stand or fall together: a value sets the key, none removes it. They
    // are persisted in one write; when that write fails, memory gets its earlier values back, so
    // neither memory nor file holds part of the batch. Nothing changing writes nothing.
    using Change = std::pair<QString, std::optional<Value>>;
    bool apply(const std::vector<Change>& changes);

    // How many times the file was written since the store was opened. For tests and benchmarks.
    int writeCount() const { return m_writes; }

private:
    Store() = default;
    void requireOpen() const;
    const Value* find(const QString& key, Kind expected) const;
    void load();
    bool persist();
    void removeStaleTemporaries() const;
    void setAside(const char* why) const;

    bool m_open = false;
    bool m_behind = false; // the last write failed: the file lacks what memory holds
    int m_writes = 0;
    qint64 m_maxFileBytes = kDefaultMaxFileBytes;
    QStringList m_secretKeys{QStringLiteral("SESSION_ID")};
    QString m_path;
    std::map<QString, Value> m_values; // sorted, so the file's order is stable
};

} // namespace prefs
