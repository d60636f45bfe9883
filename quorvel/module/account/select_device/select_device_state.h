#pragma once
// What the device-choice controller tells its screen.

#include "quorvel/api/endpoint/device/device_item.h"

#include <variant>
#include <vector>

struct SelectDeviceInitial {};
struct SelectDeviceLoadLoading {};
struct SelectDeviceLoadSuccess {
    std::vector<api::DeviceItem> devices; // in the server's order
};
struct SelectDeviceLoadFinished {};
struct SelectDeviceSaveLoading {};
// The server took the binding; when its answer brought a session token, the session is stored.
struct SelectDeviceSaveSuccess {};
struct SelectDeviceSaveFinished {};

using SelectDeviceState
    = std::variant<SelectDeviceInitial, SelectDeviceLoadLoading, SelectDeviceLoadSuccess, SelectDeviceLoadFinished,
                   SelectDeviceSaveLoading, SelectDeviceSaveSuccess, SelectDeviceSaveFinished>;
