#pragma once
// The object database: one SQLite file holding a table per root class, parts stored inside
// their root's row. All access happens on the one event loop.
//
//   objectdb::Config cfg;
//   cfg.path = dir + "/default.db";
//   cfg.schemaVersion = 20;
//   cfg.add<Order>().add<Item>();                       // parts are reached through their roots
//   cfg.migration = [](objectdb::Database& db, quint64 oldVersion) { ... };
//   auto db = objectdb::Database::open(cfg);
//   db->write([&] { db->add(order, objectdb::Update::Modified); });
//   auto open = db->query<Order>("status = $0 SORT(date DESC)", {"OPEN"});   // live results
//   std::optional<Order> o = db->find<Order>(id);
//
// Queries: comparisons (== = != <> < <= > >=), AND/&&, OR/||, NOT/!, parentheses, nil/NULL
// (also "IS NULL"/"IS NOT NULL"), IN {literal, ...}, TRUEPREDICATE/FALSEPREDICATE,
// CONTAINS/BEGINSWITH/ENDSWITH with [c], string literals in '…' or "…", numbers, true/false,
// $0…$n arguments, paths into links (facility.id), SORT(a ASC, b DESC) and LIMIT(n).
// "x == $0" with a null argument matches records whose x holds no value. Names are checked
// against the schema; argument values are always bound, never spliced into the SQL text.

#include "platform/objectdb/schema.h"
#include "platform/objectdb/values.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

struct sqlite3;
struct sqlite3_stmt;

namespace objectdb {

class QueryError : public Error {
public:
    using Error::Error;
};
class SchemaError : public Error {
public:
    using Error::Error;
};

enum class Update { Error, Modified }; // add without / with update by primary key

class Database;

// Makes the folders of a path that are missing, each readable by its owner only.
void makePrivateFolder(const QString& dir);

struct Config {
    QString path; // the database file
    quint64 schemaVersion = 0;
    std::vector<const ClassInfo*> classes; // roots get tables; parts are accepted and skipped
    // Runs inside one write, after new columns were added and before the columns the schema no
    // longer declares are dropped: it can still read those through handle().
    std::function<void(Database& db, quint64 oldVersion)> migration;
    template <class T> Config& add()
    {
        classes.push_back(&T::schema());
        return *this;
    }
};

namespace detail {

// One column value as SQLite sees it.
struct Cell {
    enum Kind { Null, Int, Real, Text, Blob } kind = Null;
    qint64 i = 0;
    double d = 0;
    std::string s; // text (UTF-8) or blob bytes
};
using Row = std::vector<Cell>;
// One row being read: views into the statement's current row.
using Fields = std::vector<Field>;

// One bound parameter of compiled SQL: a query argument or a literal, converted for its column.
struct Param {
    int arg = -1;
    Value literal;
    Type type = Type::Int;
    bool inJson = false;
    bool lower = false;
};

struct CompiledQuery {
    QString sql;                // SELECT rowid, <columns> FROM <table> WHERE … ORDER BY … LIMIT …
    QString whereSql;           // just the condition part (for deletes and counts)
    std::vector<int> argOrder;  // bound parameter i takes argument argOrder[i]
    std::vector<Type> argTypes; // the type each bound argument is converted to
    std::vector<Param> params;
    int argCount = 0;
};

// In-memory predicate over records of one class (queries over a parent's list of parts).
class MemoryPredicate;
std::shared_ptr<const MemoryPredicate> compileMemory(const ClassInfo& cls, const QString& text);
// Evaluates against a value getter; returns the matching indices in the predicate's sort order.
std::vector<size_t> runMemory(const MemoryPredicate& p, size_t count,
                              const std::function<Value(size_t index, std::span<const int> path)>& get,
                              const Values& args);

} // namespace detail

template <class T> class Results;

// One row of a result as a list shows it, read without decoding the record: the stored row, the
// record's identity (a digest of its primary key, or its row id when the class has none; it
// stays when an add-with-update replaces the record) and a digest of everything stored in the
// row (it moves when any property or part changes).
struct RowStamp {
    qint64 rowId = 0;
    quint64 key = 0;
    quint64 content = 0;
    bool operator==(const RowStamp&) const = default;
};

class Database : public QObject, public std::enable_shared_from_this<Database> {
    Q_OBJECT
public:
    static std::shared_ptr<Database> open(const Config& config); // throws Error
    ~Database() override;

