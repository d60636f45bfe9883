#pragma once
// An order's lines as one model/view list: every line painted from its OrderDetailExtension
// line view (quantity and name, unit price, amount, modifier groups, note, staff, serial
// numbers, promotions, marks), separated by dotted lines. A redraw after a change re-reads the
// lines' texts and paints only what is on screen, so an order of hundreds of lines redraws in a
// fraction of a frame. The view does not scroll by itself: it is as tall as its rows, for
// screens that lay the lines out inside one scroll area with the rest of the order.

#include "quorvel/order/order_line_display.h"
#include "quorvel/realm/schemas_order.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

class OrderLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LineRole = Qt::UserRole + 1, TappableRole, TextRowsRole };
    struct Row {
        OrderDetailExtension::LineView view;
        QStringList detailRows; // the rows under the title, ready to paint
        bool tappable = false;
        bool faded = false;
    };

    explicit OrderLinesModel(QObject* parent = nullptr);
    // Takes the order's lines anew; `tappable` says which ones answer a tap.
    void setLines(const QList<OrderDetail>& lines, const std::function<bool(const OrderDetail&)>& tappable = {});
    const Row& row(int index) const { return m_rows.at(index); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Row> m_rows;
};

class OrderLinesView : public QListView {
    Q_OBJECT
public:
    explicit OrderLinesView(QWidget* parent = nullptr);
    OrderLinesModel* linesModel() const { return m_model; }
    void setLines(const QList<OrderDetail>& lines, const std::function<bool(const OrderDetail&)>& tappable = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The height of a row with that many detail rows.
    static int rowHeight(int detailRows);

Q_SIGNALS:
    // A tap on a line that answers taps, by its index in the lines given.
    void lineActivated(int index);

private:
    OrderLinesModel* m_model;
    int m_height = 0;
};
