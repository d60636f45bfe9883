#include "base/src/widget/base_widgets.h"

#include "base/src/widget/base_theme.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget* BaseWidgets::labelValue(const QString& label, bool alignStart, const QString& value)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("labelValue"));
    w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const Qt::Alignment align = (alignStart ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    QLabel* top = BaseTheme::label(label, 14);
    top->setObjectName(QStringLiteral("label"));
    top->setAlignment(align);
    QLabel* bottom = BaseTheme::label(value, 16, 700);
    bottom->setObjectName(QStringLiteral("value"));
    bottom->setAlignment(align);
    column->addWidget(top);
    column->addWidget(bottom);
    return w;
}
