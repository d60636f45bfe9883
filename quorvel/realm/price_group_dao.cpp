/*
 * Stores downloaded price groups, rebuilding each group's periods and price rules, and looks up
 * the rules that apply to an item at a given moment. prices narrows in three steps: the group by
 * its id, then the group's periods that hold the moment, then the rules of the first such period
 * that name the item or its category.
 */
#include "quorvel/realm/price_group_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

using namespace dao;

void PriceGroupDao::insertOrUpdate(VersionKey key, const api::VersioningPriceGroupResponse& page,
                                   qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.priceGroups) {
            PriceGroup group = db.find<PriceGroup>(e.id).value_or(PriceGroup(e.id, e.version));
            // The periods are cleared before they are rebuilt, so a period or rule dropped on the
            // server does not survive from an earlier download.
            group.details().clear();
            group.setName(e.name);
            group.setVersion(e.version);
            for (const auto& d : e.details) {
                // Each period keeps its own id, and the rules from the page are appended under it.
                PriceGroupDetail period(d.id, {.start = timestamp(d.start), .end = timestamp(d.end)});
                for (const auto& p : d.prices)
                    period.prices().append(Price(p.id, decimal(p.minimalQuantity), decimal(p.price),
                                                 {.referenceType = p.referenceType, .referenceId = p.referenceId}));
                group.details().append(std::move(period));
            }
            db.add(group, objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<PriceGroup>(d.id);
            version = std::max(version, d.version);
        }
    });
}

QList<Price> PriceGroupDao::prices(const std::optional<qint64>& priceGroupId, qint64 itemId, qint64 categoryId,
                                   const QDateTime& time)
{
    if (!priceGroupId)
        return {};
    const auto group = Realms::get().find<PriceGroup>(*priceGroupId);
    if (!group)
        return {};
    const objectdb::Timestamp at = objectdb::Timestamp::fromDateTime(time);
    const auto periods
        = objectdb::filter(group->details(), QStringLiteral("start <= $0 AND (end == NIL OR end >= $1)"), {at, at});
    if (periods.empty())
        return {};
    // Sorting referenceType in ascending order puts "CATEGORY" before "ITEM". Within each kind,
    // minimal quantities of 10, 5 and 1 come out in that order.
    const auto rules = objectdb::filter(
        periods.front().prices(),
        QStringLiteral(
            "(referenceType = 'ITEM' AND referenceId = $0) OR (referenceType = 'CATEGORY' AND referenceId = $1) "
            "SORT(referenceType ASC, minimalQuantity DESC)"),
        {itemId, categoryId});
    // The rules are returned as values, in the filtered and sorted order.
    return QList<Price>(rules.begin(), rules.end());
}
