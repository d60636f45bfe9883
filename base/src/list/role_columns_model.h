#pragma once
// A table over a kit list model: column i shows the role roles[i] of each row, under the header
// text headers[i]. Rows come and go, move and change as the list model says, so a table over a
// LiveListModel follows its live result without decoding more than the rows it shows.
//
//   auto* table = new QTableView(this);
//   table->setModel(new RoleColumnsModel(model, {{tr("name"), NameRole}, {tr("email"), EmailRole}}, table));

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

class RoleColumnsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString header;
        int role;
        // Where the column's cells and heading sit; none: the view's default.
        Qt::Alignment alignment = {};
    };

    RoleColumnsModel(QAbstractItemModel* rows, QList<Column> columns, QObject* parent = nullptr);

    QAbstractItemModel* rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<QAbstractItemModel> m_rows;
    QList<Column> m_columns;
};
