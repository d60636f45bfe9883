/*
 * Stores objects described by ClassInfo schemas in a SQLite file: one table per non-part class,
 * one column per property, with parts and lists kept as JSON text. openFile makes the file
 * private, registers the digest, folding and collation functions, and brings the tables in line
 * with the schema before any other use. Reads compile a predicate once into SQL, bind converted
 * arguments and hand rows to callbacks as views. Writes record the touched classes and row ids in
 * per-class change logs, and commit announces the changed classes later on the event loop.
 * Prepared statements are cached by SQL text for the life of the connection.
 */
#include "platform/objectdb/database.h"
#include "platform/objectdb/query.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace objectdb {

using detail::Cell;
using detail::Field;
using detail::Fields;
using detail::Row;

namespace {

// Wraps the name in double quotes and doubles any inner quote, so a"b becomes "a""b".
QString quoteIdentDatabase(const QString& s)
{
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Decimals go in as their text form, since toCell writes toString() into a TEXT column.
const char* columnType(const PropertyInfo& p)
{
    switch (p.type) {
    case Type::Int:
    case Type::Bool:
    case Type::Timestamp:
        return "INTEGER";
    case Type::Text:
    case Type::Decimal:
        return "TEXT";
    case Type::ObjectId:
    case Type::Bytes:
        return "BLOB";
    default:
        return "TEXT"; // lists and parts: their storage JSON
    }
}

// Appends the connection's latest SQLite message to what failed. [[noreturn]] lets a caller end an
// error branch with it.
[[noreturn]] void throwSqlite(sqlite3* db, const QString& what)
{
    throw Error((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

// objectdb_digest(value, ...): a 64-bit digest of its arguments' types and bytes, for row
// stamps. Not a cryptographic hash: it tells a changed row from an unchanged one, and its
// callers survive the (2^-64) chance of two values sharing a digest.
quint64 digestMix(quint64 h, quint64 word)
{
    word *= 0x87C37B91114253D5ull;
    word = (word << 31) | (word >> 33);
    h ^= word * 0x4CF5AD432745937Full;
    h = (h << 27) | (h >> 37);
    return h * 5 + 0x52DCE729;
}

quint64 digestFinish(quint64 h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

// SQLite hands over UTF-8 with an explicit byte count, so no terminator is needed.
QString sqliteText(const void* data, int bytes)
{
    return QString::fromUtf8(static_cast<const char*>(data), bytes);
}

// SQLite's lower() and NOCASE fold ASCII only; these fold as the in-memory filter does.
void foldFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    // NULL stays NULL, so comparisons on missing values behave as in plain SQL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray folded
        = detail::foldCase(sqliteText(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]))).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, since folded is freed when the function
    // returns.
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Sorting a large catalogue by name calls this n log n times, so ASCII text is compared where it
// lies: folding changes only A-Z there and keeps one code unit per byte, so the first folded
// byte that differs decides as the code units would. Text beyond ASCII before any difference
// goes through the full folding.
int foldCollation(void*, int aBytes, const void* a, int bBytes, const void* b)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int n = std::min(aBytes, bBytes);
    for (int i = 0; i < n; ++i) {
        // A byte with the high bit set in either text hands both whole texts to the full folding
        // comparison. For example, "Ab" and "aB" are decided on bytes alone and compare equal.
        if ((x[i] | y[i]) & 0x80)
            return detail::compareFolded(sqliteText(a, aBytes), sqliteText(b, bBytes));
        const unsigned char fx = foldAscii(x[i]), fy = foldAscii(y[i]);
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    // An ASCII text that is the start of the other sorts first: folding never shortens the rest.
    return aBytes == bBytes ? 0 : (aBytes < bBytes ? -1 : 1);
}

// Starts from a fixed seed and mixes each argument's type before its content, so the integer 1 and
// the text "1" give different digests. Text and blobs are mixed as eight-byte words, with the last
// word zero-padded.
void digestFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    quint64 h = 0x9E3779B97F4A7C15ull;
    for (int a = 0; a < argc; ++a) {
        sqlite3_value* v = argv[a];
        const int type = sqlite3_value_type(v);
        h = digestMix(h, quint64(type));
        switch (type) {
        case SQLITE_INTEGER:
            h = digestMix(h, quint64(sqlite3_value_int64(v)));
            break;
        case SQLITE_FLOAT: {
            const double d = sqlite3_value_double(v);
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            h = digestMix(h, bits);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(v));
            const size_t n = size_t(sqlite3_value_bytes(v));
            // The length goes in first, so "a" and "a\0" differ even though their padded last
            // words are the same.
            h = digestMix(h, n);
            size_t i = 0;
            for (; i + 8 <= n; i += 8) {
                quint64 word;
                std::memcpy(&word, bytes + i, 8);
                h = digestMix(h, word);
            }
            if (i < n) {
                quint64 word = 0;
                std::memcpy(&word, bytes + i, n - i);
                h = digestMix(h, word);
            }
            break;
        }
        default:
            break; // NULL: its type alone
        }
    }
    // Returned as a signed 64-bit value; readStamps casts it back to quint64.
    sqlite3_result_int64(context, qint64(digestFinish(h)));
}

} // namespace

Database::Database(const Config& c) : m_config(c) {}

// Every cached statement is finalized before the close, because sqlite3_close_v2 keeps the
// connection alive while any statement remains.
Database::~Database()
{
    for (auto& [sql, st] : m_stmts)
        sqlite3_finalize(st);
    m_stmts.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

// The object is shared, and openFile runs before the caller gets it, so a failed open throws and
// no half-open database is returned.
std::shared_ptr<Database> Database::open(const Config& config)
{
    std::shared_ptr<Database> db(new Database(config));
    db->openFile();
    return db;
}

// Finds any listed class, parts included; returns null when the name is unknown.
const ClassInfo* Database::classInfo(const QString& name) const
{
    auto it = m_classes.find(name);
    return it == m_classes.end() ? nullptr : it->second;
}

// Gives the schema of a class that has its own table. A part lives inside its parent's JSON and
// has no table, so it is refused.
const ClassInfo& Database::rootInfo(const QString& cls) const
{
    auto it = m_classes.find(cls);
    if (it == m_classes.end())
        throw SchemaError(("class " + cls + " is not in this database's schema").toStdString());
    if (it->second->kind() == Kind::Part)
        throw SchemaError(("class " + cls + " is a part: reach it through its parent").toStdString());
    return *it->second;
}

// A class that was never touched is at generation 0.
quint64 Database::generation(const QString& cls) const
{
    auto it = m_generation.find(cls);
    return it == m_generation.end() ? 0 : it->second;
}

// The queries use the JSON -> and ->> operators (3.38) and schema changes DROP COLUMN (3.35).
constexpr int kOldestSqlite = 3038000;
static_assert(SQLITE_VERSION_NUMBER >= kOldestSqlite, "the object database needs SQLite 3.38 or newer");
// The file holds customers' names, phones and addresses and every order: only its owner reads
// it. SQLite gives its -wal and -shm files the mode of the main file, so they follow.
static void makePrivateFile(const QByteArray& path)
{
    // Creates the file if missing, with owner-only mode, before SQLite opens it. A failure here is
    // left to sqlite3_open_v2 to report.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR); // an older file may have been made readable by all
        ::close(fd);
    }
    // The journal files may remain from an earlier run; chmod on a missing one simply fails.
    for (const char* suffix : {"-wal", "-shm"})
        ::chmod((path + suffix).constData(), S_IRUSR | S_IWUSR);
}

void makePrivateFolder(const QString& dir)
{
    // Only the folders made here become private: one that is already there may be shared on purpose.
    QStringList missing;
    // Walks up from the target until it finds an existing folder, collecting the missing ones
    // outermost first. For example, for /a/b/c with only /a present, missing is [/a/b, /a/b/c].
    for (QString d = QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); !QFileInfo::exists(d);
         d = QFileInfo(d).absolutePath()) {
        missing.prepend(d);
        // Stops at the root, whose parent is itself.
        if (QFileInfo(d).absolutePath() == d)
            break;
    }
    for (const QString& d : missing) {
        const QByteArray native = QFile::encodeName(d);
        // Each folder is made with owner-only rights. A failure other than an existing folder
        // stops the loop and leaves the open to report it.
        if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return;
    }
}

