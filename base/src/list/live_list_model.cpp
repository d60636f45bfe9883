#include "base/src/list/live_list_model.h"

#include <QTimer>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

using objectdb::RowStamp;

namespace {

// Which entries of seq form one longest increasing run (kept in place by a reorder; every other
// entry moves).
std::vector<char> longestIncreasing(const std::vector<int>& seq)
{
    const size_t n = seq.size();
    std::vector<int> tailValue, tailAt, before(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const auto at = size_t(std::lower_bound(tailValue.begin(), tailValue.end(), seq[i]) - tailValue.begin());
        if (at > 0)
            before[i] = tailAt[at - 1];
        if (at == tailValue.size()) {
            tailValue.push_back(seq[i]);
            tailAt.push_back(int(i));
        } else {
            tailValue[at] = seq[i];
            tailAt[at] = int(i);
        }
    }
    std::vector<char> kept(n, 0);
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = before[size_t(i)])
        kept[size_t(i)] = 1;
    return kept;
}

} // namespace

LiveListModel::LiveListModel(QObject* parent) : QAbstractListModel(parent)
{
    m_cache.setMaxCost(256);
}

LiveListModel::~LiveListModel()
{
    QObject::disconnect(m_observer);
}

void LiveListModel::setCacheLimit(int rows)
{
    m_cache.setMaxCost(qMax(1, rows));
}

objectdb::RowStamp LiveListModel::stampAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : RowStamp{};
}

int LiveListModel::rowOfKey(quint64 key) const
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [key](const RowStamp& s) { return s.key == key; });
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

int LiveListModel::snapshotIndex(int row) const
{
    if (!m_source || !m_source->isSnapshot() || row < 0 || row >= int(m_rows.size()))
        return -1;
    return int(m_rows[size_t(row)].rowId);
}

