/*
 * Implements the preference store as a sorted in-memory map mirrored into a JSON file. init()
 * first removes leftover temporaries, then load() fills the map and sets aside any file it cannot
 * use. Every writer changes the map, then persist() writes the whole map into a fresh temporary
 * file that is synced and renamed over the old one. The m_behind flag ties the two together:
 * persist() sets it before trying and clears it only on success, and the writers check it to
 * decide whether an unchanged map still needs a write. Every public member except instance(),
 * resetInstance() and defaultPath() goes through requireOpen() or init().
 */
#include "platform/prefs/store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPrefs, "quorvel.prefs")

namespace prefs {

namespace {

using Json = nlohmann::ordered_json;

// A function-local static, so the slot exists from first use; resetInstance() empties it and the
// next instance() builds a new Store.
std::unique_ptr<Store>& sharedSlot()
{
    static std::unique_ptr<Store> slot;
    return slot;
}

Kind kindOfValue(const Value& value)
{
    // Relies on Value's alternatives being declared in Kind's order: index 0 (qint64) is Kind::Int
    // and index 3 (QStringList) is Kind::StringList. Reordering either one breaks every kind
    // check.
    return static_cast<Kind>(value.index());
}

Json toJson(const Value& value)
{
    return std::visit(
        [](const auto& v) -> Json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, qint64>) {
                return Json(static_cast<std::int64_t>(v));
            } else if constexpr (std::is_same_v<T, bool>) {
                return Json(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                return Json(v.toStdString());
            } else {
                Json list = Json::array();
                for (const QString& s : v)
                    list.push_back(s.toStdString());
                return list;
            }
        },
        value);
}

// The stored form of one value, or nothing when the JSON holds a kind the store never writes.
std::optional<Value> fromJson(const Json& json)
{
    if (json.is_boolean())
        return Value(json.get<bool>());
    // Tested before is_number_integer, which the library also reports as true for unsigned
    // numbers. A value such as 18446744073709551615 is above qint64's maximum of
    // 9223372036854775807, so it is refused instead of being converted.
    if (json.is_number_unsigned()) {
        const auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return Value(static_cast<qint64>(u));
    }
    if (json.is_number_integer())
        return Value(static_cast<qint64>(json.get<std::int64_t>()));
    if (json.is_string())
        return Value(QString::fromStdString(json.get<std::string>()));
    // A list is kept only when every item is text; a single number inside it drops the whole
    // entry.
    if (json.is_array()) {
        QStringList list;
        for (const Json& item : json) {
            if (!item.is_string())
                return std::nullopt;
            list.append(QString::fromStdString(item.get<std::string>()));
        }
        return Value(list);
    }
    // Floats, nulls and nested objects end up here, and load() drops them with a warning.
    return std::nullopt;
}

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    // ::write may take only part of the buffer, so it is called again until every byte is out. An
    // interrupted call is retried; any other error returns false.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Int:
        return QStringLiteral("integer");
    case Kind::String:
        return QStringLiteral("text");
    case Kind::Bool:
        return QStringLiteral("boolean");
    case Kind::StringList:
        return QStringLiteral("list of texts");
    }
    // Reached only for a value outside the four enumerators, such as an integer cast to Kind.
    return QStringLiteral("unknown");
}

Store& Store::instance()
{
    auto& slot = sharedSlot();
    // Built with new because the constructor is private, where std::make_unique could not reach
    // it.
    if (!slot)
        slot.reset(new Store());
    return *slot;
}

void Store::resetInstance()
{
    sharedSlot().reset();
}

QString Store::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.json");
}

void Store::init(const QString& filePath)
{
    m_path = filePath.isEmpty() ? defaultPath() : filePath;
    // Re-opening resets the failure flag and the write count, so both describe the new file only.
    m_open = true;
    m_behind = false;
    m_writes = 0;
    // Runs before load() so that a leftover from a killed write is gone before the file is read;
    // leftovers carry the ".tmp-" names that persist() creates.
    removeStaleTemporaries();
    load();
}

