/*
 * Builds the board's grid in selector mode, under its own object name.
 */
#include "quorvel/module/facility/facility_selector/facility_selector_page.h"

FacilitySelectorPage::FacilitySelectorPage(QWidget* parent) : FacilityPage(FacilityWidget::Mode::selector, parent)
{
    setObjectName(QStringLiteral("FacilitySelectorPage"));
}