void Database::openFile()
{
    // The library loaded at run time may be older than the header built against.
    if (sqlite3_libversion_number() < kOldestSqlite)
        throw Error(("SQLite " + QString::fromLatin1(sqlite3_libversion())
                     + " is too old for the object database; 3.38 or newer is needed")
                        .toStdString());
    // Class names must be unique, because each table is named after its class.
    for (const ClassInfo* c : m_config.classes) {
        if (m_classes.count(c->name()))
            throw SchemaError(("class " + c->name() + " is listed twice").toStdString());
        m_classes[c->name()] = c;
    }
    const QFileInfo fi(m_config.path);
    makePrivateFolder(fi.absolutePath());
    const QByteArray path = QFile::encodeName(m_config.path);
    makePrivateFile(path);
    // NOMUTEX means SQLite does no locking of its own on this connection, so only one thread at a
    // time may use this Database.
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        != SQLITE_OK) {
        // When SQLite cannot allocate the connection it leaves the handle null, so there is no
        // message to ask for.
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        throw Error(("cannot open database " + m_config.path + ": " + msg).toStdString());
    }
    // Waits up to five seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    // The -1 argument count lets the function take any number of arguments. Deterministic marks
    // equal inputs as giving equal results.
    sqlite3_create_function_v2(m_db, "objectdb_digest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, digestFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, detail::kFoldFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, foldFunction, nullptr, nullptr, nullptr);
    // Registered on this connection only, so SQL that names this collation must run here.
    sqlite3_create_collation_v2(m_db, detail::kFoldCollation, SQLITE_UTF8, nullptr, foldCollation, nullptr);
    // Any failure while setting up is reported as a failure to open the database.
    auto exec = [&](const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err ? err : "");
            sqlite3_free(err);
            throw Error(("cannot open database " + m_config.path + ": " + msg).toStdString());
        }
    };
    // A committed sale must survive a crash or a power cut.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");

    // user_version is 0 in a file that never set it, so a new file reads as version 0.
    sqlite3_stmt* st = prepare(QStringLiteral("PRAGMA user_version"));
    quint64 stored = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        stored = quint64(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    st = prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"));
    sqlite3_step(st);
    // Fresh means no tables and no version: a new file with nothing to migrate.
    const bool fresh = sqlite3_column_int64(st, 0) == 0 && stored == 0;
    sqlite3_reset(st);

    // A file written by a newer schema is refused before anything in it is changed.
    if (stored > m_config.schemaVersion)
        throw SchemaError(QStringLiteral("database %1 has schema version %2, newer than %3")
                              .arg(m_config.path)
                              .arg(stored)
                              .arg(m_config.schemaVersion)
                              .toStdString());

    // The order matters. New columns are added before the migration runs, so it can fill them;
    // retired ones are dropped only after it has read them; and the version is raised last.
    write([&] {
        syncTables();
        // A fresh file has no old data, so the migration is skipped. Otherwise the migration gets
        // the stored version to know where to start.
        if (!fresh && stored < m_config.schemaVersion && m_config.migration)
            m_config.migration(*this, stored);
        dropRetiredColumns();
        if (stored != m_config.schemaVersion || fresh) {
            const QString sql = QStringLiteral("PRAGMA user_version = %1").arg(m_config.schemaVersion);
            exec(sql.toUtf8().constData());
        }
    });
    // Nobody observes a database that is still opening.
    m_touched.clear();
}

QStringList Database::tableColumns(const QString& quotedTable)
{
    QStringList existing;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("PRAGMA table_info(%1)").arg(quotedTable).toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        throwSqlite(m_db, QStringLiteral("schema"));
    while (sqlite3_step(st) == SQLITE_ROW)
        existing << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return existing;
}

// Drops every column whose name is no longer a property of its class, together with the index
// syncTables would have made for it. Each failure throws SchemaError.
void Database::dropRetiredColumns()
{
    for (const ClassInfo* c : m_config.classes) {
        if (c->kind() == Kind::Part)
            continue;
        const QString table = quoteIdentDatabase(c->name());
        for (const auto& name : tableColumns(table)) {
            if (c->indexOf(name) >= 0)
                continue;
            // The index goes first, because SQLite refuses to drop a column that an index uses.
            for (const QString& sql :
                 {QStringLiteral("DROP INDEX IF EXISTS %1")
                      .arg(quoteIdentDatabase(c->name() + QLatin1Char('_') + name)),
                  QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, quoteIdentDatabase(name))}) {
                char* err = nullptr;
                if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
                    const QString msg = QString::fromUtf8(err ? err : "");
                    sqlite3_free(err);
                    throw SchemaError(("cannot update the table of " + c->name() + ": " + msg).toStdString());
                }
            }
        }
    }
}

