#pragma once

#include "base/src/widget/rounded_box.h"

#include <QList>

// The action bar at the foot of a page: its children in one row aligned to the end, a line
// along its top edge.
class BaseBottomBar : public RoundedBox {
    Q_OBJECT

public:
    BaseBottomBar(const QList<QWidget*>& children, bool ignoreBottomInset, ColorRole backgroundColor = {},
                  ColorRole borderColor = {}, QWidget* parent = nullptr);
};
