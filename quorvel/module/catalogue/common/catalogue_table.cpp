/*
 * Builds the read-only tables and frames of the catalogue back-office screens. columnsOf turns
 * translation keys into headed columns over consecutive roles. table places those columns over a
 * row model through a RoleColumnsModel owned by the view. The view has fixed 48 px rows, no
 * selection or editing, and colours taken from the theme at call time. framed puts content in a
 * card inset from the window's right and bottom edges.
 */
#include "quorvel/module/catalogue/common/catalogue_table.h"

#include "base/src/navigation/base_scroll_behavior.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "platform/i18n/translator.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace catalogue {

QList<RoleColumnsModel::Column> columnsOf(const QStringList& keys, int firstRole)
{
    QList<RoleColumnsModel::Column> columns;
    // Example: keys {"name", "phone"} with firstRole 256 give two columns, the upper-cased
    // translations of "name" and "phone", on roles 256 and 257.
    for (int i = 0; i < keys.size(); ++i)
        columns << RoleColumnsModel::Column{i18n::tr(keys[i]).toUpper(), firstRole + i};
    return columns;
}

QTableView* table(QAbstractItemModel* rows, const QList<RoleColumnsModel::Column>& columns)
{
    auto* view = new QTableView;
    // The view parents the column model, so the model is deleted with the table.
    view->setModel(new RoleColumnsModel(rows, columns, view));
    view->setObjectName(QStringLiteral("catalogueTable"));
    view->setFrameShape(QFrame::NoFrame);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    // Every row keeps the fixed 48 px height whatever its content, which keeps scrolling by pixel
    // even.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(48);
    QHeaderView* header = view->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(48);
    header->setHighlightSections(false);
    // Every column as wide as its widest text shown, the last one taking what is left; the table
    // scrolls sideways when the columns need more than the page has.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // A precision of 0 keeps the cost of each layout independent of how many rows the model holds.
    header->setResizeContentsPrecision(0); // measured on the rows in view, never the whole result
    view->setFont(BaseTheme::font(14, 500));
    header->setFont(BaseTheme::font(14, 700));
    const QColor surface = AppColors::surface();
    // darker(105) divides the surface brightness by 1.05, giving a heading band only slightly
    // darker than the page.
    QColor band = surface.darker(105);
    QColor heading = AppColors::onSurface();
    heading.setAlphaF(0.5);
    // The four strings fill %1 to %4, and the second arg then fills both %5 places with the scaled
    // font size. The colours are fixed at this moment, so an existing table is not restyled when
    // the theme changes.
    view->setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; color: %1;"
                                       " font-size: %5px; font-weight: 500; }"
                                       "QTableView::item { padding: 0px 12px; border-bottom: 1px solid %2; }"
                                       "QHeaderView::section { background: %3; color: %4; border: none;"
                                       " padding: 0px 15px; font-weight: 700; font-size: %5px; }"
                                       "QTableCornerButton::section { background: %3; border: none; }")
                            .arg(AppColors::onSurface().name(QColor::HexArgb),
                                 AppColors::outlineVariant().name(QColor::HexArgb), band.name(QColor::HexArgb),
                                 heading.name(QColor::HexArgb))
                            .arg(BaseTheme::scaled(14)));
    BaseScrollBehavior::apply(view);
    return view;
}

QWidget* framed(QWidget* content, const QString& name)
{
    auto* frame = BaseWidgets::card(content, name);
    // The frame keeps clear of the window's right and bottom edges, as the shell's bar does.
    auto* margin = new QWidget;
    auto* outer = new QVBoxLayout(margin);
    // Only the right and bottom sides get the 15 px margin, and the outer widget, not the card, is
    // what is returned.
    outer->setContentsMargins(0, 0, 15, 15);
    outer->addWidget(frame);
    return margin;
}

} // namespace catalogue
