/*
 * Fields of the device-choice body. Both numeric ids stay 0 unless the caller sets them.
 */
#pragma once
#include "quorvel/api/endpoint/json_reader.h"

namespace api {

class SelectDeviceRequest {
public:
    qint64 id = 0;
    QString userId;
    QString fingerprintId;
    std::optional<QString> tokenId;
    qint64 outletId = 0;

    Json toJson() const;
};

} // namespace api