    const Config& config() const { return m_config; }
    quint64 schemaVersion() const { return m_config.schemaVersion; }
    const ClassInfo* classInfo(const QString& name) const;

    // --- write transactions ---------------------------------------------------------------
    // Runs body synchronously inside one transaction: commit on return, roll back and rethrow
    // when it throws. A second write while one is open is refused (callers that may run inside
    // a caller's write ask isInWriteTransaction() and join instead).
    template <class F> auto write(F&& body) -> decltype(body());
    bool isInWriteTransaction() const { return m_inWrite; }

    // --- changes (inside a write) -----------------------------------------------------------
    template <class T> void add(const T& record, Update update = Update::Error);
    template <class T, class C> void addAll(const C& records, Update update = Update::Error)
    {
        for (const auto& r : records)
            add<T>(r, update);
    }
    template <class T> bool remove(const T& record); // by primary key, else by row id
    template <class T> bool removeByKey(const Value& key);
    template <class T> int removeAll(); // parts: nothing (they live in their roots)
    template <class T> int removeWhere(const QString& predicate, const Values& args = {});

    // --- reads --------------------------------------------------------------------------------
    template <class T> std::optional<T> find(const Value& key);
    template <class T> Results<T> all() { return query<T>(QStringLiteral("TRUEPREDICATE")); }
    template <class T> Results<T> query(const QString& predicate, const Values& args = {});
    // A snapshot (no liveness): query(...).freeze() without the bookkeeping.
    template <class T>
    std::vector<T> list(const QString& predicate = QStringLiteral("TRUEPREDICATE"), const Values& args = {});
    template <class T>
    qint64 count(const QString& predicate = QStringLiteral("TRUEPREDICATE"), const Values& args = {});
    // For each part held in the list property `list` of the matching records: the record's row id,
    // then the values at `paths` inside the part ("quantity", "item.id"), each as the record
    // decoder would read it; a path ending at a list or a part gives its JSON text. Grouped by
    // record in the predicate's order, parts in list order. A figure over many records' parts
    // reads them this way without decoding a record.
    template <class T>
    std::vector<Values> partValues(const QString& list, const QStringList& paths,
                                   const QString& predicate = QStringLiteral("TRUEPREDICATE"), const Values& args = {})
    {
        return selectPartValues(rootInfo(T::schema().name()), list, paths, predicate, args);
    }
    // One single-valued property of the matching records, in the predicate's order, without
    // decoding the records (a figure over many rows needs one column, not whole objects).
    template <class T>
    Values column(const QString& property, const QString& predicate = QStringLiteral("TRUEPREDICATE"),
                  const Values& args = {})
    {
        return selectColumn(rootInfo(T::schema().name()), property, predicate, args);
    }

    // Raw SQL for tests and benchmarks only.
    sqlite3* handle() const { return m_db; }
    // Incremented whenever a class's rows change (also by a rollback); live results reload when it moves.
    quint64 generation(const QString& cls) const;
    // The row ids of cls added or replaced since its generation was `since`, so a live result
    // re-reads only those rows (a removed row shows by its absence from the result's order).
    // Nothing when that is no longer known: too many changes since, or `since` is not a
    // generation this database gave.
    std::optional<std::vector<qint64>> changedRowsSince(const QString& cls, quint64 since) const;
    // The case folding of [c] predicates, for callers that match in memory what a query matches.
    static QString foldCase(const QString& text);

Q_SIGNALS:
    // Queued on the event loop after each commit that changed these classes; never inside a write.
    void committed(const QSet<QString>& classes);

private:
    explicit Database(const Config& c);
    void openFile();
    void syncTables();
    void dropRetiredColumns();
    QStringList tableColumns(const QString& quotedTable);
    const ClassInfo& rootInfo(const QString& cls) const;
    void requireWrite(const char* op) const;
    void begin();
    void commit();
    void rollback();
    // rowId: the row added or replaced; 0 for a removal (its absence shows); -1 when a row changed
    // whose id is not known (every live result then reads its rows again).
    void touched(const QString& cls, qint64 rowId = 0);

