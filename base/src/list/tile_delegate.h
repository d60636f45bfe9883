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
    // Row: the placeholder as a square of side px with rounded corners of radius, in the primary
    // container's colours with the initials in bold (default: a circle of 40 in a quiet shade).
    void setInitialsBox(int px, int radius)
    {
        m_leadingSize = px;
        m_leadingRadius = radius;
    }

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
    // Tiles of one fixed size centred in their cells, with an image area of a fixed height,
    // instead of tiles that fill their cells (an invalid size goes back to filling).
    void setFixedTile(QSize tile, int imageHeight)
    {
        m_fixedTile = tile;
        m_fixedImageHeight = imageHeight;
    }
    QSize fixedTile() const { return m_fixedTile; }
    // The card a tile paints in the cell, and its add button (ListRole::Action) there.
    QRectF cardRect(const QRect& cell) const;
    QRect actionRect(const QRect& cell) const;

    // Row: with column weights set, a row that has the Columns role is drawn as a table row, each
    // cell in its share of the width (a wide screen's table without a second list kit).
    const QList<int>& columns() const { return m_columns; }
    void setColumns(QList<int> weights) { m_columns = std::move(weights); }
    // The cells of a row drawn in `row` with these weights; a header over the list uses the same.
    static QList<QRect> columnRects(const QRect& row, const QList<int>& weights);
    // A list row's ground: the selection's colour, or a faint shade under the pointer. True when
    // the row is selected.
    static bool paintRowGround(QPainter* p, const QStyleOptionViewItem& option);
    // A named icon of iconSize at the start of `line`, vertically centred, and the text after it
    // (gap apart, elided, in the painter's font), both in color. Nothing when the line has no room
    // for text; returns the width used.
    static int paintIconLine(QPainter* p, const QString& icon, int iconSize, int gap, const QString& text,
                             const QRect& line, const QColor& color);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintTile(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintColumns(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    Shape m_shape;
    int m_rowHeight = 64;
    int m_leadingSize = 0; // 0: the round leading of 40
    int m_leadingRadius = 0;
    qreal m_imageAspect = 0.75;
    QSize m_tileCell;
    QSize m_fixedTile;
    int m_fixedImageHeight = 0;
    QList<int> m_columns;
};
