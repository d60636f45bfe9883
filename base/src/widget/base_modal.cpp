/*
 * Wraps a panel in a transparent page whose grid layout centres it inside an even margin.
 */
#include "base/src/widget/base_modal.h"

#include <QGridLayout>

QWidget* BaseModal::centered(QFrame* panel, int margin)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->addWidget(panel, 0, 0, Qt::AlignCenter);
    return page;
}