// Creates the table of each non-part class with every property, or adds the properties its
// existing table lacks. Then it makes sure each indexed property has its index.
void Database::syncTables()
{
    for (const ClassInfo* c : m_config.classes) {
        if (c->kind() == Kind::Part)
            continue;
        const QString table = quoteIdentDatabase(c->name());
        const QStringList existing = tableColumns(table);
        auto run = [&](const QString& sql) {
            char* err = nullptr;
            if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
                const QString msg = QString::fromUtf8(err ? err : "");
                sqlite3_free(err);
                throw SchemaError(("cannot update the table of " + c->name() + ": " + msg).toStdString());
            }
        };
        auto indexName
            = [&](const QString& column) { return quoteIdentDatabase(c->name() + QLatin1Char('_') + column); };
        if (existing.isEmpty()) {
            QStringList cols;
            // The primary key is a UNIQUE column beside SQLite's own rowid, which stays the row's
            // identity.
            for (const auto& p : c->properties())
                cols << quoteIdentDatabase(p.name) + QLatin1Char(' ') + QLatin1String(columnType(p))
                        + (p.primaryKey ? QLatin1String(" UNIQUE") : QLatin1String());
            run(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QLatin1String(", "))));
        } else {
            for (const auto& p : c->properties()) {
                if (existing.contains(p.name))
                    continue;
                // ADD COLUMN cannot add a UNIQUE column, so a primary key missing from an existing
                // table is refused.
                if (p.primaryKey)
                    throw SchemaError(
                        ("the primary key of " + c->name() + " changed; this layer cannot migrate that").toStdString());
                // An added column is NULL in every existing row until the migration fills it.
                run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(table, quoteIdentDatabase(p.name), QLatin1String(columnType(p))));
            }
            // Retired columns stay until the migration has run (it may read them through the
            // handle) and are dropped by dropRetiredColumns.
        }
        // A file made before a property was indexed gets the index now.
        for (const auto& p : c->properties())
            if (p.indexed)
                run(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                        .arg(indexName(p.name), table, quoteIdentDatabase(p.name)));
    }
}

// A cached statement is reset and its bindings cleared before it is handed out again, so every
// caller starts clean. The cache keeps ownership: callers reset a statement but never finalize it.
sqlite3_stmt* Database::prepare(const QString& sql)
{
    auto it = m_stmts.find(sql);
    if (it != m_stmts.end()) {
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
        throwSqlite(m_db, QStringLiteral("cannot prepare a statement"));
    m_stmts.emplace(sql, st);
    return st;
}

// Throws unless begin() has run and neither a successful commit() nor a rollback() has run since.
void Database::requireWrite(const char* op) const
{
    if (!m_inWrite)
        throw Error(std::string("cannot ") + op + " outside a write transaction");
}

void Database::begin()
{
    // IMMEDIATE takes the write lock now, so a second writer waits at begin, up to the busy
    // time-out, instead of failing halfway through.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqlite(m_db, QStringLiteral("cannot begin a write"));
    m_inWrite = true;
    m_touched.clear();
}

void Database::commit()
{
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throwSqlite(m_db, QStringLiteral("cannot commit")); // the caller's catch rolls back
    m_inWrite = false;
    // The set is copied into the queued call and cleared first, so a write begun before the signal
    // is delivered starts with an empty set.
    if (!m_touched.isEmpty()) {
        const QSet<QString> changed = m_touched;
        m_touched.clear();
        // Observers run on the event loop after the write, never inside it.
        QMetaObject::invokeMethod(
            this, [this, changed] { Q_EMIT committed(changed); }, Qt::QueuedConnection);
    }
}

void Database::rollback()
{
    if (m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inWrite = false;
    for (const auto& cls : std::as_const(m_touched))
        ++m_generation[cls]; // live results made inside the write must forget what they saw
    m_touched.clear();
}

// Records a change to cls, and every call raises its generation. A negative rowId means the whole
// class changed, 0 changes the generation only, and a positive id is logged with the new
// generation.
void Database::touched(const QString& cls, qint64 rowId)
{
    m_touched.insert(cls);
    const quint64 g = ++m_generation[cls];
    ChangeLog& log = m_changes[cls];
    if (rowId < 0) {
        // After a whole-class change no older entry is usable, so the log restarts and known marks
        // the generation from which it is complete.
        log.rows.clear();
        log.known = g;
        return;
    }
    if (rowId == 0)
        return;
    // Bounded: a result further behind than this reads everything again, which costs no more than
    // re-reading this many rows.
    constexpr size_t kLogged = 4096;
    // At 4096 entries the older half is dropped, and known becomes the generation of the last
    // dropped entry. For example, with entries at generations 1..4096, entries 1..2048 go and
    // known is 2048.
    if (log.rows.size() >= kLogged) {
        const auto half = log.rows.begin() + qsizetype(kLogged / 2);
        log.known = (half - 1)->first;
        log.rows.erase(log.rows.begin(), half);
    }
    log.rows.emplace_back(g, rowId);
}

// Gives the row ids changed after generation since, sorted and without duplicates. It gives
// nullopt when the log cannot tell, and the caller must then read everything again.
std::optional<std::vector<qint64>> Database::changedRowsSince(const QString& cls, quint64 since) const
{
    // A generation this database never reached cannot be answered from the log.
    if (since > generation(cls))
        return std::nullopt;
    std::vector<qint64> out;
    const auto it = m_changes.find(cls);
    if (it == m_changes.end())
        return since == 0 || since == generation(cls) ? std::optional(out) : std::nullopt;
    const ChangeLog& log = it->second;
    // Entries up to known were dropped, so a caller behind it cannot be answered.
    if (since < log.known)
        return std::nullopt;
    // Entries are in rising generation order, so upper_bound finds the first one newer than since.
    // For example, entries (5,10), (6,11), (7,10) with since 5 give rows 10 and 11.
    const auto first = std::upper_bound(log.rows.begin(), log.rows.end(), since,
                                        [](quint64 g, const std::pair<quint64, qint64>& e) { return g < e.first; });
    for (auto e = first; e != log.rows.end(); ++e)
        out.push_back(e->second);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString Database::foldCase(const QString& text)
{
    return detail::foldCase(text);
}

namespace {

// Text and blobs are bound with SQLITE_STATIC, so SQLite reads the cell's bytes in place. Each
// cell must stay alive and unchanged until the statement is reset.
void bindCell(sqlite3_stmt* st, int i, const Cell& c)
{
    switch (c.kind) {
    case Cell::Null:
        sqlite3_bind_null(st, i);
        break;
    case Cell::Int:
        sqlite3_bind_int64(st, i, c.i);
        break;
    case Cell::Real:
        sqlite3_bind_double(st, i, c.d);
        break;
    case Cell::Text:
        sqlite3_bind_text(st, i, c.s.data(), int(c.s.size()), SQLITE_STATIC);
        break; // cells outlive the step
    case Cell::Blob:
        sqlite3_bind_blob(st, i, c.s.data(), int(c.s.size()), SQLITE_STATIC);
        break;
    }
}

// A view of the column (no copy): valid until the statement steps again.
Field readField(sqlite3_stmt* st, int col)
{
    Field f;
    // The kind follows the value's storage class in this row, not the column's declared type. NULL
    // leaves f as default-built.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        f.kind = Field::Int;
        f.i = sqlite3_column_int64(st, col);
        break;
    case SQLITE_FLOAT:
        f.kind = Field::Real;
        f.d = sqlite3_column_double(st, col);
        break;
    case SQLITE_TEXT: {
        f.kind = Field::Text;
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        if (p)
            f.s = std::string_view(p, size_t(sqlite3_column_bytes(st, col)));
        break;
    }
    case SQLITE_BLOB: {
        f.kind = Field::Blob;
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col)); // null when empty
        if (p)
            f.s = std::string_view(p, size_t(sqlite3_column_bytes(st, col)));
        break;
    }
    default:
        break;
    }
    return f;
}

} // namespace

