/*
 * Stores downloaded payment-type pages through versionedUpsert, and lists the stored types
 * followed by the built-in ones from PaymentType::officialTypes. Whether the card terminal is
 * offered comes from a JSON preference that is read again on each call to all.
 */
#include "quorvel/realm/payment_type_dao.h"

#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

using namespace dao;

namespace {

bool cardTerminalEnabled()
{
    // Without a stored setting, no card terminal is offered.
    const auto setting = Preferences::getString(PreferenceKey::EDC_BCA_CONFIGURATION);
    if (!setting)
        return false;
    const auto config = nlohmann::ordered_json::parse(setting->toStdString());
    const auto enabled = config.find("enabled");
    // Counts as enabled only when the "enabled" key holds the boolean true; a missing key, or the
    // string "true", leaves it off.
    return enabled != config.end() && enabled->is_boolean() && enabled->get<bool>();
}

} // namespace

void PaymentTypeDao::insertOrUpdate(VersionKey key, const api::VersioningPaymentTypeResponse& page,
                                    qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            // A stored type is updated field by field, so the constructor arguments shape only a
            // type seen for the first time.
            PaymentType type = db.find<PaymentType>(e.id).value_or(
                PaymentType(e.id, decimal(e.discount), e.inputable, e.referenceNumberMandatory, e.version));
            type.setName(e.name);
            type.setDiscountType(e.discountType);
            type.setDiscountValue(decimal(e.discount));
            type.setInputable(e.inputable);
            type.setReferenceNumberMandatory(e.referenceNumberMandatory);
            type.setStart(timestamp(e.start));
            type.setEnd(timestamp(e.end));
            type.setVersion(e.version);
            db.add(type, objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<PaymentType>(d.id);
            version = std::max(version, d.version);
        }
    });
}

QList<PaymentType> PaymentTypeDao::all(bool storedOnly)
{
    QList<PaymentType> out;
    // TRUEPREDICATE matches every stored type, so the whole table is listed, sorted by name in
    // ascending order.
    for (const PaymentType& t : Realms::get().list<PaymentType>(QStringLiteral("TRUEPREDICATE SORT(name ASC)")))
        out.append(unmanaged(t));
    if (storedOnly)
        return out;
    // The built-in types always come after the stored ones, in the order officialTypes returns
    // them.
    out += PaymentType::officialTypes(cardTerminalEnabled());
    return out;
}

std::optional<PaymentType> PaymentTypeDao::findByName(const QString& name)
{
    // name = compares the whole name exactly. When several types share a name, LIMIT(1) keeps only
    // one of them.
    const auto rows = Realms::get().list<PaymentType>(QStringLiteral("name = $0 LIMIT(1)"), {name});
    if (rows.empty())
        return std::nullopt;
    return unmanaged(rows.front());
}

PaymentType PaymentTypeDao::unmanaged(const PaymentType& type)
{
    return type;
}
