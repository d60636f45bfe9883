#include "quorvel/module/facility/facility/facility_page.h"

#include <QVBoxLayout>

FacilityPage::FacilityPage(bool selectionMode, QWidget* parent) : QWidget(parent), m_selectionMode(selectionMode)
{
    setObjectName(QStringLiteral("FacilityPage"));
    new QVBoxLayout(this);
}

FacilityPage::~FacilityPage() = default;
