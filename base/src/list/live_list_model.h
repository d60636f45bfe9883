#pragma once
// A list model over a live result of the object database: what every long list and grid of
// the application shows (catalogue, orders, customers, stock lines).
//
//   auto* model = LiveListModel::over(db->query<Item>("active == true SORT(name ASC)"),
//       [](const Item& item) {
//           return LiveListModel::Roles{{ListRole::Title, item.name()}, {ListRole::Trailing, price(item)},
//                                       {ListRole::Key, item.id()}};
//       }, this);
//   grid->setModel(model);
//
// Only the rows' stamps (identity and content digest, objectdb::RowStamp) are read for the
// whole result; a row is decoded, and turned into roles, when a view first asks for it, and a
// bounded cache keeps the decoded rows a view shows. After each commit that touches the class
// the model reads the result's order and the stamps of just the rows the commit changed, and
// tells the views what happened to which rows (removed, moved, inserted, changed), so
// selections, current rows and scroll positions stay. Only replacing the query (setResults) or
// the search (setSearch) resets the model.
//
// A list searched on every keystroke names the text properties its search looks in
// (setSearchPaths before setResults): the model keeps their folded texts beside the stamps and
// filters them in memory, as "path CONTAINS[c] text" joined by OR would, without a query.

#include "base/src/list/list_roles.h"

#include "platform/objectdb/database.h"

#include <QAbstractListModel>
#include <QCache>
#include <QMap>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class LiveListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Roles = QMap<int, QVariant>;
    template <class T> using RowToRoles = std::function<Roles(const T&)>;

    explicit LiveListModel(QObject* parent = nullptr);
    ~LiveListModel() override;

    // A model over results whose rows' roles rowToRoles gives, owned by parent.
    template <class T, class F> static LiveListModel* over(objectdb::Results<T> results, F rowToRoles, QObject* parent)
    {
        auto* model = new LiveListModel(parent);
        model->setResults<T>(std::move(results), RowToRoles<T>(std::move(rowToRoles)));
        return model;
    }

    // Replaces the query (a new filter, another sort): the one change that resets the model.
    template <class T> void setResults(objectdb::Results<T> results, RowToRoles<T> rowToRoles)
    {
        setSource(std::make_unique<TypedSource<T>>(std::move(results), std::move(rowToRoles)));
    }
    // No query, no rows (a reset).
    void clear() { setSource(nullptr); }

    // The text properties ("number", "customer.name") the search looks in; takes effect with the
    // next setResults. Empty (the default): setSearch is not used.
    void setSearchPaths(QStringList paths) { m_searchPaths = std::move(paths); }
    // Shows only the rows one of whose search texts holds text, ignoring case; empty shows all.
    void setSearch(const QString& text);
    QString search() const { return m_search; }

    // Rows from an unchanging list in memory instead of a live query: the records at the
    // positions `shown`, in that order, each turned into roles when a view first asks for it.
    // For a screen that reads a frozen snapshot once and filters it on every keystroke: a new
    // filter is a new call (a reset), and nothing is observed. keyOf gives a record's identity.
    template <class T>
    void setSnapshot(std::shared_ptr<const std::vector<T>> records, std::vector<int> shown, RowToRoles<T> rowToRoles,
                     std::function<quint64(const T&)> keyOf)
    {
        setSource(std::make_unique<SnapshotSource<T>>(std::move(records), std::move(shown), std::move(rowToRoles),
                                                      std::move(keyOf)));
    }
    // The position in the snapshot of the record shown at row; -1 when out of range or the rows
    // are not a snapshot.
    int snapshotIndex(int row) const;

    // Forgets the decoded roles of every row, or of the row with this identity, and tells the
    // views: for what the rows' roles show beyond their record (an open order's quantities, an
    // image decoded since).
    void invalidate();
    void invalidateKey(quint64 key);

    // The record shown at row, decoded now (not from the cache): for the caller that acts on an
    // activated row. Nothing when row is out of range, the record is gone or T is not the
    // model's class.
    template <class T> std::optional<T> record(int row) const
    {
        const auto* source = dynamic_cast<const TypedSource<T>*>(m_source.get());
        if (!source || row < 0 || row >= int(m_rows.size()))
            return std::nullopt;
        ++m_decodes;
        return source->results.load(m_rows[size_t(row)].rowId);
    }
    // The stamp of the record shown at row (all zero when out of range), and the row that shows
    // the record with this identity (RowStamp::key), -1 when none does.
    objectdb::RowStamp stampAt(int row) const;
    int rowOfKey(quint64 key) const;

    // How many decoded rows are kept (default 256; at least a screenful of the largest grid).
    int cacheLimit() const { return int(m_cache.maxCost()); }
    void setCacheLimit(int rows);
    // How many rows were decoded since the model was made (tests and benchmarks check that a
    // view only decodes what it shows).
    quint64 decodeCount() const { return m_decodes; }
    // Reorders of more rows than this at once are told as one layout change (persistent
    // indexes follow) instead of one move per row.
    static constexpr int kMaxMoves = 64;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Forgets the decoded rows and tells the views that every row changed: for roles that read
    // something besides the record (a mark kept elsewhere). Rows, selection and scroll stay.
    void redecode();

public Q_SLOTS:
    // Reads the stamps again and tells the views what changed. Runs on the event loop after each
    // commit that touched the class; a caller may run it at once to see its own write.
    void refresh();