// Converts a value into the cell for a column of type t. An empty value gives a NULL cell;
// otherwise the value must hold the alternative t expects, or std::get throws. Lists, parts and
// other types give a NULL cell.
Cell Database::toCell(const Value& v, Type t)
{
    Cell c;
    const auto& x = v.variant();
    if (std::holds_alternative<std::monostate>(x))
        return c;
    switch (t) {
    case Type::Int:
        c.kind = Cell::Int;
        c.i = std::get<qint64>(x);
        break;
    case Type::Bool:
        c.kind = Cell::Int;
        c.i = std::get<bool>(x) ? 1 : 0;
        break;
    case Type::Timestamp:
        c.kind = Cell::Int;
        c.i = std::get<Timestamp>(x).micros();
        break;
    case Type::Text:
        c.kind = Cell::Text;
        c.s = std::get<QString>(x).toStdString();
        break;
    case Type::Decimal:
        c.kind = Cell::Text;
        c.s = std::get<Decimal128>(x).toString().toStdString();
        break;
    case Type::ObjectId: {
        c.kind = Cell::Blob;
        const auto& d = std::get<ObjectId>(x).data();
        c.s.assign(reinterpret_cast<const char*>(d.data()), d.size());
        break;
    }
    case Type::Bytes: {
        c.kind = Cell::Blob;
        const auto& b = std::get<QByteArray>(x);
        c.s.assign(b.constData(), size_t(b.size()));
        break;
    }
    default:
        break;
    }
    return c;
}

// The reverse of toCell, using the same field conversions records use. A field that does not
// convert gives an empty value.
Value Database::fromField(const Field& f, Type t)
{
    if (f.kind == Field::Null)
        return {};
    // The same conversions a record's property makes from its column.
    auto as = [&](auto v) -> Value { return detail::fieldTo(f, v) ? Value(v) : Value(); };
    switch (t) {
    case Type::Int:
        return as(qint64());
    case Type::Bool:
        return as(false);
    case Type::Timestamp:
        return as(Timestamp());
    case Type::Text:
        return as(QString());
    case Type::Decimal:
        return as(Decimal128());
    case Type::ObjectId:
        return as(ObjectId());
    case Type::Bytes:
        return as(QByteArray());
    default:
        return {};
    }
}

json Database::fieldJson(const Field& f)
{
    if (f.kind != Field::Text || f.s.empty())
        return json();
    // Parses without throwing: text that is not valid JSON becomes a discarded value, and a NULL
    // or empty field gives null.
    return json::parse(f.s.begin(), f.s.end(), nullptr, /*allow_exceptions=*/false);
}

// Turns the primary key into a cell to bind. For an ObjectId key, a hex string is accepted too.
Cell Database::keyCell(const ClassInfo& cls, const Value& key) const
{
    const PropertyInfo& pk = *cls.primaryKey();
    Value v = key;
    if (pk.type == Type::ObjectId) {
        if (const auto* s = std::get_if<QString>(&key.variant())) {
            auto id = ObjectId::fromHex(*s);
            if (!id)
                return Cell(); // matches nothing
            v = Value(*id);
        }
    }
    const auto& x = v.variant();
    // Allows an empty value or the one alternative the key's type takes; for example, an Int key
    // given a text throws QueryError.
    const bool ok = x.index() == 0 || (pk.type == Type::Int && std::holds_alternative<qint64>(x))
        || (pk.type == Type::Text && std::holds_alternative<QString>(x))
        || (pk.type == Type::ObjectId && std::holds_alternative<ObjectId>(x));
    if (!ok)
        throw QueryError(
            ("a key of " + cls.name() + " is " + typeName(pk.type) + ", not " + key.debugText()).toStdString());
    return toCell(v, pk.type);
}

