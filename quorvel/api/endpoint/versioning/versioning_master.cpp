#include "quorvel/api/endpoint/versioning/versioning_master.h"

namespace api {

VersioningCustomer& VersioningCustomer::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    temporaryId = json::optionalInt(j, "temporaryId");
    priceGroupId = json::optionalInt(j, "priceGroupId");
    name = json::text(j, "name");
    gender = json::text(j, "gender");
    birthDate = json::dateTime(j, "birthDate");
    phoneNumber = json::text(j, "phoneNumber");
    nik = json::text(j, "nik");
    npwp = json::text(j, "npwp");
    email = json::text(j, "email");
    address = json::text(j, "address");
    city = json::text(j, "city");
    zip = json::text(j, "zip");
    note = json::text(j, "note");
    image = json::text(j, "image");
    code = json::text(j, "code");
    membership = json::flag(j, "membership");
    version = json::intOrZero(j, "version");
    (void)json::intOrZero(j, "localVersion");
    membershipCode = json::text(j, "membershipCode");
    membershipExpirationDate = json::dateTime(j, "membershipExpirationDate");
    return *this;
}

VersioningCustomerDeleted& VersioningCustomerDeleted::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    temporaryId = json::optionalInt(j, "temporaryId");
    version = json::intOrZero(j, "version");
    (void)json::intOrZero(j, "localVersion");
    return *this;
}

VersioningStaff& VersioningStaff::parse(const Json& j)
{
    id = json::text(j, "id");
    email = json::text(j, "email");
    name = json::text(j, "name");
    phone = json::text(j, "phone");
    address = json::text(j, "address");
    version = json::requiredInt(j, "version");
    return *this;
}

VersioningStaffDeleted& VersioningStaffDeleted::parse(const Json& j)
{
    id = json::requiredText(j, "id");
    version = json::requiredInt(j, "version");
    return *this;
}

VersioningTable& VersioningTable::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    capacity = json::number(j, "capacity");
    status = json::flag(j, "status");
    beginUsed = json::dateTime(j, "beginUsed");
    durationInMinutes = json::number(j, "durationInMinutes");
    minutesLeftReminder = json::number(j, "minutesLeftReminder");
    group = json::text(j, "group");
    version = json::requiredInt(j, "version");
    return *this;
}

VersioningPaymentType& VersioningPaymentType::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    discountType = json::text(j, "discountType");
    discount = json::number(j, "discount");
    inputable = json::flag(j, "inputable");
    referenceNumberMandatory = json::flag(j, "referenceNumberMandatory");
    start = json::dateTime(j, "start");
    end = json::dateTime(j, "end");
    version = json::requiredInt(j, "version");
    return *this;
}

VersioningNews& VersioningNews::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    title = json::text(j, "title");
    description = json::text(j, "description");
    image = json::text(j, "image");
    tags = json::text(j, "tags");
    targetType = json::text(j, "targetType");
    targetUrl = json::text(j, "targetUrl");
    targetYoutubeId = json::text(j, "targetYoutubeId");
    targetImage = json::text(j, "targetImage");
    version = json::requiredInt(j, "version");
    return *this;
}

VersioningTutorialVideo& VersioningTutorialVideo::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    image = json::text(j, "image");
    youtubeId = json::text(j, "youtubeId");
    version = json::requiredInt(j, "version");
    return *this;
}

VersioningRunningText& VersioningRunningText::parse(const Json& j)
{
    id = json::requiredInt(j, "id");
    description = json::text(j, "description");
    version = json::requiredInt(j, "version");
    return *this;
}

} // namespace api
