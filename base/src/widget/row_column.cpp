#include "base/src/widget/row_column.h"

#include "base/src/navigation/dimensions.h"

#include <QBoxLayout>

namespace {
QWidget* group(const QList<QWidget*>& widgets, const QString& name)
{
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    for (QWidget* child : widgets)
        column->addWidget(child);
    return w;
}
} // namespace

RowColumn::RowColumn(const QList<QWidget*>& first, const QList<QWidget*>& second, QWidget* parent)
    : QWidget(parent), m_first(group(first, QStringLiteral("first"))), m_second(group(second, QStringLiteral("second")))
{
    setObjectName(QStringLiteral("rowColumn"));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_first, 1, Qt::AlignTop);
    m_layout->addWidget(m_second, 1, Qt::AlignTop);
    arrange();
}

void RowColumn::resizeEvent(QResizeEvent* event)
{
    arrange();
    QWidget::resizeEvent(event);
}

void RowColumn::showEvent(QShowEvent* event)
{
    arrange();
    QWidget::showEvent(event);
}

void RowColumn::arrange()
{
    const bool stacked = Dimensions::isMobileFor(this);
    if (stacked == m_stacked && m_arranged)
        return;
    m_stacked = stacked;
    m_arranged = true;
    m_layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(stacked ? 10 : 20);
    m_layout->setStretch(0, stacked ? 0 : 1);
    m_layout->setStretch(1, stacked ? 0 : 1);
}
