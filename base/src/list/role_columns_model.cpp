/*
 * Shows a list model as a table in which each column reads one role of the list's item in the same
 * row. It keeps no rows of its own: rowCount and data ask the list every time. The constructor
 * connects each structural signal of the list to the matching begin/end call, so a view of the
 * table sees the same inserts, removals, moves, changes and resets. Those begin/end pairs must
 * arrive in the list's order for Qt's bookkeeping to hold.
 */
#include "base/src/list/role_columns_model.h"

RoleColumnsModel::RoleColumnsModel(QAbstractItemModel* rows, QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows), m_columns(std::move(columns))
{
    // With no list, no connections are made, and rowCount below returns 0.
    if (!rows)
        return;
    // The list's parent index is dropped, because the table is flat; the row range is passed on
    // unchanged.
    connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    // A move keeps the list's numbers: moving list rows 5..6 before row 2 moves table rows 5..6
    // before row 2.
    connect(rows, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex&, int first, int last, const QModelIndex&, int to) {
                beginMoveRows({}, first, last, {}, to);
            });
    connect(rows, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    // A changed range of list rows becomes the same rows across every column, whichever roles
    // changed; with no columns there is no cell to name, so nothing is emitted.
    connect(rows, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        if (!m_columns.isEmpty())
            Q_EMIT dataChanged(index(from.row(), 0), index(to.row(), int(m_columns.size()) - 1));
    });
    // A reorder told as one layout change: the table's rows are the list's rows again.
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    // Layout changes are passed on as resets, so views of the table rebuild rather than keep
    // indexes across the reorder.
    connect(rows, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { endResetModel(); });
}

int RoleColumnsModel::rowCount(const QModelIndex& parent) const
{
    // Child indexes have no rows. A list deleted since construction leaves the QPointer null,
    // which also gives 0.
    return parent.isValid() || !m_rows ? 0 : m_rows->rowCount();
}

int RoleColumnsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RoleColumnsModel::data(const QModelIndex& index, int role) const
{
    if (!m_rows || !index.isValid() || index.column() >= m_columns.size())
        return {};
    // Alignment is answered for every cell of a column; a column with no alignment returns an
    // invalid value, so the view's default applies.
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment align = m_columns[index.column()].alignment;
        return align ? QVariant(int(align)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // The cell's value is the column's role on the list's column-0 item of the same row; a tooltip
    // shows the same value.
    return m_rows->index(index.row(), 0).data(m_columns[index.column()].role);
}

QVariant RoleColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal sections within the columns are answered here; other sections and roles go
    // to the base class.
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].header;
        if (role == Qt::TextAlignmentRole && m_columns[section].alignment)
            return int(m_columns[section].alignment);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
