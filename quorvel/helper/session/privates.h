#pragma once
// Privates: the signed-in session of this cashier device. Stores what the server returns at
// sign-in, makes an outlet current, signs out, keeps the current outlet's settings in memory and
// hands out the per-device numbers orders need (temporary identifiers, order numbers, queue
// numbers).
//
// Signed in means exactly: the preference SESSION_ID is stored. The session token is a secret:
// nothing here writes it to the console or a log.

#include "quorvel/api/endpoint/outlet/outlet_item.h"

#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace api {
class SignInResponse;
}

// Reading the current outlet while none is held.
class NoCurrentOutletError : public std::logic_error {
public:
    NoCurrentOutletError() : std::logic_error("no current outlet") {}
};

// Another outlet was chosen while uploads of this device still wait: switching would clear the
// local store and the sync queue with it, so the switch is refused until they were sent.
class PendingUploadsError : public std::runtime_error {
public:
    explicit PendingUploadsError(int count) : std::runtime_error("uploads are still pending"), m_count(count) {}
    int count() const { return m_count; }

private:
    int m_count;
};

// An upload the server refused for good (a 4xx answer other than 401, 408 and 429): sending it
// again as it stands will not change the answer.
struct RefusedUpload {
    QString what;    // the order's number, the customer's or the table's name
    QString message; // the server's words, empty when it gave none
};

// Another outlet was chosen while the only uploads left are ones the server refused for good.
// Switching clears them with the local store, so the cashier must agree to leave them behind
// first (openSession with leaveRefusedUploads).
class RefusedUploadsError : public std::runtime_error {
public:
    explicit RefusedUploadsError(std::vector<RefusedUpload> uploads)
        : std::runtime_error("uploads refused by the server would be left behind"), m_uploads(std::move(uploads))
    {
    }
    const std::vector<RefusedUpload>& uploads() const { return m_uploads; }

private:
    std::vector<RefusedUpload> m_uploads;
};

// What the session needs from the levels above it (server, local store, open order). The
// composition root installs them at start-up (SessionService::install()); a session operation
// whose port is missing throws std::logic_error instead of quietly doing half its work.
struct SessionPorts {
    // Asks the server to end the session; true once it agreed (status 200).
    std::function<QCoro::Task<bool>()> confirmSignOut;
    // Removes what belongs to the signed-out user from the local store (shift closings, the
    // outlet's version rows).
    std::function<void()> clearSignedOutData;
    // Empties the whole local store (another outlet was chosen).
    std::function<void()> clearLocalStore;
    // How many entries of the sync queue may still go up (not refused by the server for good).
    std::function<int()> pendingUploads;
    // The entries of the sync queue the server refused for good.
    std::function<std::vector<RefusedUpload>()> refusedUploads;
    // The outlet the sync queue's entries were made for, as the local store tells it; none when
    // it does not tell one.
    std::function<std::optional<qint64>()> uploadsOutlet;
    // Drops the open order held in memory.
    std::function<void()> clearOpenOrder;
    // Whether an order stored on this device, now or before, carried this number (order number,
    // line or payment id).
    std::function<bool(qint64)> isNumberStored;
    // Asks the server whether an item serial number may be sold; true exactly for status 200.
    std::function<QCoro::Task<bool>(QString serialNumber, qint64 itemId)> validateSerialNumber;
    // Whether requests currently go to the backup servers.
    std::function<bool()> usingBackupServer;
};

class Privates {
public:
    static void setPorts(SessionPorts ports);
    static const SessionPorts& ports();

    // Loads the current outlet from the preference OUTLET when stored (a text that is not the
    // JSON of outlet settings throws), then answers whether SESSION_ID is stored.
    static bool authenticated();
    // authenticated() for a road that only asks where to go: stored outlet settings that cannot be
    // read count as no session (and are logged), since signing in again replaces them.
    static bool hasReadableSession();

    // The current outlet; throws NoCurrentOutletError when none is held.
    static const api::OutletItem& currentOutlet();
    static bool hasCurrentOutlet();
    // Makes the outlet current (the version check after downloading the outlet settings, the
    // customer display's message handler); none drops it.
    static void setCurrentOutlet(std::optional<api::OutletItem> outlet);

