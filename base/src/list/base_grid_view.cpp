#include "base/src/list/base_grid_view.h"

#include <QScrollBar>
#include <QStyle>

BaseGridView::BaseGridView(QWidget* parent) : BaseListView(TileDelegate::Shape::Tile, parent)
{
    // List mode flowing left to right and wrapping at the width, on a fixed grid: positions are
    // computed from the row number alone.
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSpacing(0);
    const int edge = TileDelegate::kTileGap / 2; // plus the tiles' own half gap: a whole gap at the edges
    setViewportMargins(edge, edge, edge, edge);
    reflow();
}

void BaseGridView::setMinimumTileWidth(int px)
{
    m_minimumTileWidth = qMax(48, px);
    reflow();
}

void BaseGridView::setImageAspect(qreal heightPerWidth)
{
    tileDelegate()->setImageAspect(qMax<qreal>(0, heightPerWidth));
    reflow();
}

void BaseGridView::setCellRule(std::function<Cells(int width)> rule)
{
    m_cellRule = std::move(rule);
    reflow();
}

void BaseGridView::resizeEvent(QResizeEvent* event)
{
    // Also called when the viewport alone changes (a scroll bar comes or goes); the columns stay.
    reflow();
    BaseListView::resizeEvent(event);
}

void BaseGridView::reflow()
{
    // The width QListView wraps at: flowing left to right with the scroll bar shown as needed, it
    // lays out as if the bar were there, so the columns do not change when it comes or goes.
    int width = maximumViewportSize().width();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    if (width <= 2)
        return;
    // (It starts a new line for a tile that would reach the last pixel: the row leaves two free.)
    width -= 2;
    if (m_cellRule) {
        const Cells cells = m_cellRule(width);
        m_columns = qMax(1, cells.columns);
        tileDelegate()->setFixedTile(cells.tile, cells.imageHeight);
        const QSize cell(width / m_columns, cells.tile.height() + cells.spacing);
        tileDelegate()->setTileCell(cell);
        if (cell != gridSize())
            setGridSize(cell);
        return;
    }
    m_columns = qMax(1, width / m_minimumTileWidth);
    const int cellWidth = width / m_columns;
    const QSize cell(cellWidth, tileDelegate()->tileHeight(cellWidth));
    tileDelegate()->setTileCell(cell);
    if (cell != gridSize())
        setGridSize(cell);
}
