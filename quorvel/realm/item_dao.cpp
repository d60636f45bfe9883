/*
 * Stores downloaded item pages by building each Item entirely from its entry and replacing the
 * stored row. On the way out, each read passes its items through clearChoices, so modifier
 * selections never leave this class. The category list and the name look-ups are derived by
 * querying the items themselves; there is no separate category store.
 */
#include "quorvel/realm/item_dao.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

#include <QSet>

#include <algorithm>

using namespace dao;

namespace {

void fill(Item& item, const api::VersioningItem& e)
{
    item.setCategoryId(e.categoryId);
    item.setName(e.name);
    item.setCategoryName(e.categoryName);
    item.setDescription(e.description);
    item.setCode(e.code);
    item.setPrice(decimal(e.price));
    item.setUom(e.uom);
    // A bad image throws PageError here, which abandons the whole page and leaves its version
    // unchanged.
    item.setImage(base64(e.image));
    item.setVersion(e.version);
    item.setSerialized(e.serialized);
    item.setCustomPrice(e.customPrice);
    item.setForbidMinusStock(e.forbidMinusStock);
    item.setExcludeTax(e.excludeTax);
    item.setFavorite(e.favorite);
    item.setTaxType(e.taxType);

    // Emptied before rebuilding, so groups and channels that are missing from the entry do not
    // survive the fill.
    item.modifierGroups().clear();
    item.channels().clear();
    for (const auto& g : e.modifierGroups) {
        // Each group carries its minimum and maximum selection, and its modifiers are appended in
        // entry order with their prices converted through decimal.
        ItemModifierGroup group(g.id, g.minSelection, g.maxSelection, {.name = g.name});
        for (const auto& m : g.modifiers)
            group.modifiers().append(ItemModifier(m.id, decimal(m.price), {.name = m.name}));
        item.modifierGroups().append(std::move(group));
    }
    for (const auto& c : e.channels)
        item.channels().append(ItemChannel(decimal(c.price), {.channelId = c.channelId}));
}

// Modifier choices are the screen's; a copy starts without any. Lists are shared until written,
// so only an item that carries a choice pays for lists of its own.
void clearChoices(Item& item)
{
    // Reading through a const view does not detach the shared lists, so an item without any choice
    // is never copied.
    const auto& groups = std::as_const(item).modifierGroups();
    const bool chosen = std::any_of(groups.begin(), groups.end(), [](const ItemModifierGroup& g) {
        return std::any_of(g.modifiers().begin(), g.modifiers().end(),
                           [](const ItemModifier& m) { return m.selected; });
    });
    if (!chosen)
        return;
    for (ItemModifierGroup& group : item.modifierGroups())
        for (ItemModifier& modifier : group.modifiers())
            modifier.selected = false;
}

} // namespace

void ItemDao::insertOrUpdate(VersionKey key, const api::VersioningItemResponse& page, qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            // Every field and child comes from the entry, so a stored item need not be read first:
            // add with update replaces it whole.
            Item item(e.id, decimal(e.price), e.version, e.serialized, e.customPrice, e.forbidMinusStock, e.excludeTax,
                      e.favorite);
            fill(item, e);
            db.add(item, objectdb::Update::Modified);
            // Deleted entries raise the version in the same way, so the highest version seen in
            // the page is the one stored.
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<Item>(d.id);
            version = std::max(version, d.version);
        }
    });
}

std::optional<Item> ItemDao::find(qint64 id)
{
    return unmanaged(Realms::get().find<Item>(id));
}

std::optional<Item> ItemDao::findByCode(const QString& code)
{
    // LIMIT(1) stops at the first match; an empty result gives none.
    const auto rows = Realms::get().list<Item>(QStringLiteral("code == $0 LIMIT(1)"), {code});
    if (rows.empty())
        return std::nullopt;
    return unmanaged(rows.front());
}

Item ItemDao::unmanaged(const Item& item)
{
    Item copy = item;
    clearChoices(copy);
    return copy;
}

std::optional<Item> ItemDao::unmanaged(const std::optional<Item>& item)
{
    if (!item)
        return std::nullopt;
    return unmanaged(*item);
}

QList<Item> ItemDao::all()
{
    auto rows = Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(name ASC)"));
    QList<Item> out;
    out.reserve(qsizetype(rows.size()));
    // Iterated by mutable reference, so each row is cleared and moved into the result without a
    // second copy.
    for (Item& item : rows) {
        clearChoices(item);
        out.append(std::move(item));
    }
    return out;
}

QList<Category> ItemDao::categories()
{
    QList<Category> out;
    QSet<qint64> seen;
    for (const Item& item : Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(name ASC)"))) {
        // For items sorted as Apple (category 2), Bread (category 1), Cake (category 2), the
        // result is 2 then 1; Cake is skipped as a duplicate.
        if (!item.categoryId() || seen.contains(*item.categoryId()))
            continue;
        seen.insert(*item.categoryId());
        out.append({*item.categoryId(), Formats::spell(item.categoryName())});
    }
    return out;
}

QString ItemDao::name(qint64 id)
{
    const auto item = Realms::get().find<Item>(id);
    // Gives an empty string both when the id is unknown and when the stored name is absent.
    return item && item->name() ? *item->name() : QString();
}

QString ItemDao::categoryName(qint64 categoryId)
{
    const auto rows = Realms::get().list<Item>(QStringLiteral("categoryId == $0 LIMIT(1)"), {categoryId});
    return !rows.empty() && rows.front().categoryName() ? *rows.front().categoryName() : QString();
}
