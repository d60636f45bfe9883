#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// One device of the outlet's device list.
class DeviceItem {
public:
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> terminalId;
    std::optional<QDateTime> expirationDate;

    DeviceItem& parse(const Json& json);
};

} // namespace api
