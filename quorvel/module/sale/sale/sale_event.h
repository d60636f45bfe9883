#pragma once
// What the sale screen and its pickers ask of SaleBloc.

#include <QString>

#include <variant>

struct SaleItemSync {};
struct SaleCustomerSync {};
struct SaleStaffSync {};
struct SaleScanSelfServiceOrder {
    QString code;
};
struct SaleScanEkioskOrder {
    QString code;
};

using SaleEvent
    = std::variant<SaleItemSync, SaleCustomerSync, SaleStaffSync, SaleScanSelfServiceOrder, SaleScanEkioskOrder>;
