#include "quorvel/module/catalogue/customer_form/customer_form_page.h"

#include <QVBoxLayout>

CustomerFormPage::CustomerFormPage(std::optional<QString> customerId, bool sideSheet, QWidget* parent)
    : QWidget(parent), m_customerId(std::move(customerId)), m_sideSheet(sideSheet)
{
    setObjectName(QStringLiteral("CustomerFormPage"));
    new QVBoxLayout(this);
}

CustomerFormPage::~CustomerFormPage() = default;