// A write that was killed before its rename leaves its temporary file behind, with every value
// (the session token too). The store is the only writer of its file, so at opening none is live.
void Store::removeStaleTemporaries() const
{
    const QFileInfo info(m_path);
    const QDir dir = info.absoluteDir();
    // QDir::Hidden lets the filter match temporaries of a file whose name starts with a dot. A
    // name that cannot be unlinked is passed over without a message.
    const QStringList stale
        = dir.entryList({info.fileName() + QStringLiteral(".tmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : stale) {
        if (::unlink(QFile::encodeName(dir.filePath(name)).constData()) == 0)
            qCWarning(lcPrefs) << "removed an unfinished preference write:" << name;
    }
}

// Moves a file the store cannot use out of the way, so that the user's data is not overwritten
// by the next write and can still be looked at. The copy kept is written fresh (mode 0600) with
// the secret keys' values blanked, as far as the text shows them; an oversized file keeps only
// its beginning. The original is then removed.
void Store::setAside(const char* why) const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // When a copy from the same second already exists, -1, -2 and so on are appended until the
    // name is free, so no earlier copy is overwritten.
    QString target = m_path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);

    QByteArray text;
    {
        QFile file(m_path);
        // Reads at most 1 MiB, or less when maxFileBytes() is smaller; with the default 4 MiB
        // limit an oversized file keeps only its first megabyte. A file that cannot be opened
        // leaves text empty, so the copy is empty.
        if (file.open(QIODevice::ReadOnly))
            text = file.read(std::min<qint64>(m_maxFileBytes, 1024 * 1024));
    }
    for (const QString& key : m_secretKeys) {
        if (!text.contains('"' + key.toUtf8() + '"'))
            continue; // the copy stays byte for byte what was there
        // "KEY" : "value" (the value's end may be missing in a broken file).
        const QRegularExpression value(
            QStringLiteral(R"re(("%1"\s*:\s*)"(?:[^"\\]|\\.)*"?)re").arg(QRegularExpression::escape(key)));
        // Group 1 keeps the quoted key, the colon and the spacing, and the string after it becomes
        // "". The key is regex-escaped, and escaped quotes inside the value are stepped over.
        // Every occurrence of the key in the text is blanked.
        text = QString::fromUtf8(text).replace(value, QStringLiteral(R"re(\1"")re")).toUtf8();
    }
    const QByteArray native = QFile::encodeName(target);
    // O_EXCL refuses an existing name, and the mode gives at most owner read and write.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    const bool kept = fd >= 0 && writeAll(fd, text.toStdString());
    if (fd >= 0)
        ::close(fd);
    // A copy that could not be fully written is deleted, so a partial copy is never left behind.
    if (!kept)
        ::unlink(native.constData());
    // The original is removed whether or not a copy was kept. If removal fails, the file stays
    // where it was, and any copy already written stays beside it.
    if (::unlink(QFile::encodeName(m_path).constData()) != 0) {
        qCWarning(lcPrefs) << "preference file" << why << "and could not be moved aside:" << m_path;
        return;
    }
    if (kept)
        qCWarning(lcPrefs) << "preference file" << why << "- kept aside as" << target;
    else
        qCWarning(lcPrefs) << "preference file" << why << "- removed";
}

void Store::reload()
{
    requireOpen();
    load();
}

void Store::load()
{
    // Cleared first so that every early return below leaves an empty store, and a re-open on
    // another file keeps nothing from the previous one.
    m_values.clear();
    m_behind = false;
    const QFileInfo info(m_path);
    if (!info.exists())
        return;
    if (!info.isFile()) {
        // Something else sits in the file's place; leave it alone. Writes will fail and say so.
        qCWarning(lcPrefs) << "preference path is not a file:" << m_path;
        return;
    }
    // Checked before opening, so an oversized file is never read whole into memory.
    if (info.size() > m_maxFileBytes) {
        setAside("is larger than any the store writes");
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        setAside("cannot be read");
        return;
    }
    const QByteArray data = file.readAll();
    file.close();

    // With exceptions off, a syntax error yields a discarded value instead of throwing. A document
    // whose top level is not an object, such as an array, is set aside as well.
    const Json doc = Json::parse(data.constBegin(), data.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        setAside("cannot be decoded");
        return;
    }
    // ordered_json keeps the file's order here, but m_values is a sorted map, so the next write
    // sorts the keys again.
    for (const auto& [key, json] : doc.items()) {
        const QString name = QString::fromStdString(key);
        if (auto value = fromJson(json))
            m_values[name] = std::move(*value);
        else
            qCWarning(lcPrefs) << "dropping preference of unknown kind:" << name;
    }
}

void Store::requireOpen() const
{
    if (!m_open)
        throw NotOpenError("preference store used before init()");
}

// The returned pointer points into m_values and is valid only until the map next changes; the
// getters copy the value out at once.
const Value* Store::find(const QString& key, Kind expected) const
{
    requireOpen();
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return nullptr;
    const Kind actual = kindOfValue(it->second);
    if (actual != expected) {
        throw TypeError(QStringLiteral("preference \"%1\" holds %2, not %3")
                            .arg(key, kindName(actual), kindName(expected))
                            .toStdString());
    }
    return &it->second;
}

bool Store::contains(const QString& key) const
{
    requireOpen();
    return m_values.count(key) != 0;
}

std::optional<Kind> Store::kindOf(const QString& key) const
{
    requireOpen();
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    return kindOfValue(it->second);
}

std::optional<qint64> Store::getInt(const QString& key) const
{
    const Value* v = find(key, Kind::Int);
    // std::get cannot throw here because find() has already checked that the alternative matches
    // the requested kind; the same holds for the other getters.
    return v ? std::optional<qint64>(std::get<qint64>(*v)) : std::nullopt;
}

std::optional<QString> Store::getString(const QString& key) const
{
    const Value* v = find(key, Kind::String);
    return v ? std::optional<QString>(std::get<QString>(*v)) : std::nullopt;
}

std::optional<bool> Store::getBool(const QString& key) const
{
    const Value* v = find(key, Kind::Bool);
    return v ? std::optional<bool>(std::get<bool>(*v)) : std::nullopt;
}

std::optional<QStringList> Store::getStringList(const QString& key) const
{
    const Value* v = find(key, Kind::StringList);
    return v ? std::optional<QStringList>(std::get<QStringList>(*v)) : std::nullopt;
}

QStringList Store::keys() const
{
    requireOpen();
    QStringList out;
    // Keys come out in the map's sorted order.
    for (const auto& entry : m_values)
        out.append(entry.first);
    return out;
}

bool Store::set(const QString& key, const Value& value)
{
    requireOpen();
    const auto it = m_values.find(key);
    // Equality of variants compares the alternative first, so replacing the integer 1 with the
    // text "1" counts as a change and is written.
    if (it != m_values.end() && it->second == value && !m_behind)
        return true;
    // Memory changes before persisting, so on failure the new value is still readable and m_behind
    // marks the file as lagging.
    m_values[key] = value;
    return persist();
}

bool Store::apply(const std::vector<Change>& changes)
{
    requireOpen();
    // A full copy of the map is the rollback point, at the cost of one map copy per batch.
    const std::map<QString, Value> before = m_values;
    // Changes apply in order, so a key named twice ends with its last change; removing an absent
    // key does nothing.
    for (const auto& [key, value] : changes) {
        if (value)
            m_values[key] = *value;
        else
            m_values.erase(key);
    }
    // Comparing with the snapshot catches batches that end where they began, such as setting and
    // then removing a new key; those write nothing.
    if (m_values == before && !m_behind)
        return true;
    if (persist())
        return true;
    // The rollback leaves m_behind set by the failed persist(), so the next writer rewrites the
    // file even when its own change is empty.
    m_values = before;
    return false;
}

bool Store::setInt(const QString& key, qint64 value)
{
    return set(key, Value(value));
}
bool Store::setString(const QString& key, const QString& value)
{
    return set(key, Value(value));
}
bool Store::setBool(const QString& key, bool value)
{
    return set(key, Value(value));
}
bool Store::setStringList(const QString& key, const QStringList& value)
{
    return set(key, Value(value));
}

bool Store::remove(const QString& key)
{
    requireOpen();
    if (m_values.erase(key) == 0 && !m_behind)
        return true;
    return persist();
}

bool Store::clear()
{
    requireOpen();
    // Unlike the other writers, clear() persists even when the map was already empty, so it always
    // rewrites the file and counts a write.
    m_values.clear();
    return persist();
}

bool Store::persist()
{
    // Failures below return before the end: the file stays behind memory until a write succeeds.
    m_behind = true;
    Json doc = Json::object();
    for (const auto& [key, value] : m_values)
        doc[key.toStdString()] = toJson(value);
    // Indented by two spaces, with non-ASCII text kept as UTF-8 rather than escaped. Any invalid
    // UTF-8 is written as the replacement character instead of throwing. The trailing newline ends
    // the text file.
    const std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    const QFileInfo info(m_path);
    const QString dir = info.absolutePath();
    // Checked before mkpath so the owner-only mode is applied only to a folder this call created;
    // an existing folder keeps its mode, and mkpath succeeds on it.
    const bool existed = QFileInfo::exists(dir);
    if (!QDir().mkpath(dir)) {
        qCWarning(lcPrefs) << "cannot create the preference folder" << dir;
        return false;
    }
    if (!existed)
        ::chmod(QFile::encodeName(dir).constData(), S_IRWXU); // the session token is kept here

    // mkostemp creates the file with mode 0600 and a unique name in the same folder, so the
    // rename below stays on one file system and is atomic.
    QByteArray tmp = QFile::encodeName(info.absoluteFilePath() + QStringLiteral(".tmp-XXXXXX"));
    // mkostemp overwrites the XXXXXX inside tmp's own buffer, so tmp afterwards holds the real
    // name used by rename and unlink.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        qCWarning(lcPrefs) << "cannot create a temporary preference file in" << dir;
        return false;
    }
    // fsync forces the bytes to disk before the rename makes them the live file; the short-circuit
    // skips the later steps once one fails.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    // close runs first in the expression, so the descriptor is closed even after a failed write; a
    // close error also counts as a failure.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tmp.constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0;
    // The temporary is removed after any failure, including a failed rename, so no copy of the
    // values is left beside the file.
    if (!ok) {
        ::unlink(tmp.constData());
        qCWarning(lcPrefs) << "cannot write the preference file" << m_path;
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure to open or sync the folder is ignored, because the file itself is already complete
    // and renamed.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // Cleared only here, after every step has succeeded.
    m_behind = false;
    ++m_writes;
    return true;
}

} // namespace prefs
