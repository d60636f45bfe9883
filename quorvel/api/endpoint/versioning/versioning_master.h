#pragma once
// Customers, staff, tables, payment types and the home-screen content.
#include "quorvel/api/endpoint/versioning/versioning_page.h"

namespace api {

class VersioningCustomer {
public:
    qint64 id = 0;
    std::optional<qint64> temporaryId;
    std::optional<qint64> priceGroupId;
    std::optional<QString> name;
    std::optional<QString> gender;
    std::optional<QDateTime> birthDate;
    std::optional<QString> phoneNumber;
    std::optional<QString> nik;
    std::optional<QString> npwp;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> zip;
    std::optional<QString> note;
    std::optional<QString> image;
    std::optional<QString> code;
    bool membership = false;
    qint64 version = 0; // absent reads as 0
    std::optional<QString> membershipCode;
    std::optional<QDateTime> membershipExpirationDate;
    VersioningCustomer& parse(const Json& json);
};

class VersioningCustomerDeleted {
public:
    qint64 id = 0;
    std::optional<qint64> temporaryId;
    qint64 version = 0; // absent reads as 0
    VersioningCustomerDeleted& parse(const Json& json);
};

class VersioningCustomerResponse
    : public VersioningPage<VersioningCustomerResponse, VersioningCustomer, VersioningCustomerDeleted> {};

class VersioningStaff {
public:
    std::optional<QString> id; // staff identifiers are texts
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> address;
    qint64 version = 0;
    VersioningStaff& parse(const Json& json);
};

class VersioningStaffDeleted {
public:
    QString id;
    qint64 version = 0;
    VersioningStaffDeleted& parse(const Json& json);
};

class VersioningStaffResponse
    : public VersioningPage<VersioningStaffResponse, VersioningStaff, VersioningStaffDeleted> {};

class VersioningTable {
public:
    qint64 id = 0;
    std::optional<QString> name;
    Number capacity;
    bool status = false; // in use
    std::optional<QDateTime> beginUsed;
    Number durationInMinutes;
    Number minutesLeftReminder;
    std::optional<QString> group;
    qint64 version = 0;
    VersioningTable& parse(const Json& json);
};

class VersioningTableDeleted : public VersioningDeletedRow<VersioningTableDeleted> {};
class VersioningTableResponse
    : public VersioningPage<VersioningTableResponse, VersioningTable, VersioningTableDeleted> {};

class VersioningPaymentType {
public:
    qint64 id = 0;
    std::optional<QString> name;
    std::optional<QString> discountType;
    Number discount;
    bool inputable = false;
    bool referenceNumberMandatory = false;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    qint64 version = 0;
    VersioningPaymentType& parse(const Json& json);
};

class VersioningPaymentTypeDeleted : public VersioningDeletedRow<VersioningPaymentTypeDeleted> {};
class VersioningPaymentTypeResponse
    : public VersioningPage<VersioningPaymentTypeResponse, VersioningPaymentType, VersioningPaymentTypeDeleted> {};

class VersioningNews {
public:
    qint64 id = 0;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> image;
    std::optional<QString> tags;
    std::optional<QString> targetType;
    std::optional<QString> targetUrl;
    std::optional<QString> targetYoutubeId;
    std::optional<QString> targetImage;
    qint64 version = 0;
    VersioningNews& parse(const Json& json);
};

class VersioningNewsDeleted : public VersioningDeletedRow<VersioningNewsDeleted> {};
class VersioningNewsResponse : public VersioningPage<VersioningNewsResponse, VersioningNews, VersioningNewsDeleted> {};

class VersioningTutorialVideo {
public:
    qint64 id = 0;
    std::optional<QString> image;
    std::optional<QString> youtubeId;
    qint64 version = 0;
    VersioningTutorialVideo& parse(const Json& json);
};

class VersioningTutorialVideoDeleted : public VersioningDeletedRow<VersioningTutorialVideoDeleted> {};
class VersioningTutorialVideoResponse
    : public VersioningPage<VersioningTutorialVideoResponse, VersioningTutorialVideo, VersioningTutorialVideoDeleted> {
};

class VersioningRunningText {
public:
    qint64 id = 0;
    std::optional<QString> description;
    qint64 version = 0;
    VersioningRunningText& parse(const Json& json);
};

class VersioningRunningTextDeleted : public VersioningDeletedRow<VersioningRunningTextDeleted> {};
class VersioningRunningTextResponse
    : public VersioningPage<VersioningRunningTextResponse, VersioningRunningText, VersioningRunningTextDeleted> {};

} // namespace api
