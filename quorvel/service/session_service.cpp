/*
 * Fills the session ports that Privates calls. Server sign-out and serial-number validation are
 * each reduced to whether the answer was OK. The other ports clear local data, report the sync
 * queue's sendable and refused uploads, clear the open order and tell whether the backup server is
 * in use. install() hands them over in one move.
 */
#include "quorvel/service/session_service.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/connection_manager.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_cash.h"
#include "quorvel/realm/schemas_sync.h"
#include "quorvel/realm/sync_queue_dao.h"

namespace api {
namespace {

// Within a single write, removes the version records keyed OTL and CRP and every cash
// recapitulation together with its detail records, the details before the recapitulations
// themselves.
void clearSignedOutData()
{
    objectdb::Database& db = Realms::get();
    db.write([&db] {
        db.removeWhere<Version>(QStringLiteral("key IN {'OTL', 'CRP'}"));
        // The parts go with their shift closing; naming them keeps the intent visible.
        db.removeAll<CashRecapitulationAutoDetail>();
        db.removeAll<CashRecapitulationAuto>();
        db.removeAll<CashRecapitulationManual>();
        db.removeAll<CashRecapitulationPayment>();
        db.removeAll<CashRecapitulationTopupDeposit>();
        db.removeAll<CashRecapitulation>();
    });
}

} // namespace

void SessionService::install()
{
    SessionPorts ports;
    // Only an OK answer counts as a confirmed sign-out; any other answer gives false.
    ports.confirmSignOut = []() -> QCoro::Task<bool> {
        const ApiResponse response = co_await ApiManager::signOut();
        co_return response.isOk();
    };
    ports.clearSignedOutData = clearSignedOutData;
    ports.clearLocalStore = [] { Realms::clear(); };
    ports.pendingUploads = [] { return SyncQueueDao::sendable(); };
    // Each refused entry becomes its description plus the server's message, which is empty when
    // the server gave none.
    ports.refusedUploads = [] {
        std::vector<RefusedUpload> refused;
        for (const SyncQueue& entry : SyncQueueDao::refusedEntries())
            refused.push_back({SyncQueueDao::describe(entry), entry.errorMessage().value_or(QString())});
        return refused;
    };
    ports.uploadsOutlet = SyncQueueDao::outlet;
    ports.clearOpenOrder = [] { Orders::getInstance().clearCurrentOrder(); };
    ports.isNumberStored = OrderDao::numberUsed;
    // serialNumber is taken by value, so the coroutine frame keeps its own copy across the await.
    ports.validateSerialNumber = [](QString serialNumber, qint64 itemId) -> QCoro::Task<bool> {
        const ApiResponse response = co_await ApiManager::validateSn(serialNumber, itemId);
        co_return response.isOk();
    };
    ports.usingBackupServer = [] { return ConnectionManager::getInstance().isUsingBackup(); };
    Privates::setPorts(std::move(ports));
}

} // namespace api
