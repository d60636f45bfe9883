#pragma once
// The kit's grid: a BaseListView whose rows are tiles in a uniform grid that reflows with the
// width (as many columns of at least the minimum tile width as fit, stretched to fill the row).
// The layout is arithmetic over the row count: 20,000 tiles cost nothing until they scroll in.
//
//   auto* grid = new BaseGridView(this);
//   grid->setObjectName("catalogueGrid");
//   grid->setModel(LiveListModel::over(db->query<Item>(...), itemRoles, grid));
//   connect(grid, &BaseListView::rowActivated, this, &CataloguePage::addItem);

#include "base/src/list/base_list_view.h"

#include <functional>

class BaseGridView : public BaseListView {
    Q_OBJECT

public:
    explicit BaseGridView(QWidget* parent = nullptr);

    // The narrowest a tile may be (default 168 logical pixels, the gap included).
    int minimumTileWidth() const { return m_minimumTileWidth; }
    void setMinimumTileWidth(int px);
    // The image area's height per unit of tile width (default 0.75; 0 for tiles of text only).
    void setImageAspect(qreal heightPerWidth);
    // How many tiles a row of the grid holds at the current width.
    int columns() const { return m_columns; }

    // A screen's own geometry in place of the stretching one: for the grid's width, the columns,
    // the size of every tile (centred in its cell), the height of its image area and the gap
    // between rows and columns.
    struct Cells {
        int columns = 1;
        QSize tile;
        int imageHeight = 0;
        int spacing = 10;
    };
    void setCellRule(std::function<Cells(int width)> rule);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reflow();

    int m_minimumTileWidth = 168;
    int m_columns = 1;
    std::function<Cells(int width)> m_cellRule;
};