    // Generic implementations behind the templates (database.cpp).
    sqlite3_stmt* prepare(const QString& sql);
    void upsertRow(const ClassInfo& cls, const detail::Row& cells, qint64& rowId, Update update);
    // Hands each matching row over as it is read (its fields are valid during the call only);
    // with `only`, just those properties' columns, in that order.
    void selectRows(const ClassInfo& cls, const QString& predicate, const Values& args,
                    const std::function<void(qint64 rowId, const detail::Fields& row)>& each,
                    const std::vector<int>* only = nullptr);
    std::vector<int> propertyIndices(const ClassInfo& cls, const QStringList& properties) const;
    qint64 countRows(const ClassInfo& cls, const QString& predicate, const Values& args);
    Values selectColumn(const ClassInfo& cls, const QString& property, const QString& predicate, const Values& args);
    std::vector<Values> selectPartValues(const ClassInfo& cls, const QString& list, const QStringList& paths,
                                         const QString& predicate, const Values& args);
    int deleteWhere(const ClassInfo& cls, const QString& whereSql, const std::vector<detail::Cell>& params);
    int deleteRows(const ClassInfo& cls, const QString& predicate, const Values& args);
    // Hands the row with this key over, if there is one (its fields are valid during the call only).
    void findRow(const ClassInfo& cls, const Value& key,
                 const std::function<void(qint64 rowId, const detail::Fields& row)>& each);
    detail::Cell keyCell(const ClassInfo& cls, const Value& key) const;
    const detail::CompiledQuery& compiled(const ClassInfo& cls, const QString& predicate);
    // The matching rows' stamps in the query's order; without content, the content digest stays
    // zero (the cheap read of a result's order). With texts, each row's folded texts at those
    // paths are appended to *texts, one string per path (null where absent).
    std::vector<RowStamp> selectStamps(const ClassInfo& cls, const QString& predicate, const Values& args,
                                       bool content = true, const QStringList& textPaths = {},
                                       std::vector<QString>* texts = nullptr);
    // The stamps (and folded texts) of the rows with these row ids, whatever the predicate; gone
    // rows are left out.
    std::vector<RowStamp> selectStampsOf(const ClassInfo& cls, const std::vector<qint64>& rowIds,
                                         const QStringList& textPaths = {}, std::vector<QString>* texts = nullptr);
    QString stampColumns(const ClassInfo& cls, bool content, const QStringList& textPaths);
    // Hands the row with this row id to `each` while the statement is on it; nothing when gone.
    void rowById(const ClassInfo& cls, qint64 rowId, const std::function<void(const detail::Fields& row)>& each);

    template <class T> detail::Row toRow(const T& r) const;
    template <class T> T fromRow(qint64 rowId, const detail::Fields& row) const;
    template <class T> void setProperty(T& r, size_t index, const detail::Field& field) const;

    // Column value conversion (database.cpp).
    static detail::Cell toCell(const Value& v, Type t);
    static Value fromField(const detail::Field& f, Type t);
    static json fieldJson(const detail::Field& f);