// Stores one row of cells in property order and reports its rowid. A class without a primary key
// always gets a new row.
void Database::upsertRow(const ClassInfo& cls, const Row& cells, qint64& rowId, Update update)
{
    const auto& props = cls.properties();
    const QString table = quoteIdentDatabase(cls.name());
    const PropertyInfo* pk = cls.primaryKey();
    const bool nullKey = pk && cells[size_t(cls.primaryKeyIndex())].kind == Cell::Null;
    // A null key never conflicts, so it cannot take the ON CONFLICT path. The existing null-key
    // row is found by hand and updated by rowid, unless Update::Error refuses it.
    if (nullKey) {
        // UNIQUE lets several NULLs in; a null key is still one record.
        sqlite3_stmt* st
            = prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 IS NULL").arg(table, quoteIdentDatabase(pk->name)));
        const bool exists = sqlite3_step(st) == SQLITE_ROW;
        const qint64 existingRow = exists ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        if (exists) {
            if (update == Update::Error)
                throw Error(("a " + cls.name() + " with the key null already exists").toStdString());
            QStringList assigns;
            for (const auto& p : props)
                assigns << quoteIdentDatabase(p.name) + QLatin1String(" = ?");
            st = prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, assigns.join(QLatin1String(", "))));
            int i = 1;
            for (const auto& c : cells)
                bindCell(st, i++, c);
            sqlite3_bind_int64(st, i, existingRow);
            if (sqlite3_step(st) != SQLITE_DONE) {
                sqlite3_reset(st);
                throwSqlite(m_db, QStringLiteral("cannot update ") + cls.name());
            }
            sqlite3_reset(st);
            rowId = existingRow;
            return;
        }
    }
    // Upserts only with a primary key, Update::Modified and a non-null key. Every other case is a
    // plain INSERT, which fails on a duplicate key.
    const bool upsert = pk && update == Update::Modified && !nullKey;
    // One cached statement per class and kind. The reference lets the first call store its
    // prepared statement in the map, and the prepare cache finalizes it.
    sqlite3_stmt*& cached = upsert ? m_upsertStmt[&cls] : m_insertStmt[&cls];
    if (!cached) {
        QStringList cols, qs, sets;
        for (const auto& p : props) {
            cols << quoteIdentDatabase(p.name);
            qs << QStringLiteral("?");
            if (!p.primaryKey)
                sets << quoteIdentDatabase(p.name) + QLatin1String(" = excluded.") + quoteIdentDatabase(p.name);
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table, cols.join(QLatin1Char(',')), qs.join(QLatin1Char(',')));
        if (upsert) {
            // In place: the row keeps its rowid (and so its place in unsorted results).
            sql += sets.isEmpty() ? QStringLiteral(" ON CONFLICT(%1) DO NOTHING").arg(quoteIdentDatabase(pk->name))
                                  : QStringLiteral(" ON CONFLICT(%1) DO UPDATE SET %2")
                                        .arg(quoteIdentDatabase(pk->name), sets.join(QLatin1String(", ")));
            // The last insert's row id does not move when the conflict updates a row in place.
            sql += QStringLiteral(" RETURNING rowid");
        }
        cached = prepare(sql);
    }
    sqlite3_stmt* st = cached;
    int i = 1;
    for (const auto& c : cells)
        bindCell(st, i++, c);
    int rc = sqlite3_step(st);
    qint64 returned = 0;
    // With RETURNING, the row comes first and a second step finishes the statement. A conflict
    // under DO NOTHING returns no row and leaves returned at 0.
    if (upsert && rc == SQLITE_ROW) {
        returned = sqlite3_column_int64(st, 0);
        rc = sqlite3_step(st);
    }
    if (rc != SQLITE_DONE) {
        const int ext = sqlite3_extended_errcode(m_db);
        sqlite3_reset(st);
        // A unique violation, which here means a duplicate key on a plain insert, gets its own
        // message.
        if (ext == SQLITE_CONSTRAINT_UNIQUE)
            throw Error(("a " + cls.name() + " with this primary key already exists").toStdString());
        throwSqlite(m_db, QStringLiteral("cannot store ") + cls.name());
    }
    sqlite3_reset(st);
    rowId = upsert ? returned : sqlite3_last_insert_rowid(m_db);
}

// Parses and compiles each (class, predicate) pair once. The cached SQL selects the rowid, then
// every property in schema order. Other readers cut this SQL at " FROM ", " ORDER BY " and " LIMIT
// " to reuse its condition, order and limit.
const detail::CompiledQuery& Database::compiled(const ClassInfo& cls, const QString& predicate)
{
    auto key = std::make_pair(cls.name(), predicate);
    auto it = m_queries.find(key);
    if (it != m_queries.end())
        return it->second;
    const auto parsed = detail::parseQuery(cls, predicate);
    const auto sq = detail::compileSql(cls, parsed);
    detail::CompiledQuery cq;
    QStringList cols;
    for (const auto& p : cls.properties())
        cols << quoteIdentDatabase(p.name);
    cq.whereSql = sq.where;
    cq.sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 ORDER BY %4")
                 .arg(cols.join(QLatin1Char(',')), quoteIdentDatabase(cls.name()), sq.where, sq.orderBy);
    if (!sq.limit.isEmpty())
        cq.sql += QStringLiteral(" LIMIT ") + sq.limit;
    for (const auto& p : sq.params) {
        cq.argOrder.push_back(p.arg);
        cq.argTypes.push_back(p.type);
        cq.params.push_back(p);
    }
    cq.argCount = parsed.argCount;
    return m_queries.emplace(key, std::move(cq)).first->second;
}

