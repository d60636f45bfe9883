#pragma once
// Paints one row of a kit list (Row) or one tile of a kit grid (Tile) from its roles
// (ListRole: title, subtitle, trailing text, image or placeholder, disabled) in the theme's
// colours, read at every paint so light and dark switch at once. Texts are painted as plain
// text. Every row has the same size, so a view of many rows never measures them one by one.
//
//   Row:  [image] Title ..................... Trailing      Tile:  +-----------+
//                 Subtitle                                         |   image   |
//                                                                  +-----------+
//                                                                  | Title     |
//                                                                  | Subtitle  |
//                                                                  | Trailing  |
//                                                                  +-----------+

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

class TileDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum class Shape { Row, Tile };

    explicit TileDelegate(Shape shape, QObject* parent = nullptr);

    Shape shape() const { return m_shape; }

    // Row: the height of every row (default 64).
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int px) { m_rowHeight = px; }

    // Tile: the image area's height per unit of width (default 0.75; 0 for tiles without images)
    // and the gap around each tile.
    qreal imageAspect() const { return m_imageAspect; }
    void setImageAspect(qreal heightPerWidth) { m_imageAspect = heightPerWidth; }
    static constexpr int kTileGap = 12;
    // The height of a grid cell (tile and gap) of the given width.
    int tileHeight(int cellWidth) const;
    // The grid cell every tile fills (the grid view sets it as it reflows).
    QSize tileCell() const { return m_tileCell; }
    void setTileCell(QSize cell) { m_tileCell = cell; }

    // Row: with column weights set, a row that has the Columns role is drawn as a table row, each
    // cell in its share of the width (a wide screen's table without a second list kit).
    const QList<int>& columns() const { return m_columns; }
    void setColumns(QList<int> weights) { m_columns = std::move(weights); }
    // The cells of a row drawn in `row` with these weights; a header over the list uses the same.
    static QList<QRect> columnRects(const QRect& row, const QList<int>& weights);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintTile(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintColumns(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    Shape m_shape;
    int m_rowHeight = 64;
    qreal m_imageAspect = 0.75;
    QSize m_tileCell;
    QList<int> m_columns;
};