    Config m_config;
    sqlite3* m_db = nullptr;
    bool m_inWrite = false;
    QSet<QString> m_touched;
    std::unordered_map<QString, quint64> m_generation;
    // Per class, the row ids added or replaced at each generation, oldest first, from the
    // generation `known` on (older entries are dropped once the log is long).
    struct ChangeLog {
        quint64 known = 0;
        std::vector<std::pair<quint64, qint64>> rows;
    };
    std::unordered_map<QString, ChangeLog> m_changes;
    std::unordered_map<QString, const ClassInfo*> m_classes;
    std::unordered_map<QString, sqlite3_stmt*> m_stmts;
    std::unordered_map<const ClassInfo*, sqlite3_stmt*> m_upsertStmt, m_insertStmt;
    std::map<std::pair<QString, QString>, detail::CompiledQuery> m_queries;
    template <class T> friend class Results;
};

// A live result set: re-runs its query when the class's rows changed since it last ran, and
// can be observed. Copies share the same state. freeze() returns an unchanging snapshot.
template <class T> class Results {
public:
    Results() = default;
    qsizetype size() const
    {
        refresh();
        return qsizetype(m_s->rows.size());
    }
    bool isEmpty() const { return size() == 0; }
    const T& at(qsizetype i) const
    {
        refresh();
        return m_s->rows.at(size_t(i));
    }
    const T& operator[](qsizetype i) const { return at(i); }
    std::optional<T> first() const
    {
        refresh();
        if (m_s->rows.empty())
            return std::nullopt;
        return m_s->rows.front();
    }
    typename std::vector<T>::const_iterator begin() const
    {
        refresh();
        return m_s->rows.cbegin();
    }
    typename std::vector<T>::const_iterator end() const
    {
        refresh();
        return m_s->rows.cend();
    }
    std::vector<T> freeze() const
    {
        refresh();
        return m_s->rows;
    }

    // For a list over many rows (neither decodes the whole result, nor keeps what it reads):
    // the matching rows in the query's order as stamps, read now, and one row decoded by its
    // row id (nothing when it is gone). Both read the database as it is at the call.
    std::vector<RowStamp> stamps() const
    {
        if (!m_s || !m_s->db)
            return {};
        return m_s->db->selectStamps(m_s->db->rootInfo(T::schema().name()), m_s->predicate, m_s->args);
    }
    // The cheap read of the order: the stamps without their content digest.
    std::vector<RowStamp> order() const
    {
        if (!m_s || !m_s->db)
            return {};
        return m_s->db->selectStamps(m_s->db->rootInfo(T::schema().name()), m_s->predicate, m_s->args, false);
    }
    // The matching rows with, per row, the folded texts at textPaths (one per path, null where
    // absent) appended to *texts: what a list filters in memory as the predicate's
    // CONTAINS[c] would.
    std::vector<RowStamp> stampsWithTexts(const QStringList& textPaths, std::vector<QString>* texts) const
    {
        if (!m_s || !m_s->db)
            return {};
        return m_s->db->selectStamps(m_s->db->rootInfo(T::schema().name()), m_s->predicate, m_s->args, true, textPaths,
                                     texts);
    }
    // The stamps (and folded texts) of these rows, matching or not; gone rows left out.
    std::vector<RowStamp> stampsOf(const std::vector<qint64>& rowIds, const QStringList& textPaths = {},
                                   std::vector<QString>* texts = nullptr) const
    {
        if (!m_s || !m_s->db)
            return {};
        return m_s->db->selectStampsOf(m_s->db->rootInfo(T::schema().name()), rowIds, textPaths, texts);
    }
    std::optional<T> load(qint64 rowId) const
    {
        if (!m_s || !m_s->db)
            return std::nullopt;
        std::optional<T> out;
        Database& db = *m_s->db;
        db.rowById(db.rootInfo(T::schema().name()), rowId,
                   [&](const detail::Fields& row) { out.emplace(db.template fromRow<T>(rowId, row)); });
        return out;
    }
    std::shared_ptr<Database> database() const { return m_s ? m_s->db : nullptr; }

    // Calls onChange on the event loop: once at once (queued), then after every commit that
    // changed T's rows, until context is destroyed or the connection is disconnected.
    template <class F> QMetaObject::Connection observe(QObject* context, F onChange) const
    {
        auto db = m_s->db;
        const QString cls = T::schema().name();
        QTimer::singleShot(0, context, onChange);
        return QObject::connect(db.get(), &Database::committed, context, [cls, onChange](const QSet<QString>& classes) {
            if (classes.contains(cls))
                onChange();
        });
    }

private:
    friend class Database;
    struct State {
        std::shared_ptr<Database> db;
        QString predicate;
        Values args;
        std::vector<T> rows;
        quint64 generation = ~quint64(0);
    };
    void refresh() const
    {
        if (!m_s || !m_s->db)
            return;
        const QString cls = T::schema().name();
        const quint64 g = m_s->db->generation(cls);
        if (g == m_s->generation)
            return;
        const auto changed
            = m_s->generation == ~quint64(0) ? std::nullopt : m_s->db->changedRowsSince(cls, m_s->generation);
        // A few rows changed: read the result's order, keep every record that did not change
        // and decode only those that did (or that came back after a rollback).
        if (changed && changed->size() * 8 <= m_s->rows.size())
            m_s->rows = reread(*changed);
        else
            m_s->rows = m_s->db->template list<T>(m_s->predicate, m_s->args);
        m_s->generation = g;
    }
    std::vector<T> reread(const std::vector<qint64>& changed) const
    {
        const std::unordered_set<qint64> stale(changed.begin(), changed.end());
        std::unordered_map<qint64, size_t> kept;
        kept.reserve(m_s->rows.size());
        for (size_t i = 0; i < m_s->rows.size(); ++i)
            if (!stale.count(m_s->rows[i].rowId()))
                kept.emplace(m_s->rows[i].rowId(), i);
        std::vector<T> out;
        const std::vector<RowStamp> rows = order();
        out.reserve(rows.size());
        for (const RowStamp& row : rows) {
            if (const auto it = kept.find(row.rowId); it != kept.end()) {
                out.push_back(std::move(m_s->rows[it->second]));
            } else if (auto record = load(row.rowId)) {
                out.push_back(std::move(*record));
            }
        }
        return out;
    }
    std::shared_ptr<State> m_s;
};

// Query over a parent's list of parts, in memory, with the same predicate language:
//   auto rules = objectdb::filter(detail.prices(), "referenceType = 'ITEM' AND referenceId = $0 SORT(minimalQuantity
//   DESC)", {itemId});
template <class T> std::vector<T> filter(const QList<T>& list, const QString& predicate, const Values& args = {})
{
    const auto& schema = T::schema();
    auto p = detail::compileMemory(schema, predicate);
    auto idx = detail::runMemory(
        *p, size_t(list.size()),
        [&](size_t i, std::span<const int> path) { return schema.valueAt(list.at(qsizetype(i)), path); }, args);
    std::vector<T> out;
    out.reserve(idx.size());
    for (size_t i : idx)
        out.push_back(list.at(qsizetype(i)));
    return out;
}

// ---- template implementations ---------------------------------------------------------------

template <class F> auto Database::write(F&& body) -> decltype(body())
{
    if (m_inWrite)
        throw Error("a write transaction is already open");
    begin();
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            commit();
        } else {
            auto result = body();
            commit();
            return result;
        }
    } catch (...) {
        rollback();
        throw;
    }
}

