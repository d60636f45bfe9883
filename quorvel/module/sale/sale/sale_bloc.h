#pragma once
// SaleBloc: the sale screen's app-wide controller. It pulls the items, customers and staff
// changed since the stored version into the local database, and fetches a web (self-service)
// or kiosk order by the code of its QR code, handing the order to the screen unstored.

#include "quorvel/module/sale/sale/sale_event.h"
#include "quorvel/module/sale/sale/sale_state.h"

#include "platform/bloc/bloc.h"

class SaleBloc : public bloc::Bloc<SaleEvent, SaleState> {
    Q_OBJECT
public:
    explicit SaleBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(SaleEvent event) override;

private:
    QCoro::Task<void> syncItems();
    QCoro::Task<void> syncCustomers();
    QCoro::Task<void> syncStaff();
    QCoro::Task<void> scanOrder(QString code, bool kiosk);
};