    // Stores the session of a sign-in answer and makes the outlet current, in one write of the
    // preferences: what signIn() and selectOutlet() do, but either all of it is kept or nothing
    // (PreferenceWriteError). Another outlet than the last one while uploads wait throws
    // PendingUploadsError before anything changes; while only refused ones wait it throws
    // RefusedUploadsError, unless the cashier agreed to leave them behind.
    static QCoro::Task<void> openSession(qint64 deviceId, const QString& sessionId, const api::SignInResponse& response,
                                         qint64 outletId, bool leaveRefusedUploads = false);

    // Stores the session: SESSION_ID, EMAIL, USERNAME, USERCODE, PHONE, ADDRESS,
    // COMPANY_ROUNDING, SESSION_EXPIRED (false), DEVICE, COMPANY_ID, WEB_ORDER_BASE_PATH,
    // CURRENCY ("Rp" when the response has none or an empty one), CURRENCY_DECIMAL_PLACE, in
    // this order. A text or number the response lacks leaves the earlier value in place. All in one
    // write: when it fails, PreferenceWriteError is thrown and none of it is kept.
    static QCoro::Task<void> signIn(qint64 deviceId, const QString& sessionId, const api::SignInResponse& response);

    // Clears the local database when outletId differs from LAST_OUTLET_ID (an absent one always
    // differs) and from the outlet the queued uploads were made for, then stores OUTLET_ID and
    // CASH_RECAPITULATION_START (now, in milliseconds).
    // The sync queue is never cleared with uploads in it: another outlet while entries that may
    // still go up wait throws PendingUploadsError (with their number) and changes nothing; while
    // only entries the server refused for good wait, RefusedUploadsError, unless
    // leaveRefusedUploads. A failed write of the two preferences throws PreferenceWriteError.
    static QCoro::Task<void> selectOutlet(qint64 outletId, bool leaveRefusedUploads = false);

    // Ends the session. Without force, only after the sale server confirmed the sign-out (status
    // 200); otherwise nothing changes. Then: LAST_OUTLET_ID ← the current outlet's id (or the
    // stored OUTLET_ID when no outlet is loaded); the session preferences are removed; the
    // outlet's version rows and the shift closings are deleted; the open order and the current
    // outlet are dropped; with a navigation context the app goes to "/sign-in". The loader shows
    // meanwhile. A forced sign-out without a stored session does nothing (so two refused
    // requests end the session once); a sign-out without force while another waits for the
    // server does nothing. A failure of the database clean-up is passed on after the session
    // has ended. A forced sign-out tells the cashier why they are back at the sign-in screen.
    static QCoro::Task<void> signOut(bool force = false);

    // A new number made of the device id's digits (DEVICE, or a random 8-digit number) followed
    // by eight random digits in [10,000,000, 100,000,000) from the system-seeded generator,
    // drawn again while the number is one this process handed out or one that an order, line
    // or payment stored on this device carries (the index of used numbers: one look-up, so
    // the cost does not grow with the store). Always fits in 64 bits: a device id too long for
    // that contributes its last 10 digits.
    static qint64 uniqueId();

    // The next number of the outlet's daily queue (1 on the first take of a day), or none when
    // the current outlet does not number its queue. Stores the time of the take and the number.
    static QCoro::Task<std::optional<qint64>> queueNumber();

    // The order-tracking link of a code: the tracking endpoint (the backup one while the backup
    // servers are in use) followed by "/share/" and the code.
    static QString trackingUrl(const QString& code);

    // The outlet's word for a facility: DYNAMIC_CAPTION, else the translation of "table".
    static QString facilityLabel();

    // Checks an item serial number with the server: true exactly for status 200; false for any
    // other status and when the call fails. The loader shows meanwhile.
    static QCoro::Task<bool> validateSn(const QString& serialNumber, QWidget* context, qint64 itemId);

    // Forgets the current outlet, the numbers handed out and the sign-out guard. For tests.
    static void resetForTests();
    // Draws the eight random digits of uniqueId() from `source` (empty: the system generator).
    // For tests.
    static void setRandomSourceForTests(std::function<qint64()> source);
};