template <class T> detail::Row Database::toRow(const T& r) const
{
    const auto& s = T::schema();
    detail::Row row;
    row.reserve(s.properties().size());
    for (size_t i = 0; i < s.properties().size(); ++i) {
        const auto& p = s.properties()[i];
        if (p.isList() || p.type == Type::Link) {
            // Written as text straight from the record: a large download stores thousands of
            // rows, and a JSON tree per row was most of the cost of storing one.
            detail::Cell& cell = row.emplace_back();
            cell.kind = detail::Cell::Text;
            s.ops(i).writeStored(r, cell.s);
        } else
            row.push_back(toCell(s.ops(i).get(r), p.type));
    }
    return row;
}

template <class T> void Database::setProperty(T& r, size_t index, const detail::Field& field) const
{
    const auto& s = T::schema();
    const auto& p = s.properties()[index];
    if (!p.isList() && p.type != Type::Link) {
        s.ops(index).setField(r, field);
        return;
    }
    // Parts and lists are read from their stored text straight into the record; a text in a
    // form that reader does not take goes through the JSON library, which reads or refuses it.
    if (field.kind == detail::Field::Text && !field.s.empty()) {
        detail::StoredReader in(field.s.data(), field.s.size());
        if (s.ops(index).readStored(r, in) && in.atEnd())
            return;
    }
    s.ops(index).fromJson(r, fieldJson(field), JsonMode::Storage);
}

