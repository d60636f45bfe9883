#pragma once
// A promotion as a tile of the narrow list: its description, period and channels on the left;
// on the right "valid on the day" over the seven day initials (bold on the days it runs, faint
// on the others) and, for members only, a caption saying so.

#include "base/src/list/tile_delegate.h"

class PromotionTileDelegate : public TileDelegate {
    Q_OBJECT
public:
    // Row roles this tile reads besides the kit's: which days it runs (a QList<bool> of seven,
    // Sunday first) and whether it is for members only.
    static constexpr int kDaysRole = Qt::UserRole + 200;
    static constexpr int kMemberOnlyRole = Qt::UserRole + 201;

    explicit PromotionTileDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