namespace {

// Converts an argument for comparison with a column (or a value inside a part's JSON).
Cell paramCell(const detail::Param& p, const Values& args, const QString& cls)
{
    // A negative arg index marks a literal written in the predicate; otherwise the argument at
    // that index is used.
    const Value& v = p.arg >= 0 ? args[size_t(p.arg)] : p.literal;
    const auto& x = v.variant();
    Cell c;
    // An empty value binds as NULL for any property type.
    if (std::holds_alternative<std::monostate>(x))
        return c;
    auto mismatch = [&]() -> Cell {
        throw QueryError(("query on " + cls + ": "
                          + (p.arg >= 0 ? "$" + QString::number(p.arg) : QStringLiteral("value")) + " (" + v.debugText()
                          + ") cannot be compared with a " + typeName(p.type) + " property")
                             .toStdString());
    };
    // Numbers compare across kinds. An integer for a Decimal property binds as a real, a Decimal
    // argument as its double, and a bool as 0 or 1. A Timestamp is accepted only for a Timestamp
    // property.
    switch (p.type) {
    case Type::Int:
    case Type::Bool:
    case Type::Timestamp:
    case Type::Decimal:
        if (auto i = std::get_if<qint64>(&x)) {
            if (p.type == Type::Decimal) {
                c.kind = Cell::Real;
                c.d = double(*i);
            } else {
                c.kind = Cell::Int;
                c.i = *i;
            }
        } else if (auto b = std::get_if<bool>(&x)) {
            c.kind = Cell::Int;
            c.i = *b ? 1 : 0;
        } else if (auto d = std::get_if<double>(&x)) {
            c.kind = Cell::Real;
            c.d = *d;
        } else if (auto dec = std::get_if<Decimal128>(&x)) {
            c.kind = Cell::Real;
            c.d = dec->toDouble();
        } else if (auto ts = std::get_if<Timestamp>(&x); ts && p.type == Type::Timestamp) {
            c.kind = Cell::Int;
            c.i = ts->micros();
        } else
            return mismatch();
        return c;
    case Type::Text:
        if (auto s = std::get_if<QString>(&x)) {
            c.kind = Cell::Text;
            c.s = s->toStdString();
            return c;
        }
        return mismatch();
    case Type::ObjectId: {
        std::optional<ObjectId> id;
        if (auto o = std::get_if<ObjectId>(&x))
            id = *o;
        else if (auto s = std::get_if<QString>(&x))
            id = ObjectId::fromHex(*s);
        if (!id)
            return mismatch();
        // Inside a part's JSON an ObjectId is stored as hex text and bytes as base64 text, so the
        // argument takes the same form. A column holds the raw bytes.
        if (p.inJson) {
            c.kind = Cell::Text;
            c.s = id->toHex().toStdString();
        } else {
            c.kind = Cell::Blob;
            const auto& d = id->data();
            c.s.assign(reinterpret_cast<const char*>(d.data()), d.size());
        }
        return c;
    }
    case Type::Bytes:
        if (auto b = std::get_if<QByteArray>(&x)) {
            if (p.inJson) {
                c.kind = Cell::Text;
                c.s = b->toBase64().toStdString();
            } else {
                c.kind = Cell::Blob;
                c.s.assign(b->constData(), size_t(b->size()));
            }
            return c;
        }
        return mismatch();
    default:
        return mismatch();
    }
}

// Checks only that enough arguments were given; extra ones are ignored.
void checkArgs(const detail::CompiledQuery& cq, const Values& args, const QString& cls)
{
    if (int(args.size()) < cq.argCount)
        throw QueryError(QStringLiteral("query on %1 needs %2 argument(s), %3 given")
                             .arg(cls)
                             .arg(cq.argCount)
                             .arg(args.size())
                             .toStdString());
}

} // namespace

// Runs the compiled query and calls each with the rowid and a row of fields. When only is given,
// it picks the property indices to read, and row[i] then holds property only->at(i).
void Database::selectRows(const ClassInfo& cls, const QString& predicate, const Values& args,
                          const std::function<void(qint64 rowId, const Fields& row)>& each,
                          const std::vector<int>* only)
{
    const auto& cq = compiled(cls, predicate);
    checkArgs(cq, args, cls.name());
    std::vector<Cell> params;
    params.reserve(cq.params.size());
    for (const auto& p : cq.params)
        params.push_back(paramCell(p, args, cls.name()));
    QString sql = cq.sql;
    if (only) {
        // The compiled statement with only these columns selected; its condition, order and limit stay.
        QStringList cols;
        for (int index : *only)
            cols << quoteIdentDatabase(cls.properties()[size_t(index)].name);
        sql = QStringLiteral("SELECT rowid, ") + cols.join(QLatin1Char(','))
            + cq.sql.mid(cq.sql.indexOf(QLatin1String(" FROM ")));
    }
    sqlite3_stmt* st = prepare(sql);
    for (size_t i = 0; i < params.size(); ++i)
        bindCell(st, int(i) + 1, params[i]);
    // Rows are handed over as they are read, as views into the statement's row: a large result is
    // never held twice, and no column is copied before its record takes it.
    const int ncol = only ? int(only->size()) : int(cls.properties().size());
    // One row buffer is refilled for each result row. Its fields point into the statement and are
    // valid only during that call of each.
    Fields row(static_cast<size_t>(ncol));
    int rc;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < ncol; ++c)
                row[size_t(c)] = readField(st, c + 1);
            each(sqlite3_column_int64(st, 0), row);
        }
    } catch (...) {
        sqlite3_reset(st);
        throw;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throwSqlite(m_db, QStringLiteral("query on ") + cls.name() + QStringLiteral(" failed"));
}

// Builds the select list of a stamp: the rowid, a digest of the primary key (or the rowid when
// there is none), a digest of every column or 0, then each text path folded.
QString Database::stampColumns(const ClassInfo& cls, bool content, const QStringList& textPaths)
{
    const QString key = cls.primaryKey()
        ? QStringLiteral("objectdb_digest(%1)").arg(quoteIdentDatabase(cls.primaryKey()->name))
        : QStringLiteral("rowid");
    QString columns = QStringLiteral("rowid, ") + key;
    if (content) {
        QStringList cols;
        for (const auto& p : cls.properties())
            cols << quoteIdentDatabase(p.name);
        columns += QStringLiteral(", objectdb_digest(%1)").arg(cols.join(QLatin1Char(',')));
    } else {
        columns += QStringLiteral(", 0");
    }
    for (const QString& path : textPaths)
        columns += QStringLiteral(", %1(%2)").arg(QLatin1String(detail::kFoldFunction), detail::textPathSql(cls, path));
    return columns;
}

namespace {

// Steps st to its end, each row a stamp (and its texts after the three stamp columns).
std::vector<RowStamp> readStamps(sqlite3* db, sqlite3_stmt* st, int textCount, std::vector<QString>* texts,
                                 const QString& what)
{
    std::vector<RowStamp> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        out.push_back(
            {sqlite3_column_int64(st, 0), quint64(sqlite3_column_int64(st, 1)), quint64(sqlite3_column_int64(st, 2))});
        for (int t = 0; t < textCount; ++t) {
            const auto* text = sqlite3_column_text(st, 3 + t);
            // Texts go into one flat list, textCount per row in row order; a NULL text becomes an
            // empty string.
            texts->push_back(text ? sqliteText(text, sqlite3_column_bytes(st, 3 + t)) : QString());
        }
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throwSqlite(db, what);
    return out;
}

} // namespace

std::vector<RowStamp> Database::selectStamps(const ClassInfo& cls, const QString& predicate, const Values& args,
                                             bool content, const QStringList& textPaths, std::vector<QString>* texts)
{
    const auto& cq = compiled(cls, predicate);
    checkArgs(cq, args, cls.name());
    std::vector<Cell> params; // bound without a copy: must outlive the steps
    params.reserve(cq.params.size());
    for (const auto& p : cq.params)
        params.push_back(paramCell(p, args, cls.name()));
    // The compiled statement with the stamp in place of the columns; its condition, order and
    // limit stay. The digests are computed inside SQLite: no cell is copied out.
    const QString sql = QStringLiteral("SELECT ") + stampColumns(cls, content, textPaths)
        + cq.sql.mid(cq.sql.indexOf(QLatin1String(" FROM ")));
    sqlite3_stmt* st = prepare(sql);
    for (size_t i = 0; i < params.size(); ++i)
        bindCell(st, int(i) + 1, params[i]);
    return readStamps(m_db, st, int(textPaths.size()), texts,
                      QStringLiteral("query on ") + cls.name() + QStringLiteral(" failed"));
}