void LiveListModel::invalidate()
{
    m_cache.clear();
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void LiveListModel::invalidateKey(quint64 key)
{
    m_cache.remove(key);
    const int row = rowOfKey(key);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

int LiveListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const LiveListModel::Roles* LiveListModel::rolesAt(int row) const
{
    if (!m_source || row < 0 || row >= int(m_rows.size()))
        return nullptr;
    const RowStamp& stamp = m_rows[size_t(row)];
    if (const Roles* cached = m_cache.object(stamp.key))
        return cached;
    ++m_decodes;
    std::optional<Roles> roles;
    try {
        roles = m_source->decode(stamp.rowId);
    } catch (const std::exception& e) {
        // Asked while painting: an empty row rather than an exception through the event loop.
        qWarning("LiveListModel: cannot read row %d: %s", row, e.what());
        return nullptr;
    }
    if (!roles)
        return nullptr; // gone since the last refresh: the next one removes the row
    m_cache.insert(stamp.key, new Roles(std::move(*roles)));
    return m_cache.object(stamp.key);
}

QVariant LiveListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Roles* roles = rolesAt(index.row());
    return roles ? roles->value(role) : QVariant();
}

QMap<int, QVariant> LiveListModel::itemData(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Roles* roles = rolesAt(index.row());
    return roles ? *roles : Roles();
}

Qt::ItemFlags LiveListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (index.isValid()) {
        const Roles* roles = rolesAt(index.row());
        if (roles && roles->value(ListRole::Disabled).toBool())
            f &= ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    return f;
}

void LiveListModel::setSource(std::unique_ptr<Source> source)
{
    // Read first: a query that fails (a bad argument) leaves the model as it was.
    const QStringList paths = source && !source->isSnapshot() ? m_searchPaths : QStringList();
    std::vector<RowStamp> rows;
    std::vector<QString> texts;
    quint64 version = 0;
    if (source) {
        version = source->version();
        rows = source->stamps(paths, &texts);
    }
    beginResetModel();
    QObject::disconnect(m_observer);
    m_source = std::move(source);
    m_sourcePaths = paths;
    m_cache.clear();
    m_texts.clear();
    keepTexts(rows, texts);
    m_all = std::move(rows);
    m_rows = searched();
    m_version = version;
    endResetModel();
    if (m_source) {
        m_observer = m_source->observe(this, [this] { refreshFromLoop(); });
    }
}

void LiveListModel::keepTexts(const std::vector<RowStamp>& rows, const std::vector<QString>& texts)
{
    const size_t n = size_t(m_sourcePaths.size());
    if (n == 0 || texts.size() != rows.size() * n)
        return;
    m_texts.reserve(m_texts.size() + rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        m_texts[rows[i].rowId].assign(texts.begin() + qsizetype(i * n), texts.begin() + qsizetype((i + 1) * n));
}

std::vector<RowStamp> LiveListModel::searched() const
{
    if (m_search.isEmpty() || m_sourcePaths.isEmpty())
        return m_all;
    std::vector<RowStamp> out;
    for (const RowStamp& row : m_all) {
        const auto it = m_texts.find(row.rowId);
        if (it == m_texts.end())
            continue;
        // A null text (the property is absent) holds nothing, as in the query.
        if (std::any_of(it->second.begin(), it->second.end(),
                        [this](const QString& text) { return !text.isNull() && text.contains(m_search); }))
            out.push_back(row);
    }
    return out;
}

void LiveListModel::setSearch(const QString& text)
{
    const QString folded = objectdb::Database::foldCase(text);
    if (folded == m_search)
        return;
    m_search = folded;
    if (m_sourcePaths.isEmpty())
        return;
    // The decoded rows stay valid: the rows are the same records, fewer or more of them.
    beginResetModel();
    m_rows = searched();
    endResetModel();
}

void LiveListModel::refreshFromLoop()
{
    // Nothing may throw through the event loop: a failing read (a disk error) keeps the rows
    // shown until the next commit.
    try {
        refresh();
    } catch (const std::exception& e) {
        qWarning("LiveListModel: cannot refresh: %s", e.what());
    }
}

void LiveListModel::redecode()
{
    m_cache.clear();
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void LiveListModel::refresh()
{
    if (!m_source)
        return;
    if (m_source->writing()) {
        // A notice delivered inside someone's write (events run in its body) would read rows that
        // may still roll back: look again once the write is over.
        if (!m_retryQueued) {
            m_retryQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_retryQueued = false;
                refreshFromLoop();
            });
        }
        return;
    }
    const quint64 version = m_source->version();
    if (version == m_version)
        return;
    std::vector<RowStamp> all = readAgain(m_version);
    m_version = version;
    m_all = std::move(all);
    apply(searched());
}

std::vector<RowStamp> LiveListModel::readAgain(quint64 since)
{
    std::vector<QString> texts;
    const auto changed = m_source->changedSince(since);
    if (!changed || changed->size() * 8 > m_all.size()) {
        std::vector<RowStamp> all = m_source->stamps(m_sourcePaths, &texts);
        m_texts.clear();
        keepTexts(all, texts);
        return all;
    }
    // Only the changed rows' content is read again; every other row keeps the digest it had.
    // Most rows keep their place, so the old row at the same place is looked at first.
    const std::unordered_set<qint64> stale(changed->begin(), changed->end());
    std::unordered_map<qint64, quint64> content; // made only when rows moved
    const auto known = [&](size_t at, qint64 rowId) -> std::optional<quint64> {
        if (stale.count(rowId))
            return std::nullopt;
        if (at < m_all.size() && m_all[at].rowId == rowId)
            return m_all[at].content;
        if (content.empty()) {
            content.reserve(m_all.size());
            for (const RowStamp& row : m_all)
                content.emplace(row.rowId, row.content);
        }
        const auto it = content.find(rowId);
        return it == content.end() ? std::nullopt : std::optional(it->second);
    };
    std::vector<RowStamp> order = m_source->order();
    std::vector<qint64> unread;
    std::vector<char> fresh(order.size(), 0);
    for (size_t at = 0; at < order.size(); ++at) {
        if (const auto digest = known(at, order[at].rowId)) {
            order[at].content = *digest;
        } else {
            unread.push_back(order[at].rowId);
            fresh[at] = 1;
        }
    }
    if (unread.empty())
        return order;
    const std::vector<RowStamp> read = m_source->stampsOf(unread, m_sourcePaths, &texts);
    keepTexts(read, texts);
    std::unordered_map<qint64, RowStamp> freshById;
    for (const RowStamp& row : read)
        freshById.emplace(row.rowId, row);
    std::vector<RowStamp> out;
    out.reserve(order.size());
    for (size_t at = 0; at < order.size(); ++at) {
        if (fresh[at]) {
            const auto it = freshById.find(order[at].rowId);
            if (it == freshById.end())
                continue; // gone between the two reads
            out.push_back(it->second);
        } else {
            out.push_back(order[at]);
        }
    }
    // Texts of rows that left the result are dropped now and then, not on every commit.
    if (m_texts.size() > 2 * out.size() + 64) {
        std::unordered_map<qint64, std::vector<QString>> kept;
        for (const RowStamp& row : out)
            if (auto it = m_texts.find(row.rowId); it != m_texts.end())
                kept.emplace(row.rowId, std::move(it->second));
        m_texts = std::move(kept);
    }
    return out;
}

void LiveListModel::apply(std::vector<RowStamp> next)
{
    const int n = int(next.size());
    // The usual commit edits rows in place: the same identities in the same order, only step 4
    // below has work, and the identity map is not needed.
    const bool sameRows = next.size() == m_rows.size()
        && std::equal(next.begin(), next.end(), m_rows.begin(),
                      [](const RowStamp& a, const RowStamp& b) { return a.key == b.key; });
    if (!sameRows)
        arrange(next);
    Q_ASSERT(int(m_rows.size()) == n);

    // 4. Rows whose stored content changed, in runs.
    int first = -1;
    for (int i = 0; i <= n; ++i) {
        const bool changed = i < n && m_rows[size_t(i)].content != next[size_t(i)].content;
        if (i < n)
            m_rows[size_t(i)] = next[size_t(i)]; // also a new row id under the same identity
        if (changed) {
            m_cache.remove(next[size_t(i)].key);
            if (first < 0)
                first = i;
        } else if (first >= 0) {
            Q_EMIT dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
}

void LiveListModel::arrange(std::vector<RowStamp>& next)
{
    const int n = int(next.size());
    std::unordered_map<quint64, int> nextRow;
    nextRow.reserve(next.size());
    for (int i = 0; i < n; ++i) {
        if (!nextRow.emplace(next[size_t(i)].key, i).second) {
            // Two records share an identity digest (a 2^-64 chance): no diff can tell them apart.
            beginResetModel();
            m_rows = next;
            m_cache.clear();
            endResetModel();
            return;
        }
    }

    // 1. Rows that left the result, last run first so the earlier rows keep their numbers.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (nextRow.count(m_rows[size_t(i)].key))
            continue;
        int first = i;
        while (first > 0 && !nextRow.count(m_rows[size_t(first - 1)].key))
            --first;
        beginRemoveRows({}, first, i);
        for (int r = first; r <= i; ++r)
            m_cache.remove(m_rows[size_t(r)].key);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + i + 1);
        endRemoveRows();
        i = first;
    }

    // 2. The rows that stay, into their new order.
    std::vector<int> rank(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        rank[i] = nextRow.at(m_rows[i].key);
    reorder(rank);

    // 3. Rows that joined, in runs from the top: every row above a run already has its place.
    for (int i = 0; i < n;) {
        const auto staying
            = [&](int at) { return size_t(i) < m_rows.size() && m_rows[size_t(i)].key == next[size_t(at)].key; };
        if (staying(i)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < n && !staying(last + 1))
            ++last;
        beginInsertRows({}, i, last);
        m_rows.insert(m_rows.begin() + i, next.begin() + i, next.begin() + last + 1);
        endInsertRows();
        i = last + 1;
    }
}

void LiveListModel::reorder(const std::vector<int>& rank)
{
    const int n = int(rank.size());
    const std::vector<char> kept = longestIncreasing(rank);
    const int moves = n - int(std::count(kept.begin(), kept.end(), 1));
    if (moves == 0)
        return;

    // The rows in their new order, as indices into the current order.
    std::vector<int> order(size_t(n), 0);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return rank[size_t(a)] < rank[size_t(b)]; });

    if (moves > kMaxMoves) {
        // A re-sort of much of the list: one layout change, persistent indexes carried over.
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        std::vector<int> newRow(size_t(n), 0);
        for (int r = 0; r < n; ++r)
            newRow[size_t(order[size_t(r)])] = r;
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to << index(newRow[size_t(i.row())], i.column());
        changePersistentIndexList(from, to);
        std::vector<RowStamp> sorted;
        sorted.reserve(size_t(n));
        for (int r : order)
            sorted.push_back(m_rows[size_t(r)]);
        m_rows = std::move(sorted);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }

    // A few rows moved: each row outside the longest run that keeps its order goes right after
    // the row that precedes it in the new order (already in place by then).
    std::vector<quint64> target;
    target.reserve(size_t(n));
    for (int r : order)
        target.push_back(m_rows[size_t(r)].key);
    std::vector<char> keptByTarget(size_t(n), 0);
    for (int r = 0; r < n; ++r)
        keptByTarget[size_t(r)] = kept[size_t(order[size_t(r)])];
    const auto rowOf = [this](quint64 key) { return rowOfKey(key); };
    for (int t = 0; t < n; ++t) {
        if (keptByTarget[size_t(t)])
            continue;
        const int from = rowOf(target[size_t(t)]);
        const int to = t == 0 ? 0 : rowOf(target[size_t(t - 1)]) + 1;
        if (to == from || to == from + 1)
            continue;
        beginMoveRows({}, from, from, {}, to);
        if (from < to)
            std::rotate(m_rows.begin() + from, m_rows.begin() + from + 1, m_rows.begin() + to);
        else
            std::rotate(m_rows.begin() + to, m_rows.begin() + from, m_rows.begin() + from + 1);
        endMoveRows();
    }
}
