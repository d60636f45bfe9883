#pragma once
// What the device choice asks of its controller.

#include "quorvel/api/endpoint/select_device/select_device_request.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

#include <variant>

// Loads the devices of the outlet.
struct SelectDeviceLoad {
    qint64 outletId = 0;
};
// Binds this installation to the device of the request.
struct SelectDeviceSave {
    api::SelectDeviceRequest request;
    api::SignInResponse signInResponse;
};

using SelectDeviceEvent = std::variant<SelectDeviceLoad, SelectDeviceSave>;
