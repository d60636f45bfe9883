/*
 * Decides what the order detail offers for an order, using only the order, whether the page shows
 * a stored order, and the outlet's settings. It covers the bottom-bar buttons, the header menu,
 * the route a fulfilment status takes and the last action of the general section. It also builds
 * the parts of the customer message: the phone, the filled template, the chat link and the
 * fulfilment history sorted by date. Each function reads only its arguments, so the page can call
 * them on every redraw and the answers follow the order as it changes.
 */
#include "quorvel/module/sale/order_detail/order_detail_rules.h"

#include <algorithm>

namespace OrderDetailRules {

namespace {
const QString kOpen = QStringLiteral("OPEN");

bool isOpen(const Order& order)
{
    return order.status() == kOpen;
}
} // namespace

// An unstored order always gets save, plus payment unless the outlet's role group is "Pelayan". A
// stored order that is not OPEN gets no buttons. An OPEN stored order gets resume, except when it
// has a pay-later due and the outlet does not allow editing such orders; then it gets payment,
// again not for "Pelayan".
BottomBar bottomBar(const Order& order, bool stored, const api::OutletItem& outlet)
{
    const bool waiter = outlet.roleGroup == QStringLiteral("Pelayan");
    BottomBar bar;
    if (!stored) {
        bar.save = true;
        bar.payment = !waiter;
        return bar;
    }
    if (!isOpen(order))
        return bar;
    if (!order.payLaterDue() || outlet.paylaterAllowEditOrder)
        bar.resume = true;
    else
        bar.payment = !waiter;
    return bar;
}

StatusRoute statusRoute(bool storedNow, bool pending)
{
    if (!storedNow)
        return StatusRoute::none;
    return pending ? StatusRoute::withUpload : StatusRoute::server;
}

// Split bill and change due exclude each other: an OPEN order without a pay-later due offers split
// bill, and one with a due offers change due. Pay later needs an order with no status at all and
// with a customer.
QList<MenuEntry> menu(const Order& order, bool stored, StatusRoute route)
{
    QList<MenuEntry> entries;
    if (isOpen(order) && !order.payLaterDue())
        entries.append(MenuEntry::splitBill);
    if (isOpen(order) && order.payLaterDue())
        entries.append(MenuEntry::changeDue);
    if (!order.status() && order.customer())
        entries.append(MenuEntry::payLater);
    if (stored)
        entries.append(MenuEntry::printInvoice);
    // Only an order the server already has: while its upload waits the server could not place
    // the status, and an order never saved is not there at all.
    if (route == StatusRoute::server)
        entries.append(MenuEntry::updateStatus);
    return entries;
}

LastAction lastAction(const Order& order, bool isCart)
{
    if (order.status() == QStringLiteral("CANCEL"))
        return LastAction::none;
    return isCart ? LastAction::cancelChanges : LastAction::returnItem;
}

// Examples: "0812" becomes "62812", and "+62812" becomes "62812". The prefix step runs first and
// only the first "+" goes, so "0+1" becomes "62+1" and then "621".
QString normalizePhone(const QString& phone)
{
    QString out = phone;
    if (out.startsWith(QLatin1Char('0')))
        out = QStringLiteral("62") + out.mid(1);
    const qsizetype plus = out.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        out.remove(plus, 1);
    return out;
}

QString fillTemplate(QString text, const QString& customerName, const QString& orderNumber, const QString& status,
                     const QString& trackingUrl)
{
    text.replace(QStringLiteral("#NamaCustomer"), customerName);
    text.replace(QStringLiteral("#NomorOrder"), orderNumber);
    text.replace(QStringLiteral("#StatusOrder"), status);
    text.replace(QStringLiteral("#TrackingUrl"), trackingUrl);
    return text;
}

QUrl messageLink(const QString& host, const QString& phone, const QString& message)
{
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QByteArray encodedPhone = QUrl::toPercentEncoding(phone);
    const QByteArray encodedText = QUrl::toPercentEncoding(message);
    return QUrl::fromEncoded(base.toUtf8() + '/' + encodedPhone + "?text=" + encodedText, QUrl::StrictMode);
}

QList<OrderFulfillment> sortedFulfillments(const Order& order)
{
    QList<OrderFulfillment> entries = order.fulfillments();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const OrderFulfillment& a, const OrderFulfillment& b) { return a.date() < b.date(); });
    return entries;
}

QString latestStatus(const Order& order)
{
    const QList<OrderFulfillment> entries = sortedFulfillments(order);
    return entries.isEmpty() ? QString() : entries.last().status();
}

} // namespace OrderDetailRules
