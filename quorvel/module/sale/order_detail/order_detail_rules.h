#pragma once
// What the order detail offers for an order, decided from the order, whether the page shows a
// stored order, and the outlet's settings: the bottom bar, the header menu, the last action of
// the general section; and the texts of the customer message. Pure: no widgets, no database.

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/realm/schemas_order.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace OrderDetailRules {

struct BottomBar {
    bool save = false;
    bool payment = false;
    bool resume = false;
    bool operator==(const BottomBar&) const = default;
};

// `stored`: the page was opened for a stored order (it has an id).
BottomBar bottomBar(const Order& order, bool stored, const api::OutletItem& outlet);

enum class MenuEntry { splitBill, changeDue, payLater, printInvoice, updateStatus };

// Where a fulfilment status goes: to the server, which already has the order; or with the
// order's own upload, which still waits in the sync queue; or nowhere (never stored).
enum class StatusRoute { server, withUpload, none };
// `storedNow`: the store holds the order; `pending`: its "ORDER" upload still waits.
StatusRoute statusRoute(bool storedNow, bool pending);

// `isCart`: the order is the open order itself.
QList<MenuEntry> menu(const Order& order, bool stored, StatusRoute statusRoute);

enum class LastAction { none, cancelChanges, returnItem };
LastAction lastAction(const Order& order, bool isCart);

// A phone as the messaging link wants it: a leading "0" becomes "62", then the first "+" goes.
QString normalizePhone(const QString& phone);
// The customer message: every placeholder of the template replaced.
QString fillTemplate(QString text, const QString& customerName, const QString& orderNumber, const QString& status,
                     const QString& trackingUrl);
// The click-to-chat link: "<host>/<phone>?text=<message>", phone and message percent-encoded so
// that neither can add a path, a query key or a fragment of its own.
QUrl messageLink(const QString& host, const QString& phone, const QString& message);
// The status of the latest entry by date, or empty.
QString latestStatus(const Order& order);
// The entries oldest first (stable for equal dates).
QList<OrderFulfillment> sortedFulfillments(const Order& order);

} // namespace OrderDetailRules

namespace OrderDetailRules {

// The choices of the print option dialog: receipt 0/1, checklist and label 0 none, 1 all, 2 new.
struct PrintChoices {
    int receipt = 0;
    int checklist = 0;
    int label = 0;
    bool operator==(const PrintChoices&) const = default;

    // A tile: off (0) becomes "all" (1); on becomes off.
    static int tapTile(int choice) { return choice > 0 ? 0 : 1; }
    bool all() const { return receipt > 0 && checklist > 0 && label > 0; }
    // The "print all" box: ticked sets all three to 1, unticked clears them.
    void setAll(bool on) { receipt = checklist = label = on ? 1 : 0; }
};

} // namespace OrderDetailRules