// Gives content stamps of the given rows in the order given. A rowid with no row adds nothing, so
// the result may be shorter than rowIds.
std::vector<RowStamp> Database::selectStampsOf(const ClassInfo& cls, const std::vector<qint64>& rowIds,
                                               const QStringList& textPaths, std::vector<QString>* texts)
{
    std::vector<RowStamp> out;
    sqlite3_stmt* st = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                   .arg(stampColumns(cls, true, textPaths), quoteIdentDatabase(cls.name())));
    for (qint64 rowId : rowIds) {
        // The same cached statement is rebound for each id, and readStamps resets it after each
        // run.
        sqlite3_bind_int64(st, 1, rowId);
        for (const RowStamp& s :
             readStamps(m_db, st, int(textPaths.size()), texts, QStringLiteral("cannot read a row of ") + cls.name()))
            out.push_back(s);
    }
    return out;
}

// Reads one row by rowid and calls each only when the row exists. Columns start at 0 here because
// the rowid is not selected.
void Database::rowById(const ClassInfo& cls, qint64 rowId, const std::function<void(const Fields& row)>& each)
{
    QStringList cols;
    for (const auto& p : cls.properties())
        cols << quoteIdentDatabase(p.name);
    sqlite3_stmt* st = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                   .arg(cols.join(QLatin1Char(',')), quoteIdentDatabase(cls.name())));
    sqlite3_bind_int64(st, 1, rowId);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        Fields row;
        row.reserve(cls.properties().size());
        for (int c = 0; c < int(cls.properties().size()); ++c)
            row.push_back(readField(st, c));
        try {
            each(row);
        } catch (...) {
            sqlite3_reset(st);
            throw;
        }
    }
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throwSqlite(m_db, QStringLiteral("cannot read a row of ") + cls.name());
}

// Maps property names to schema indices in the order given; an unknown name throws QueryError.
std::vector<int> Database::propertyIndices(const ClassInfo& cls, const QStringList& properties) const
{
    std::vector<int> indices;
    for (const QString& property : properties) {
        const int index = cls.indexOf(property);
        if (index < 0)
            throw QueryError(("class " + cls.name() + " has no property " + property).toStdString());
        indices.push_back(index);
    }
    return indices;
}

// Reads one property of every matching record, in the query's order. Lists and links are refused.
Values Database::selectColumn(const ClassInfo& cls, const QString& property, const QString& predicate,
                              const Values& args)
{
    const std::vector<int> only = propertyIndices(cls, {property});
    const PropertyInfo& prop = cls.properties()[size_t(only.front())];
    if (prop.isList() || prop.type == Type::Link)
        throw QueryError(("property " + cls.name() + "." + property + " is not a single value").toStdString());
    Values out;
    selectRows(
        cls, predicate, args, [&](qint64, const Fields& row) { out.push_back(fromField(row.front(), prop.type)); },
        &only);
    return out;
}

// For each part in the list property of every matching record, gives the record's rowid followed
// by one value per path. A path may go through links with dots, such as "item.name".
std::vector<Values> Database::selectPartValues(const ClassInfo& cls, const QString& list, const QStringList& paths,
                                               const QString& predicate, const Values& args)
{
    const int listIndex = propertyIndices(cls, {list}).front();
    const PropertyInfo& listProp = cls.properties()[size_t(listIndex)];
    if (listProp.type != Type::LinkList || !listProp.target)
        throw QueryError(("property " + cls.name() + "." + list + " is not a list of parts").toStdString());
    // Each path is checked against the part's schema, so only known names reach the JSON paths.
    struct Leaf {
        QString jsonPath;
        PropertyInfo prop;
        QString owner;
    };
    std::vector<Leaf> leaves;
    for (const QString& path : paths) {
        const ClassInfo* at = listProp.target;
        const QStringList names = path.split(QLatin1Char('.'));
        Leaf leaf;
        leaf.jsonPath = QStringLiteral("$");
        for (qsizetype i = 0; i < names.size(); ++i) {
            const int index = at ? at->indexOf(names[i]) : -1;
            if (index < 0)
                throw QueryError(("the parts of " + cls.name() + "." + list + " have no " + path).toStdString());
            leaf.prop = at->properties()[size_t(index)];
            leaf.owner = at->name();
            leaf.jsonPath += QLatin1Char('.') + names[i];
            if (i + 1 < names.size()) {
                // Only a link leads deeper; a dot after a list or a plain value names nothing.
                if (leaf.prop.type != Type::Link)
                    throw QueryError(("the parts of " + cls.name() + "." + list + " have no " + path).toStdString());
                at = leaf.prop.target;
            }
        }
        leaves.push_back(leaf);
    }
    const auto& cq = compiled(cls, predicate);
    checkArgs(cq, args, cls.name());
    // One extraction of every path at once (as a JSON array): each part is parsed once.
    QStringList jsonPaths;
    for (const Leaf& leaf : leaves)
        jsonPaths << QLatin1Char('\'') + leaf.jsonPath + QLatin1Char('\'');
    // (A single path goes through "->", which gives JSON text where json_extract gives a value.)
    const QString columns = leaves.size() == 1
        ? QStringLiteral("t.rid, j.value -> %1").arg(jsonPaths.front())
        : QStringLiteral("t.rid, json_extract(j.value, %1)").arg(jsonPaths.join(QLatin1String(", ")));
    // The matching records (with their order and limit) first, each numbered in that order, then
    // each one's parts: the outer order keeps the records' order and the parts' list order.
    const qsizetype orderAt = cq.sql.indexOf(QLatin1String(" ORDER BY ")) + 10;
    const qsizetype limitAt = cq.sql.indexOf(QLatin1String(" LIMIT "), orderAt);
    const QString orderBy = cq.sql.mid(orderAt, limitAt < 0 ? -1 : limitAt - orderAt);
    // The limit stays in the inner query, so it counts records, not parts.
    const QString records = QStringLiteral("SELECT rowid AS rid, %1 AS parts, row_number() OVER (ORDER BY %2) AS pos")
                                .arg(quoteIdentDatabase(listProp.name), orderBy)
        + cq.sql.mid(cq.sql.indexOf(QLatin1String(" FROM ")));
    // json_each gives one row per element of each record's list. j.key is the element's index, so
    // parts keep their list order within each record.
    const QString sql = QStringLiteral("SELECT %1 FROM (%2) AS t, json_each(t.parts) AS j ORDER BY t.pos, j.key")
                            .arg(columns, records);
    std::vector<Cell> params;
    params.reserve(cq.params.size());
    for (const auto& p : cq.params)
        params.push_back(paramCell(p, args, cls.name()));
    sqlite3_stmt* st = prepare(sql);
    for (size_t i = 0; i < params.size(); ++i)
        bindCell(st, int(i) + 1, params[i]);
    std::vector<Values> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Values row;
        row.reserve(leaves.size() + 1);
        row.emplace_back(qint64(sqlite3_column_int64(st, 0)));
        json values = fieldJson(readField(st, 1));
        // A single path gives one JSON value, which is wrapped so that both cases index an array.
        if (leaves.size() == 1)
            values = json::array({values});
        for (size_t i = 0; i < leaves.size(); ++i) {
            const Leaf& leaf = leaves[i];
            const json value = values.is_array() && i < values.size() ? values[i] : json();
            // Lists and links come back as their JSON text, and other values are converted to the
            // leaf's type. A missing value becomes an empty string or an empty value.
            if (leaf.prop.isList() || leaf.prop.type == Type::Link)
                row.emplace_back(value.is_null() ? QString() : QString::fromStdString(value.dump()));
            else
                row.push_back(value.is_null() ? Value()
                                              : detail::jsonToValue(value, leaf.prop.type, JsonMode::Storage,
                                                                    leaf.owner, leaf.prop.name));
        }
        out.push_back(std::move(row));
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throwSqlite(m_db, QStringLiteral("query on ") + cls.name() + QStringLiteral(" failed"));
    return out;
}

