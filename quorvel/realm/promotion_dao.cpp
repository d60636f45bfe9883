#include "quorvel/realm/promotion_dao.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/realms.h"

#include "platform/i18n/translator.h"

#include <QHash>

using namespace dao;

namespace {

void fillPromotionDao(Promotion& p, const api::VersioningPromotion& e)
{
    p.setType(e.type);
    p.setStart(timestamp(e.start));
    p.setEnd(timestamp(e.end));
    p.setMemberOnly(e.memberOnly);
    p.setMinimumAmount(decimal(e.minimumAmount));
    p.setVersion(e.version);
    p.days() = intList(e.days);
    p.channelIds() = intList(e.channelIds);

    p.setBuyGet(std::nullopt);
    p.setDiscountQuantity(std::nullopt);
    p.setDiscountAmount(std::nullopt);
    p.setDiscountTransactionQuantity(std::nullopt);
    if (const auto& r = e.buyGet)
        p.setBuyGet(PromotionBuyGet(r->id, decimal(r->sourceQuantity), decimal(r->destinationQuantity), r->notMultiple,
                                    {.sourceItemId = r->sourceItemId,
                                     .sourceCategoryId = r->sourceCategoryId,
                                     .destinationItemId = r->destinationItemId,
                                     .destinationCategoryId = r->destinationCategoryId}));
    if (const auto& r = e.discountQuantity)
        p.setDiscountQuantity(PromotionDiscountQuantity(
            r->id, decimal(r->quantity), decimal(r->value), r->appliedOnTotal, decimal(r->maximumDiscount),
            {.itemId = r->itemId, .categoryId = r->categoryId, .type = r->type}));
    if (const auto& r = e.discountAmount)
        p.setDiscountAmount(PromotionDiscountAmount(r->id, decimal(r->amount), decimal(r->value),
                                                    decimal(r->maximumDiscount), {.type = r->type}));
    if (const auto& r = e.discountTransactionQuantity)
        p.setDiscountTransactionQuantity(PromotionDiscountTransactionQuantity(
            r->id, decimal(r->quantity), decimal(r->value), decimal(r->maximumDiscount),
            {.itemId = r->itemId, .categoryId = r->categoryId, .type = r->type}));
}

// Units of the order by item id and by category id: lines that are neither returns nor free
// buy-get items, each with its remaining quantity.
struct OrderQuantities {
    QHash<qint64, double> byItem;
    QHash<qint64, double> byCategory;

    explicit OrderQuantities(const Order& order)
    {
        const QString buyGet = enumName(PromotionType::BUY_GET);
        for (const OrderDetail& line : order.details()) {
            if (number(line.quantity()) <= 0 || !line.item())
                continue;
            if (std::any_of(line.promotions().begin(), line.promotions().end(),
                            [&](const OrderDetailPromotion& p) { return p.type() == buyGet; }))
                continue;
            const double remaining = number(remainingQuantity(line, order));
            byItem[line.item()->id()] = number(decimal(byItem.value(line.item()->id()) + remaining));
            byCategory[line.item()->categoryId()]
                = number(decimal(byCategory.value(line.item()->categoryId()) + remaining));
        }
    }

    // The reason the order does not hold enough units for a rule; empty when it does. A rule with
    // a category counts the whole category, also when it names an item too.
    QString requirementMessage(const std::optional<qint64>& categoryId, const std::optional<qint64>& itemId,
                               const objectdb::Decimal128& requirement) const
    {
        if (!categoryId && !itemId)
            return {};
        const double have = categoryId ? byCategory.value(*categoryId) : byItem.value(*itemId);
        if (have >= number(requirement))
            return {};
        const QString subject = categoryId
            ? i18n::tr("with_category") + QLatin1Char(' ') + ItemDao::categoryName(*categoryId)
            : ItemDao::name(*itemId);
        return i18n::tr("not_yet_met_item_quantity", {subject, Formats::spell(subtract(requirement, decimal(have)))});
    }
};

// Day of the week of a date as promotions number it: Sunday 1 … Saturday 7.
qint64 promotionDay(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

void PromotionDao::insertOrUpdate(VersionKey key, const api::VersioningPromotionResponse& page,
                                  qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            Promotion p
                = db.find<Promotion>(e.id).value_or(Promotion(e.id, e.version, e.memberOnly, decimal(e.minimumAmount)));
            fillPromotionDao(p, e);
            db.add(p, objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<Promotion>(d.id);
            version = std::max(version, d.version);
        }
    });
}

