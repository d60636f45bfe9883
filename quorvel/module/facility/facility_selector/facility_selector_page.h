#pragma once
// Picks the facility of a new order before any item is taken: the board's grid of tiles, always
// in the narrow layout, without open-bill buttons or status changes. A tap puts the facility on
// the order being built and opens the sale screen.

#include "quorvel/module/facility/facility/facility_page.h"

class FacilitySelectorPage : public FacilityPage {
    Q_OBJECT
public:
    explicit FacilitySelectorPage(QWidget* parent = nullptr);
};
