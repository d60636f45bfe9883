#pragma once
// SaleBloc's states: per event Loading, Success only on status 200, and Finished always last.

#include "quorvel/realm/schemas_order.h"

#include <variant>

struct SaleInitial {};

struct SaleItemSyncLoading {};
struct SaleItemSyncSuccess {};
struct SaleItemSyncFinished {};
struct SaleCustomerSyncLoading {};
struct SaleCustomerSyncSuccess {};
struct SaleCustomerSyncFinished {};
struct SaleStaffSyncLoading {};
struct SaleStaffSyncSuccess {};
struct SaleStaffSyncFinished {};

// A fetched web or kiosk order, in memory only: it becomes the open order on the screen.
struct SaleScanSelfServiceOrderLoading {};
struct SaleScanSelfServiceOrderSuccess {
    Order order;
};
struct SaleScanSelfServiceOrderFinished {};
struct SaleScanEkioskOrderLoading {};
struct SaleScanEkioskOrderSuccess {
    Order order;
};
struct SaleScanEkioskOrderFinished {};

using SaleState
    = std::variant<SaleInitial, SaleItemSyncLoading, SaleItemSyncSuccess, SaleItemSyncFinished, SaleCustomerSyncLoading,
                   SaleCustomerSyncSuccess, SaleCustomerSyncFinished, SaleStaffSyncLoading, SaleStaffSyncSuccess,
                   SaleStaffSyncFinished, SaleScanSelfServiceOrderLoading, SaleScanSelfServiceOrderSuccess,
                   SaleScanSelfServiceOrderFinished, SaleScanEkioskOrderLoading, SaleScanEkioskOrderSuccess,
                   SaleScanEkioskOrderFinished>;