template <class T> T Database::fromRow(qint64 rowId, const detail::Fields& row) const
{
    T r = T::schema().make();
    Schema<T>::rowIdOf(r) = rowId;
    for (size_t i = 0; i < row.size(); ++i)
        setProperty(r, i, row[i]);
    return r;
}

template <class T> void Database::add(const T& record, Update update)
{
    const auto& s = T::schema();
    requireWrite("add");
    const ClassInfo& cls = rootInfo(s.name());
    qint64 rowId = 0;
    upsertRow(cls, toRow(record), rowId, update);
    touched(cls.name(), rowId > 0 ? rowId : -1);
}

template <class T> bool Database::remove(const T& record)
{
    const auto& s = T::schema();
    requireWrite("remove");
    const ClassInfo& cls = rootInfo(s.name());
    int n = 0;
    if (cls.primaryKey())
        n = deleteWhere(cls, QString(),
                        {toCell(s.ops(size_t(cls.primaryKeyIndex())).get(record), cls.primaryKey()->type)});
    else if (record.rowId() > 0) {
        detail::Cell c;
        c.kind = detail::Cell::Int;
        c.i = record.rowId();
        n = deleteWhere(cls, QStringLiteral("rowid = ?"), {c});
    }
    if (n)
        touched(cls.name());
    return n > 0;
}

template <class T> bool Database::removeByKey(const Value& key)
{
    requireWrite("remove");
    const ClassInfo& cls = rootInfo(T::schema().name());
    if (!cls.primaryKey())
        throw Error(("class " + cls.name() + " has no primary key").toStdString());
    const int n = deleteWhere(cls, QString(), {keyCell(cls, key)});
    if (n)
        touched(cls.name());
    return n > 0;
}

template <class T> int Database::removeAll()
{
    requireWrite("removeAll");
    if (T::schema().kind() == Kind::Part)
        return 0;
    return removeWhere<T>(QStringLiteral("TRUEPREDICATE"));
}

template <class T> int Database::removeWhere(const QString& predicate, const Values& args)
{
    requireWrite("remove");
    const ClassInfo& cls = rootInfo(T::schema().name());
    const int n = deleteRows(cls, predicate, args);
    if (n)
        touched(cls.name());
    return n;
}

template <class T> std::optional<T> Database::find(const Value& key)
{
    const ClassInfo& cls = rootInfo(T::schema().name());
    std::optional<T> out;
    findRow(cls, key, [&](qint64 rowId, const detail::Fields& row) { out.emplace(fromRow<T>(rowId, row)); });
    return out;
}

template <class T> std::vector<T> Database::list(const QString& predicate, const Values& args)
{
    const ClassInfo& cls = rootInfo(T::schema().name());
    std::vector<T> out;
    selectRows(cls, predicate, args,
               [&](qint64 rowId, const detail::Fields& row) { out.push_back(fromRow<T>(rowId, row)); });
    return out;
}

template <class T> qint64 Database::count(const QString& predicate, const Values& args)
{
    return countRows(rootInfo(T::schema().name()), predicate, args);
}

template <class T> Results<T> Database::query(const QString& predicate, const Values& args)
{
    const ClassInfo& cls = rootInfo(T::schema().name());
    compiled(cls, predicate); // fail early on a bad predicate
    Results<T> r;
    r.m_s = std::make_shared<typename Results<T>::State>();
    r.m_s->db = shared_from_this();
    r.m_s->predicate = predicate;
    r.m_s->args = args;
    return r;
}

} // namespace objectdb
