/*
 * Builds the action bar at a page's foot as a rounded box. An empty background or border role
 * falls back to the lowest surface container or outline colour. The children sit in one row after
 * a stretch.
 */
#include "base/src/widget/base_bottom_bar.h"

#include "base/src/widget/base_scaffold.h"

#include "base/src/theme/app_colors.h"

#include <QHBoxLayout>

BaseBottomBar::BaseBottomBar(const QList<QWidget*>& children, bool ignoreBottomInset, ColorRole backgroundColor,
                             ColorRole borderColor, QWidget* parent)
    : RoundedBox(backgroundColor ? backgroundColor : ColorRole([] { return AppColors::surfaceContainerLowest(); }),
                 borderColor ? borderColor : ColorRole([] { return AppColors::outline(); }), 0, RoundedBox::top, parent)
{
    setObjectName(QStringLiteral("bottomBar"));
    auto* row = new QHBoxLayout(this);
    // The bottom margin adds the system's bottom inset unless ignoreBottomInset is set, so with an
    // inset of 24 it is 15 + 24 = 39.
    const int bottom = 15 + (ignoreBottomInset ? 0 : BaseScaffold::systemInsets().bottom());
    row->setContentsMargins(15, 15, 15, bottom);
    row->setSpacing(10);
    // The stretch comes before the children, which pushes them to the row's end.
    row->addStretch(1);
    for (QWidget* child : children)
        row->addWidget(child);
}
