#pragma once
// The outlet's customers: downloaded from the server and also made or edited on the device.
// A customer made here carries a temporaryId until the server gives it a serverId; look-ups try
// the temporary id first, then the server id.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_master.h"

#include "platform/objectdb/database.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"

#include <QList>

#include <optional>

class CustomerDao {
public:
    // Stores a downloaded customer page under the versioned-upsert rule: each entry updates the
    // customer found by its temporaryId, else by its id (the server id), else a new one. Queues
    // nothing. One write transaction (joining an open one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const api::VersioningCustomerResponse& page,
                               qint64 serverLatestVersion = 0);
    // Stores the customer and queues its upload ("CUSTOMER", the id's hexadecimal text) in one
    // write transaction (joining an open one).
    static void save(const Customer& customer);
    // Stores what a customer form edits (name, gender, e-mail, phone, birth date, NIK, NPWP, city,
    // zip, address, note) onto the stored customer with the same id, or adds the customer when
    // none is stored, and queues its upload, in one write transaction (joining an open one). What
    // the form does not edit stays as stored: a server id that the upload stored while the form
    // was open, and what a download changed (code, membership, price group).
    static void saveEdits(const Customer& edited);
    // Every customer in stored order whose name, phone, code and e-mail written one after the
    // other contain text, ignoring case (all customers for an empty text); a live result.
    static objectdb::Results<Customer> search(const QString& text);
    static std::optional<Customer> find(const objectdb::ObjectId& id);
    // The first customer whose temporaryId equals the temporary id, else the first whose serverId
    // equals the server id; an absent argument matches nobody.
    static std::optional<Customer> findByTemporaryOrServerId(const std::optional<qint64>& temporaryId,
                                                             const std::optional<qint64>& serverId);
    static Customer unmanaged(const Customer& customer);
    static std::optional<Customer> unmanaged(const std::optional<Customer>& customer);
    // Every customer, by name.
    static QList<Customer> all();
    // The membership flag of the customer with this server id; false without one.
    static bool hasMembership(const std::optional<qint64>& serverId);
    static std::optional<qint64> priceGroupId(const std::optional<qint64>& serverId,
                                              const std::optional<qint64>& temporaryId);
};
