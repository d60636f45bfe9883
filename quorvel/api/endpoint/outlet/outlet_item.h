#pragma once
// The settings of an outlet, read from the outlet JSON (outlet list, outlet download, the
// preference OUTLET and the customer display's message).

#include "quorvel/api/endpoint/json_reader.h"

namespace api {

// A sales channel of the outlet.
class ChannelItem {
public:
    qint64 id = 0;
    std::optional<QString> name;
    bool calculateTax = false;
    bool calculateServiceCharge = false;

    ChannelItem& parse(const Json& json);
};

class OutletItem {
public:
    std::optional<qint64> id; // required by parse
    std::optional<QString> name;
    std::optional<QString> address;
    std::optional<QString> phoneNumber;
    bool tableMandatory = false;
    bool staffMandatory = false;
    bool customPrice = false;
    Number taxRatio;
    Number ppnRatio;
    Number serviceChargeRatio;
    std::optional<QString> note;
    std::optional<QString> image;
    std::optional<QString> roleGroup;
    std::optional<QString> notification;
    bool notificationInPaid = false;
    bool notificationInSave = false;
    bool queueNumber = false;
    bool customerMandatory = false;
    bool customerInfoMandatory = false;
    bool salesNotePrinted = false;
    bool customerEmailMandatory = false;
    bool customerAddressMandatory = false;
    std::optional<QString> code;
    bool channelShownOnReceipt = false;
    std::optional<qint64> defaultChannelId;
    bool disableChannel = false;
    std::optional<QString> customKitchenCaption;
    bool showStaffInfoOnReceipt = false;
    bool disableDifferenceRefundMethodReminder = false;
    bool showItemQuantityOnReceipt = false;
    bool authorizeCancelSavedTransaction = false;
    std::optional<QString> taxCalculationType;
    std::optional<QString> saleInitialPage;
    bool showTrackingQrCodeOnReceipt = false;
    bool deposit = false;
    std::optional<QString> whatsAppFulfillmentTemplateMessage;
    bool paylaterAllowEditOrder = false;
    qint64 version = 0;
    QStringList fulfillmentStatuses;
    std::vector<ChannelItem> channels;

    // Fails with PayloadError on a missing "id" or "version" or a member of the wrong type.
    OutletItem& parse(const Json& json);
};

} // namespace api