// Counts the records the query selects, limit included, without its order. For example, a
// predicate matching 30 rows with LIMIT 10 counts 10.
qint64 Database::countRows(const ClassInfo& cls, const QString& predicate, const Values& args)
{
    const auto& cq = compiled(cls, predicate);
    checkArgs(cq, args, cls.name());
    QString sql = QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %2")
                      .arg(quoteIdentDatabase(cls.name()), cq.whereSql);
    const int limitAt = cq.sql.lastIndexOf(QLatin1String(" LIMIT "));
    if (limitAt > 0)
        sql += cq.sql.mid(limitAt);
    sql += QLatin1Char(')');
    std::vector<Cell> params; // bound without a copy: must outlive the step
    for (const auto& p : cq.params)
        params.push_back(paramCell(p, args, cls.name()));
    sqlite3_stmt* st = prepare(sql);
    for (size_t i = 0; i < params.size(); ++i)
        bindCell(st, int(i) + 1, params[i]);
    qint64 n = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return n;
}

// Deletes using a ready condition and its cells, and returns the number of rows deleted. An empty
// condition means the primary key IS the first cell.
int Database::deleteWhere(const ClassInfo& cls, const QString& whereSql, const std::vector<Cell>& params)
{
    QString where = whereSql;
    if (where.isEmpty())
        where = quoteIdentDatabase(cls.primaryKey()->name) + QLatin1String(" IS ?");
    sqlite3_stmt* st = prepare(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentDatabase(cls.name()), where));
    for (size_t i = 0; i < params.size(); ++i)
        bindCell(st, int(i) + 1, params[i]);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        throwSqlite(m_db, QStringLiteral("cannot delete from ") + cls.name());
    // sqlite3_changes counts only the rows this statement deleted directly.
    return sqlite3_changes(m_db);
}

int Database::deleteRows(const ClassInfo& cls, const QString& predicate, const Values& args)
{
    const auto& cq = compiled(cls, predicate);
    checkArgs(cq, args, cls.name());
    std::vector<Cell> params;
    for (const auto& p : cq.params)
        params.push_back(paramCell(p, args, cls.name()));
    const int limitAt = cq.sql.lastIndexOf(QLatin1String(" LIMIT "));
    if (limitAt > 0 || cq.sql.contains(QLatin1String(" ORDER BY "))) {
        // Honour SORT/LIMIT by deleting the rowids the query selects.
        QString inner = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3")
                            .arg(quoteIdentDatabase(cls.name()), cq.whereSql,
                                 cq.sql.mid(cq.sql.indexOf(QLatin1String(" ORDER BY ")) + 10));
        // The inner SELECT keeps everything after " ORDER BY ", limit included, so the rows
        // deleted are the ones the query would list. For example, a sort with LIMIT 5 removes
        // exactly those five.
        return deleteWhere(cls, QStringLiteral("rowid IN (%1)").arg(inner), params);
    }
    return deleteWhere(cls, cq.whereSql, params);
}

// Finds the record with this key and calls each with its rowid and fields; no match calls nothing.
// Comparing with IS lets an empty key find the record stored with a null key.
void Database::findRow(const ClassInfo& cls, const Value& key,
                       const std::function<void(qint64 rowId, const Fields& row)>& each)
{
    if (!cls.primaryKey())
        throw Error(("class " + cls.name() + " has no primary key").toStdString());
    QStringList cols;
    for (const auto& p : cls.properties())
        cols << quoteIdentDatabase(p.name);
    const Cell kc = keyCell(cls, key);
    sqlite3_stmt* st = prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 IS ? LIMIT 1")
                                   .arg(cols.join(QLatin1Char(',')), quoteIdentDatabase(cls.name()),
                                        quoteIdentDatabase(cls.primaryKey()->name)));
    bindCell(st, 1, kc);
    if (sqlite3_step(st) == SQLITE_ROW) {
        Fields row;
        row.reserve(cls.properties().size());
        // Columns start at 1, because column 0 is the rowid.
        for (int c = 0; c < int(cls.properties().size()); ++c)
            row.push_back(readField(st, c + 1));
        try {
            each(sqlite3_column_int64(st, 0), row);
        } catch (...) {
            sqlite3_reset(st);
            throw;
        }
    }
    sqlite3_reset(st);
}

} // namespace objectdb