private:
    // The typed side, behind one small interface.
    struct Source {
        virtual ~Source() = default;
        virtual quint64 version() const = 0;
        virtual bool writing() const = 0;
        // Every row's stamp; with paths, each row's folded texts at them appended to *texts.
        virtual std::vector<objectdb::RowStamp> stamps(const QStringList& paths, std::vector<QString>* texts) const = 0;
        // The rows added or replaced since version (nothing when not known), the order without
        // content digests, and the stamps (and texts) of some rows.
        virtual std::optional<std::vector<qint64>> changedSince(quint64) const { return std::nullopt; }
        virtual std::vector<objectdb::RowStamp> order() const { return {}; }
        virtual std::vector<objectdb::RowStamp> stampsOf(const std::vector<qint64>&, const QStringList&,
                                                         std::vector<QString>*) const
        {
            return {};
        }
        virtual std::optional<Roles> decode(qint64 rowId) const = 0;
        virtual QMetaObject::Connection observe(QObject* context, std::function<void()> onChange) const = 0;
        virtual bool isSnapshot() const { return false; }
    };
    template <class T> struct TypedSource final : Source {
        TypedSource(objectdb::Results<T> r, RowToRoles<T> f) : results(std::move(r)), toRoles(std::move(f)) {}
        quint64 version() const override { return results.database()->generation(T::schema().name()); }
        bool writing() const override { return results.database()->isInWriteTransaction(); }
        std::vector<objectdb::RowStamp> stamps(const QStringList& paths, std::vector<QString>* texts) const override
        {
            return paths.isEmpty() ? results.stamps() : results.stampsWithTexts(paths, texts);
        }
        std::optional<std::vector<qint64>> changedSince(quint64 version) const override
        {
            return results.database()->changedRowsSince(T::schema().name(), version);
        }
        std::vector<objectdb::RowStamp> order() const override { return results.order(); }
        std::vector<objectdb::RowStamp> stampsOf(const std::vector<qint64>& rowIds, const QStringList& paths,
                                                 std::vector<QString>* texts) const override
        {
            return results.stampsOf(rowIds, paths, texts);
        }
        std::optional<Roles> decode(qint64 rowId) const override
        {
            auto record = results.load(rowId);
            if (!record)
                return std::nullopt;
            return toRoles(*record);
        }
        QMetaObject::Connection observe(QObject* context, std::function<void()> onChange) const override
        {
            return results.observe(context, std::move(onChange));
        }
        objectdb::Results<T> results;
        RowToRoles<T> toRoles;
    };

    template <class T> struct SnapshotSource final : Source {
        SnapshotSource(std::shared_ptr<const std::vector<T>> r, std::vector<int> s, RowToRoles<T> f,
                       std::function<quint64(const T&)> k)
            : records(std::move(r)), shown(std::move(s)), toRoles(std::move(f)), keyOf(std::move(k))
        {
        }
        quint64 version() const override { return 0; }
        bool writing() const override { return false; }
        std::vector<objectdb::RowStamp> stamps(const QStringList&, std::vector<QString>*) const override
        {
            std::vector<objectdb::RowStamp> out;
            out.reserve(shown.size());
            for (int at : shown)
                out.push_back({at, keyOf((*records)[size_t(at)]), 0});
            return out;
        }
        std::optional<Roles> decode(qint64 rowId) const override
        {
            if (rowId < 0 || size_t(rowId) >= records->size())
                return std::nullopt;
            return toRoles((*records)[size_t(rowId)]);
        }
        QMetaObject::Connection observe(QObject*, std::function<void()>) const override { return {}; }
        bool isSnapshot() const override { return true; }
        std::shared_ptr<const std::vector<T>> records;
        std::vector<int> shown;
        RowToRoles<T> toRoles;
        std::function<quint64(const T&)> keyOf;
    };

    void setSource(std::unique_ptr<Source> source);
    void refreshFromLoop();
    const Roles* rolesAt(int row) const;
    void apply(std::vector<objectdb::RowStamp> next);
    // Steps 1-3 of apply: removes, moves and inserts rows until their identities are next's.
    void arrange(std::vector<objectdb::RowStamp>& next);
    // The next rows of the whole result after a commit: read whole, or (when the database knows
    // which rows changed) its order plus the stamps of the changed rows only.
    std::vector<objectdb::RowStamp> readAgain(quint64 since);
    void keepTexts(const std::vector<objectdb::RowStamp>& rows, const std::vector<QString>& texts);
    // The rows of m_all the search leaves.
    std::vector<objectdb::RowStamp> searched() const;
    void reorder(const std::vector<int>& rank);

    std::unique_ptr<Source> m_source;
    QMetaObject::Connection m_observer;
    std::vector<objectdb::RowStamp> m_rows;                   // what the views were last told, in row order
    std::vector<objectdb::RowStamp> m_all;                    // the whole result, before the search
    QStringList m_searchPaths, m_sourcePaths;                 // asked for; in effect for the current source
    QString m_search;                                         // folded
    std::unordered_map<qint64, std::vector<QString>> m_texts; // folded search texts by row id
    quint64 m_version = 0;                                    // the class's generation m_rows were read at
    bool m_retryQueued = false;
    mutable QCache<quint64, Roles> m_cache; // decoded rows by identity
    mutable quint64 m_decodes = 0;
};
