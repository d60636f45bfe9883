#include "quorvel/module/sale/order_detail/order_detail_page.h"

#include <QVBoxLayout>

OrderDetailPage::OrderDetailPage(std::optional<QString> id, QWidget* parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("OrderDetailPage"));
    new QVBoxLayout(this);
}

OrderDetailPage::~OrderDetailPage() = default;
