#include "quorvel/realm/realms.h"

#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/sync_queue_dao.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

std::shared_ptr<objectdb::Database>& held()
{
    static std::shared_ptr<objectdb::Database> db;
    return db;
}

QString& chosenPath()
{
    static QString path;
    return path;
}

// Every record class with its own removal, so clear() names each type it empties.
template <class... T> void removeAllOf(objectdb::Database& db)
{
    (db.removeAll<T>(), ...);
}

} // namespace

objectdb::Config Realms::configuration(const QString& path)
{
    objectdb::Config cfg;
    cfg.path = path;
    cfg.schemaVersion = schemaVersion;
    cfg.migration = &Realms::migrate;
    cfg.add<ApiHistory>()
        .add<CashInOut>()
        .add<SyncQueue>()
        .add<CashRecapitulationAutoDetail>()
        .add<CashRecapitulationAuto>()
        .add<CashRecapitulationManual>()
        .add<CashRecapitulationPayment>()
        .add<CashRecapitulationTopupDeposit>()
        .add<CashRecapitulation>()
        .add<PromotionBuyGet>()
        .add<PromotionDiscountAmount>()
        .add<PromotionDiscountQuantity>()
        .add<PromotionDiscountTransactionQuantity>()
        .add<Promotion>()
        .add<Customer>()
        .add<ItemChannel>()
        .add<ItemModifier>()
        .add<ItemModifierGroup>()
        .add<Item>()
        .add<LoyaltyProgramDetail>()
        .add<LoyaltyProgram>()
        .add<Version>()
        .add<News>()
        .add<Facility>()
        .add<Staff>()
        .add<PaymentType>()
        .add<Price>()
        .add<PriceGroupDetail>()
        .add<PriceGroup>()
        .add<Printer>()
        .add<OrderFulfillmentDisplay>()
        .add<RunningText>()
        .add<TutorialArticle>()
        .add<TutorialVideo>()
        .add<OrderCoupon>()
        .add<OrderDetailItem>()
        .add<OrderDetailPromotion>()
        .add<OrderDetailPricing>()
        .add<OrderDetailModifier>()
        .add<OrderDetailStaffCommission>()
        .add<OrderDetailStaff>()
        .add<OrderFacility>()
        .add<OrderStaffCommission>()
        .add<OrderStaff>()
        .add<OrderCustomer>()
        .add<OrderPromotion>()
        .add<OrderPayment>()
        .add<OrderGrabMart>()
        .add<OrderGrabFood>()
        .add<OrderGoFood>()
        .add<OrderDetail>()
        .add<OrderChannel>()
        .add<OrderFulfillment>()
        .add<Order>()
        .add<UsedNumber>()
        .add<FulfillmentQueue>()
        .add<FulfillmentTicket>()
        .add<FulfillmentTicketDetail>()
        .add<FulfillmentTicketDetailModifier>()
        .add<OrderPrint>();
    return cfg;
}

QString Realms::path()
{
    if (!chosenPath().isEmpty())
        return chosenPath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/default.odb");
}

void Realms::setPath(const QString& path)
{
    // A handle open on another file would go on answering for the one chosen now.
    if (path != chosenPath())
        held().reset();
    chosenPath() = path;
}

void Realms::reset()
{
    held().reset();
}

objectdb::Database& Realms::get()
{
    return *handle();
}

std::shared_ptr<objectdb::Database> Realms::handle()
{
    auto& db = held();
    if (!db) {
        const QString file = path();
        objectdb::makePrivateFolder(QFileInfo(file).absolutePath());
        // Assigned only once the open (and any migration) succeeded.
        db = objectdb::Database::open(configuration(file));
    }
    return db;
}

void Realms::migrate(objectdb::Database& db, quint64 oldVersion)
{
    // Each step is due when the file predates it; an old file passes through every later step.
    for (Printer printer : db.list<Printer>()) {
        if (oldVersion < 7)
            printer.setMaxCharactersInOneLine(printer.paperWidth() == 58 ? 32 : 48);
        if (oldVersion < 17) {
            printer.setFontType(QStringLiteral("FONT_A"));
            printer.setReceiptStyle(QStringLiteral("STYLE_1"));
        }
        if (oldVersion < 18)
            printer.setChecklistPaperHeaderBehaviour(QStringLiteral("ALWAYS"));
        if (oldVersion < 19)
            printer.setChecklistPaperCutterEnabled(true);
        if (oldVersion < 20 && printer.interface() == QStringLiteral("BLUETOOTH"))
            printer.setParam2(1);
        db.add(printer, objectdb::Update::Modified);
    }
    // Files from before the index of used numbers: the numbers their orders carry go into it.
    if (oldVersion < 21)
        for (const Order& order : db.list<Order>())
            OrderDao::keepNumbers(db, order);
    // Sync-queue entries of files before 22 name no outlet. The preferences tell it now, but they
    // can be lost while the store is kept: the entries must carry it themselves.
    if (oldVersion < 22)
        SyncQueueDao::nameOutlet(db);
}

void Realms::clear()
{
    auto& db = get();
    db.write([&] {
        // Printers, fulfilment displays and cash in/out entries belong to the device, not to
        // the outlet, and stay; so do the numbers in use, which the server still knows.
        removeAllOf<ApiHistory, SyncQueue, CashRecapitulationAutoDetail, CashRecapitulationAuto,
                    CashRecapitulationManual, CashRecapitulationPayment, CashRecapitulationTopupDeposit,
                    CashRecapitulation, PromotionBuyGet, PromotionDiscountAmount, PromotionDiscountQuantity,
                    PromotionDiscountTransactionQuantity, Promotion, Customer, ItemChannel, ItemModifier,
                    ItemModifierGroup, Item, LoyaltyProgramDetail, LoyaltyProgram, Version, News, Facility, Staff,
                    PaymentType, Price, PriceGroupDetail, PriceGroup, RunningText, TutorialArticle, TutorialVideo,
                    OrderCoupon, OrderDetailItem, OrderDetailPromotion, OrderDetailPricing, OrderDetailModifier,
                    OrderDetailStaffCommission, OrderDetailStaff, OrderFacility, OrderStaffCommission, OrderStaff,
                    OrderCustomer, OrderPromotion, OrderPayment, OrderGrabMart, OrderGrabFood, OrderGoFood, OrderDetail,
                    OrderChannel, OrderFulfillment, Order, FulfillmentQueue, FulfillmentTicket, FulfillmentTicketDetail,
                    FulfillmentTicketDetailModifier, OrderPrint>(db);
    });
}
