/*
 * Reads the outlet settings object and its channel list. The id, the version and both channel
 * flags must be present and typed. Most outlet booleans are loose and default to false, texts are
 * optional, and the tax and service ratios accept numeric texts.
 */
#include "quorvel/api/endpoint/outlet/outlet_item.h"

namespace api {

ChannelItem& ChannelItem::parse(const Json& j)
{
    // Both flags below are strict, so a channel missing either one fails the whole outlet.
    json::requireObject(j, "channel");
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    calculateTax = json::flag(j, "calculateTax");
    calculateServiceCharge = json::flag(j, "calculateServiceCharge");
    return *this;
}

OutletItem& OutletItem::parse(const Json& j)
{
    json::requireObject(j, "outlet");
    id = json::requiredInt(j, "id");
    name = json::text(j, "name");
    address = json::text(j, "address");
    phoneNumber = json::text(j, "phoneNumber");
    (void)json::text(j, "dynamicCaption");
    tableMandatory = json::looseFlag(j, "tableMandatory");
    staffMandatory = json::looseFlag(j, "staffMandatory");
    customPrice = json::looseFlag(j, "customPrice");
    // Absent or null gives 0. Text such as "11" or "1.000,5" is accepted, and a non-numeric text
    // fails.
    taxRatio = json::number(j, "taxRatio");
    ppnRatio = json::number(j, "ppnRatio");
    serviceChargeRatio = json::number(j, "serviceChargeRatio");
    note = json::text(j, "note");
    image = json::text(j, "image");
    roleGroup = json::text(j, "roleGroup");
    notification = json::text(j, "notification");
    notificationInPaid = json::looseFlag(j, "notificationInPaid");
    notificationInSave = json::looseFlag(j, "notificationInSave");
    queueNumber = json::looseFlag(j, "queueNumber");
    (void)json::optionalInt(j, "lastQueueNumber");
    (void)json::optionalInt(j, "maximumPaymentMethodUsage");
    customerMandatory = json::looseFlag(j, "customerMandatory");
    customerInfoMandatory = json::looseFlag(j, "customerInfoMandatory");
    salesNotePrinted = json::looseFlag(j, "salesNotePrinted");
    customerEmailMandatory = json::looseFlag(j, "customerEmailMandatory");
    customerAddressMandatory = json::looseFlag(j, "customerAddressMandatory");
    code = json::text(j, "code");
    channelShownOnReceipt = json::looseFlag(j, "channelShownOnReceipt");
    defaultChannelId = json::optionalInt(j, "defaultChannelId");
    (void)json::text(j, "defaultChannelName");
    disableChannel = json::looseFlag(j, "disableChannel");
    customKitchenCaption = json::text(j, "customKitchenCaption");
    showStaffInfoOnReceipt = json::looseFlag(j, "showStaffInfoOnReceipt");
    disableDifferenceRefundMethodReminder = json::looseFlag(j, "disableDifferenceRefundMethodReminder");
    showItemQuantityOnReceipt = json::looseFlag(j, "showItemQuantityOnReceipt");
    authorizeCancelSavedTransaction = json::looseFlag(j, "authorizeCancelSavedTransaction");
    taxCalculationType = json::text(j, "taxCalculationType");
    saleInitialPage = json::text(j, "saleInitialPage");
    showTrackingQrCodeOnReceipt = json::looseFlag(j, "showTrackingQrCodeOnReceipt");
    deposit = json::looseFlag(j, "deposit");
    whatsAppFulfillmentTemplateMessage = json::text(j, "whatsAppFulfillmentTemplateMessage");
    paylaterAllowEditOrder = json::looseFlag(j, "paylaterAllowEditOrder");
    (void)json::dateTime(j, "lastTakenQueueNumber");
    version = json::requiredInt(j, "version");
    // Absent or null gives an empty list; every element must be a text.
    fulfillmentStatuses = json::textList(j, "fulfillmentStatuses").value_or(QStringList());
    // Each element must be an object and is read with the channel rules above.
    channels = json::list<ChannelItem>(j, "channels");
    return *this;
}

} // namespace api
