/*
 * Keeps the bookkeeping that every payment screen in the process shares. Two function-local sets
 * hold order ids: one for payments under way and one for orders stored as paid, and PayHold fills
 * and reads both. The file also maps the built-in wallet type names to the method a QRIS request
 * carries, reads a payment type out of route extras, builds the kit's field frame and shows the
 * generic failure overlay. The sets live as long as the process and are emptied only by
 * PayHold::reset.
 */
#include "quorvel/module/payment/common/payment_roads.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>

#include <memory>

namespace payment_roads {

namespace {

// Function-local, so the set exists on first use from any screen. It holds the ids of orders whose
// PayHold is currently held.
QSet<QString>& running()
{
    static QSet<QString> ids;
    return ids;
}

// Ids are added by markPaid and removed only by reset.
QSet<QString>& paid()
{
    static QSet<QString> ids;
    return ids;
}

} // namespace

std::optional<QString> walletMethod(const QString& name)
{
    // Exact, case-sensitive match on the full type name; any other spelling gives none.
    if (name == QLatin1String("GOPAY-OFFICIAL"))
        return QStringLiteral("GOPAY");
    if (name == QLatin1String("DANA-OFFICIAL"))
        return QStringLiteral("DANA");
    if (name == QLatin1String("SHOPEE PAY-OFFICIAL"))
        return QStringLiteral("SHOPEEPAY");
    if (name == QLatin1String("LINKAJA-OFFICIAL"))
        return QStringLiteral("LINKAJA");
    return std::nullopt;
}

bool isWallet(const QString& name)
{
    return walletMethod(name).has_value();
}

PaymentType blankType()
{
    return PaymentType(0, objectdb::Decimal128(), false, false, 0, {});
}

QString nameOf(const std::optional<PaymentType>& type)
{
    return type ? type->name().value_or(QString()) : QString();
}

std::optional<PaymentType> paymentTypeOf(const router::Extra& extra, const QString& key)
{
    // A route may carry either a PaymentType or an optional one under the key. An optional that
    // holds none gives none here too.
    if (auto type = extra.get<PaymentType>(key))
        return type;
    if (auto type = extra.get<std::optional<PaymentType>>(key))
        return *type;
    return std::nullopt;
}

QWidget* fieldBox(QLineEdit* edit)
{
    auto* frame = new QFrame;
    frame->setProperty("kit", QStringLiteral("fieldBox"));
    frame->setMinimumHeight(44);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->addWidget(edit);
    return frame;
}

PayHold::PayHold(const QString& orderId) : m_id(orderId)
{
    // Refused when the order is running or already paid. m_held then stays false, so the
    // destructor leaves the other holder's entry in place.
    if (running().contains(orderId) || paid().contains(orderId))
        return;
    running().insert(orderId);
    m_held = true;
}

PayHold::~PayHold()
{
    // Only the holder that inserted the id removes it; paid ids stay.
    if (m_held)
        running().remove(m_id);
}

void PayHold::markPaid()
{
    paid().insert(m_id);
}

bool PayHold::busy(const QString& orderId)
{
    return running().contains(orderId) || paid().contains(orderId);
}

void PayHold::reset()
{
    running().clear();
    paid().clear();
}

} // namespace payment_roads

namespace payment_requests {

void showFailure()
{
    auto shown = BaseOverlays::error(i18n::tr("there_is_something_wrong_please_try_again_later"));
    Q_UNUSED(shown);
}

} // namespace payment_requests
