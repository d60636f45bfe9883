#pragma once
// What the outlet-choice controller tells its screen.

#include "quorvel/api/endpoint/outlet/outlet_item.h"

#include <variant>
#include <vector>

struct SelectOutletInitial {};
struct SelectOutletLoadLoading {};
struct SelectOutletLoadSuccess {
    std::vector<api::OutletItem> outlets; // in the server's order
};
struct SelectOutletLoadFinished {};
struct SelectOutletSaveLoading {};
// The server took the choice; when its answer brought a session token, the session is stored.
struct SelectOutletSaveSuccess {
    qint64 outletId = 0;
};
struct SelectOutletSaveFinished {};

using SelectOutletState
    = std::variant<SelectOutletInitial, SelectOutletLoadLoading, SelectOutletLoadSuccess, SelectOutletLoadFinished,
                   SelectOutletSaveLoading, SelectOutletSaveSuccess, SelectOutletSaveFinished>;
