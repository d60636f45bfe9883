#pragma once
// An order as a painted row of the order list. Wide, a table row: number with the pending mark,
// channel badge, amount, date, status on a rounded tag, customer, facility. Narrow: the number
// and total, then the date, the customer and the facility each after its icon; on the right the
// status in its colour with the pending mark, and the small channel badge under them.
//
//   Wide:   TRX-001 (!)  [INSTORE]  25.000  1 Jan '25 10:00  (OPEN)  Budi  Meja 3
//   Narrow: TRX-001 • 25.000                     OPEN (!)
//           [cal] 1 Jan '25 10:00              [INSTORE]
//           [people] Budi  [table] Meja 3

#include "base/src/list/tile_delegate.h"

#include <QColor>

class OrderRowDelegate : public TileDelegate {
    Q_OBJECT
public:
    // The roles a row carries for this delegate, besides the kit's Title and Key.
    enum Role : int {
        NumberRole = Qt::UserRole + 300, // QString
        TotalRole,                       // QString
        DateRole,                        // QString
        ChannelRole,                     // QString: the channel's name, "INSTORE" when the order has none
        StatusRole,                      // QString, as stored
        PendingRole,                     // bool: an upload of the order still waits
        CustomerRole,                    // QString, or invalid when the order has no customer
        FacilityRole,                    // QString, or invalid when the order has no facility
    };

    OrderRowDelegate(bool wide, QObject* parent = nullptr);

    // The weights of the wide table's columns, shared with the captions over it.
    static const QList<int>& columnWeights();
    // The colour of a status: orange for an open order, red for a cancelled one, blue otherwise.
    static QColor statusColor(const QString& status);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintWide(QPainter* p, const QRect& r, const QModelIndex& index, bool selected) const;
    void paintNarrow(QPainter* p, const QRect& r, const QModelIndex& index, bool selected) const;

    bool m_wide;
};
