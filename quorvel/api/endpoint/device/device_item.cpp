#include "quorvel/api/endpoint/device/device_item.h"

namespace api {

DeviceItem& DeviceItem::parse(const Json& j)
{
    json::requireObject(j, "device");
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    terminalId = json::text(j, "terminalId");
    expirationDate = json::dateTime(j, "expirationDate");
    (void)json::text(j, "image");
    return *this;
}

} // namespace api
