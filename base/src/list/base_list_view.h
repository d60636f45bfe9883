#pragma once
// The kit's list: a QListView over a model (usually a LiveListModel) whose rows TileDelegate
// paints, all of one height, so a list of 20,000 rows lays out and scrolls without measuring or
// decoding more than the rows on screen. A tap or Enter on an enabled row emits rowActivated;
// with no rows the empty-state text shows in its place.
//
//   auto* list = new BaseListView(this);
//   list->setObjectName("customerList");
//   list->setEmptyText(tr("no_customers"));
//   list->setModel(model);
//   connect(list, &BaseListView::rowActivated, this, [model](int row) { open(model->record<Customer>(row)); });

#include "base/src/list/tile_delegate.h"

#include <QListView>

class QLabel;

class BaseListView : public QListView {
    Q_OBJECT

public:
    explicit BaseListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    TileDelegate* tileDelegate() const { return m_delegate; }

    // The text shown while there are no rows (nothing when empty).
    QString emptyText() const;
    void setEmptyText(const QString& text);
    // The label that shows it (objectName "emptyState").
    QLabel* emptyLabel() const { return m_empty; }

    // The height of every row (default 64).
    void setRowHeight(int px);

    // Typing over a list searches nothing: a search would decode every row (screens filter
    // through their query instead).
    void keyboardSearch(const QString&) override {}

Q_SIGNALS:
    // A tap (click) or Enter on an enabled row.
    void rowActivated(int row);
    // A tap on a row's enabled action button (ListRole::Action above 0): a tile's add button, a
    // row's trailing button. It is not also a rowActivated.
    void actionActivated(int row);

protected:
    BaseListView(TileDelegate::Shape shape, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateEmptyState();
    void activate(const QModelIndex& index);

    TileDelegate* m_delegate;
    QLabel* m_empty;
    QList<QMetaObject::Connection> m_modelConnections;
};
