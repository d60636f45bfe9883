/*
 * Stores customers in three ways: server pages are merged in under the versioned-upsert rule,
 * local creations and edits are saved together with a sync-queue entry, and lookups return stored
 * customers. Customers are matched first by temporary id and then by server id, the order used by
 * insertOrUpdate, findByTemporaryOrServerId and priceGroupId.
 */
#include "quorvel/realm/customer_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/sync_queue_dao.h"

using namespace dao;

namespace {

std::optional<Customer> firstWhere(const char* predicate, const std::optional<qint64>& value)
{
    // A missing value returns nothing without a query; otherwise the result is the first row
    // matching the predicate with the value as $0.
    if (!value)
        return std::nullopt;
    const auto rows = Realms::get().list<Customer>(QString::fromLatin1(predicate), {*value});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

} // namespace

void CustomerDao::insertOrUpdate(VersionKey key, const api::VersioningCustomerResponse& page,
                                 qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            // A customer known by either id is updated in place; an unknown one gets a newly
            // generated key, plus its version and membership from the entry.
            Customer c = findByTemporaryOrServerId(e.temporaryId, e.id)
                             .value_or(Customer(objectdb::ObjectId::generate(), e.version, e.membership));
            // Every field is overwritten, null ones included, so the server's values replace the
            // local ones.
            c.setTemporaryId(e.temporaryId);
            c.setServerId(e.id);
            c.setPriceGroupId(e.priceGroupId);
            c.setName(e.name);
            c.setCode(e.code);
            c.setNpwp(e.npwp);
            c.setNik(e.nik);
            c.setGender(e.gender);
            c.setBirthDate(timestamp(e.birthDate));
            c.setPhone(e.phoneNumber);
            c.setEmail(e.email);
            c.setAddress(e.address);
            c.setCity(e.city);
            c.setZip(e.zip);
            c.setNote(e.note);
            c.setImage(e.image);
            c.setVersion(e.version);
            c.setMembership(e.membership);
            c.setMembershipCode(e.membershipCode);
            c.setMembershipExpirationDate(timestamp(e.membershipExpirationDate));
            db.add(c, objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            // A deletion for a customer that is not stored still raises the version.
            if (const auto c = findByTemporaryOrServerId(d.temporaryId, d.id))
                db.remove(*c);
            version = std::max(version, d.version);
        }
    });
}

void CustomerDao::save(const Customer& customer)
{
    objectdb::Database& db = Realms::get();
    inWrite(db, [&] {
        db.add(customer, objectdb::Update::Modified);
        // Queued in the same transaction as the save and keyed by the hex form of the object id,
        // so the row and its sync entry are stored together.
        SyncQueueDao::add(customer.id().toHex(), SyncQueueType::CUSTOMER);
    });
}

void CustomerDao::saveEdits(const Customer& edited)
{
    objectdb::Database& db = Realms::get();
    inWrite(db, [&] {
        // Only the fields of the edit form are copied onto the stored customer, so server id,
        // temporary id, version, membership and price group stay as stored; a customer not yet
        // stored is saved as given.
        std::optional<Customer> stored = db.find<Customer>(edited.id());
        if (!stored) {
            stored = edited;
        } else {
            stored->setName(edited.name());
            stored->setGender(edited.gender());
            stored->setEmail(edited.email());
            stored->setPhone(edited.phone());
            stored->setBirthDate(edited.birthDate());
            stored->setNik(edited.nik());
            stored->setNpwp(edited.npwp());
            stored->setCity(edited.city());
            stored->setZip(edited.zip());
            stored->setAddress(edited.address());
            stored->setNote(edited.note());
        }
        db.add(*stored, objectdb::Update::Modified);
        SyncQueueDao::add(stored->id().toHex(), SyncQueueType::CUSTOMER);
    });
}

objectdb::Results<Customer> CustomerDao::search(const QString& text)
{
    // Empty text lists every customer; otherwise one case-insensitive contains test runs over
    // name, phone, code and email.
    if (text.isEmpty())
        return Realms::get().all<Customer>();
    return Realms::get().query<Customer>(QStringLiteral("name + phone + code + email CONTAINS[c] $0"), {text});
}

std::optional<Customer> CustomerDao::find(const objectdb::ObjectId& id)
{
    return unmanaged(Realms::get().find<Customer>(id));
}

std::optional<Customer> CustomerDao::findByTemporaryOrServerId(const std::optional<qint64>& temporaryId,
                                                               const std::optional<qint64>& serverId)
{
    // The temporary id wins: if temporary id 12 matches one row and server id 40 another, the row
    // with 12 is returned.
    if (auto c = firstWhere("temporaryId == $0 LIMIT(1)", temporaryId))
        return c;
    return firstWhere("serverId == $0 LIMIT(1)", serverId);
}

Customer CustomerDao::unmanaged(const Customer& customer)
{
    return customer;
}

std::optional<Customer> CustomerDao::unmanaged(const std::optional<Customer>& customer)
{
    return customer;
}

QList<Customer> CustomerDao::all()
{
    // Sorted by name in ascending order.
    const auto rows = Realms::get().list<Customer>(QStringLiteral("TRUEPREDICATE SORT(name ASC)"));
    return QList<Customer>(rows.begin(), rows.end());
}

bool CustomerDao::hasMembership(const std::optional<qint64>& serverId)
{
    // Looks up by server id only; no id or no matching row gives false.
    const auto c = firstWhere("serverId == $0 LIMIT(1)", serverId);
    return c && c->membership();
}

std::optional<qint64> CustomerDao::priceGroupId(const std::optional<qint64>& serverId,
                                                const std::optional<qint64>& temporaryId)
{
    // The parameters come in server, temporary order but are passed on temporary first.
    const auto c = findByTemporaryOrServerId(temporaryId, serverId);
    return c ? c->priceGroupId() : std::nullopt;
}
