#include "quorvel/module/facility/facility_selector/facility_selector_page.h"

FacilitySelectorPage::FacilitySelectorPage(QWidget* parent) : FacilityPage(FacilityTile::Mode::selector, parent)
{
    setObjectName(QStringLiteral("FacilitySelectorPage"));
}