QList<Promotion> PromotionDao::all(const Order& order)
{
    const OrderQuantities quantities(order);
    const objectdb::Timestamp now = dao::now();
    const qint64 today = promotionDay(now.toLocal().date());
    const std::optional<qint64> customerServerId = order.customer() ? order.customer()->serverId() : std::nullopt;
    const std::optional<QString> channelName
        = order.channel() ? std::optional<QString>(order.channel()->name()) : std::nullopt;

    QList<Promotion> out;
    for (Promotion p : Realms::get().list<Promotion>()) {
        if ((p.start() && *p.start() > now) || (p.end() && *p.end() < now))
            continue;
        p.messages.clear();
        p.applied = true;
        auto append = [&](const QString& message) {
            if (!message.isEmpty())
                p.messages.append(message);
        };
        if (p.memberOnly() && !CustomerDao::hasMembership(customerServerId))
            append(i18n::tr("eligible_for_member_only"));
        if (number(order.subTotal()) < number(p.minimumAmount()))
            append(i18n::tr("not_yet_met_minimum_order_amount",
                            {Formats::spell(subtract(p.minimumAmount(), order.subTotal()))}));
        if (!p.days().isEmpty() && !p.days().contains(today))
            append(i18n::tr("not_eligible_for_today"));
        if (!p.channelIds().isEmpty() && !(order.channel() && p.channelIds().contains(order.channel()->id())))
            append(i18n::tr("not_eligible_for_channel", {Formats::spell(channelName)}));

        const auto type = p.type() ? enumFromName<PromotionType>(*p.type()) : std::nullopt;
        if (type == PromotionType::BUY_GET && p.buyGet()) {
            const auto& r = *p.buyGet();
            append(quantities.requirementMessage(r.sourceCategoryId(), r.sourceItemId(), r.sourceQuantity()));
        } else if (type == PromotionType::DISC_MIN_QTY && p.discountQuantity()) {
            const auto& r = *p.discountQuantity();
            append(quantities.requirementMessage(r.categoryId(), r.itemId(), r.quantity()));
        } else if (type == PromotionType::DISC_TRX_QTY && p.discountTransactionQuantity()) {
            const auto& r = *p.discountTransactionQuantity();
            append(quantities.requirementMessage(r.categoryId(), r.itemId(), r.quantity()));
        } else if (type == PromotionType::DISC_MIN_PRICE && p.discountAmount()) {
            const auto& r = *p.discountAmount();
            if (number(order.subTotal()) < number(r.amount()))
                append(i18n::tr("not_yet_met_minimum_order_amount",
                                {Formats::spell(subtract(r.amount(), order.subTotal()))}));
        }
        out.append(std::move(p));
    }
    return out;
}

objectdb::Results<Promotion> PromotionDao::byPeriod(PromotionPeriod period, const objectdb::Timestamp& moment)
{
    static const QString active = QStringLiteral("(start == nil OR start <= $0) AND (end == nil OR end >= $0)");
    switch (period) {
    case PromotionPeriod::active:
        return Realms::get().query<Promotion>(active, {moment});
    case PromotionPeriod::inactive:
        return Realms::get().query<Promotion>(QStringLiteral("NOT (") + active + QLatin1Char(')'), {moment});
    case PromotionPeriod::all:
        break;
    }
    return Realms::get().all<Promotion>();
}
