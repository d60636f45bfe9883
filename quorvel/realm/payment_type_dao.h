#pragma once
// The outlet's payment types, listed together with the built-in ones the system handles itself.

#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_master.h"

#include "quorvel/api/endpoint/versioning/versioning_master.h"

#include <QList>
#include <QString>

#include <optional>

class PaymentTypeDao {
public:
    // Stores a downloaded payment-type page under the versioned-upsert rule. One write
    // transaction (joining an open one); an error stores nothing of the page.
    static void insertOrUpdate(VersionKey key, const api::VersioningPaymentTypeResponse& page,
                               qint64 serverLatestVersion = 0);
    // Detached copies of the stored types by name, then (unless storedOnly) the four built-in
    // e-wallets and, when the card-terminal setting is enabled, the card terminal.
    static QList<PaymentType> all(bool storedOnly = false);
    // The first stored type with exactly this name (case counts), or none.
    static std::optional<PaymentType> findByName(const QString& name);
    static PaymentType unmanaged(const PaymentType& type);
};
