/*
 * Builds the QRIS screen from the route's extra, mirrors it on the customer display, and lets the
 * cashier ask the application-wide QrisBloc whether the code was paid. check adds a verify event.
 * onState reacts only to a success carrying this page's order number and sets m_done, so later
 * presses and repeated successes do nothing. paid then finishes the payment: a split part pops the
 * route with true. A single payment is stored under a PayHold and leads to the success screen. On
 * a failed store m_done is cleared so the cashier can check again.
 */
#include "quorvel/module/payment/qris/qris_page.h"
#include "quorvel/module/order_route_extra.h"

#include "quorvel/module/payment/common/payment_roads.h"
#include "quorvel/module/payment/qris/qris_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_json.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/external_displays.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/widget/network_picture.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/qr_code_view.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QDateTime>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using D = Decimal128Extension;

namespace {

// Turns the JSON into the map form the customer display message is built from, using Formats for
// both steps.
QVariantMap ready(const nlohmann::ordered_json& json)
{
    QVariantMap map = Formats::fromJson(json).toMap();
    return Formats::convert(map);
}

} // namespace

// Missing extras fall back as follows: a freshly created order, amount 0, a blank payment type,
// and splitted false.
QrisPage::QrisPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<QrisBloc>()),
      m_order(order_route::orderOf(state.extra).value_or(Orders::getInstance().create())),
      m_amount(state.extra.value<double>(QStringLiteral("amount"), 0)),
      m_paymentType(payment_roads::paymentTypeOf(state.extra).value_or(payment_roads::blankType())),
      m_response(state.extra.value<api::PayWithQrisResponse>(QStringLiteral("payWithQrisResponse"))),
      m_reference(state.extra.value<std::optional<QString>>(QStringLiteral("reference"))),
      m_splitted(state.extra.value<bool>(QStringLiteral("splitted"), false))
{
    setObjectName(QStringLiteral("qrisPage"));
    build();
    // The loader is shown from the loading state to the finished state of the shared bloc.
    RequestView::watch(this, m_bloc, RequestReactions<QrisState>::between<QrisVerifyLoading, QrisVerifyFinished>());
    // Each state change of the shared bloc reaches onState, which keeps only successes for this
    // order.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &QrisPage::onState);

    // The customer sees the code on their display as well.
    QVariantMap data;
    data.insert(QStringLiteral("paymentType"), ready(PaymentTypeJ::toJson(m_paymentType)));
    data.insert(QStringLiteral("payWithQrisResponse"), ready(m_response.toJson()));
    data.insert(QStringLiteral("order"), ready(OrderJ::toJson(m_order)));
    data.insert(QStringLiteral("amount"), m_amount);
    // The display message has type qris and carries the payment type, the server response, the
    // order and the amount.
    ExternalDisplays::send({{QStringLiteral("type"), QStringLiteral("qris")}, {QStringLiteral("data"), data}});
}

QrisPage::~QrisPage() = default;

void QrisPage::build()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    const QString name = payment_roads::nameOf(m_paymentType);
    const QString code = m_response.qris.value_or(QString());
    // Only these two exact wallet names get an image address from the server. Every other type
    // draws its QR code locally from the code string.
    if (name == QLatin1String("GOPAY-OFFICIAL") || name == QLatin1String("SHOPEE PAY-OFFICIAL")) {
        // The server gives the address of an image of the code: shown once loaded, its address
        // until then (or when it cannot be loaded, so the cashier sees what went wrong).
        QLabel* image = BaseTheme::label(code, 12, 400, QStringLiteral("variant"));
        image->setObjectName(QStringLiteral("qrisImage"));
        image->setWordWrap(true);
        image->setAlignment(Qt::AlignCenter);
        image->setFixedSize(300, 300);
        column->addWidget(image, 0, Qt::AlignHCenter);
        // The picture replaces the address text once loaded, scaled to fit 300 by 300 with its
        // aspect ratio kept.
        network_picture::fetch(QUrl(code), image, [image](const QPixmap& picture) {
            image->setPixmap(picture.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        });
    } else {
        auto* qr = new QrCodeView(code, 300);
        qr->setObjectName(QStringLiteral("qrisCode"));
        qr->setFixedSize(300, 300);
        column->addWidget(qr, 0, Qt::AlignHCenter);
    }
    column->addWidget(BaseTheme::label(i18n::tr("amount"), 14, 400, QStringLiteral("variant")), 0, Qt::AlignHCenter);
    QLabel* amount = BaseTheme::label(Formats::spell(m_amount), 28, 800);
    amount->setObjectName(QStringLiteral("qrisAmount"));
    column->addWidget(amount, 0, Qt::AlignHCenter);
    // The time shown is when the screen was built, followed by the order number, or nothing if the
    // order has none.
    column->addWidget(BaseTheme::label(Formats::dateTime(Jiffy(QDateTime::currentDateTime())) + QStringLiteral(" • ")
                                           + m_order.number().value_or(QString()),
                                       13, 400, QStringLiteral("variant")),
                      0, Qt::AlignHCenter);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(content);

    auto* check = new QPushButton(i18n::tr("check_payment_status").toUpper());
    check->setObjectName(QStringLiteral("checkPaymentStatus"));
    check->setFixedHeight(50);
    BaseTheme::setRole(check, QStringLiteral("filled"));
    connect(check, &QPushButton::clicked, this, &QrisPage::check);

    BaseScaffold::Options options;
    options.appBar = new BaseAppBar({.title = QStringLiteral("QRIS")});
    options.bodyBuilder = [scroll] { return scroll; };
    options.bottomNavigationBar = check;
    auto* scaffold = new BaseScaffold(std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
}

void QrisPage::check()
{
    // Once a success has been taken, further presses send no more requests.
    if (m_done)
        return;
    m_bloc.add(QrisVerify{m_order, m_amount, m_paymentType});
}

void QrisPage::onState()
{
    const QrisState& state = m_bloc.state();
    const QString number = m_order.number().value_or(QString());
    if (const auto* success = std::get_if<QrisVerifySuccess>(&state)) {
        // With one bloc for the whole application, a success for another order number is ignored.
        // So is a second success for this one.
        if (success->orderNumber != number || m_done)
            return;
        m_done = true;
        // The task is started and not awaited; paid runs on by itself.
        auto task = paid();
        Q_UNUSED(task);
    }
}

QCoro::Task<> QrisPage::paid()
{
    // A split part is not stored here. The screen closes with true, and what comes next is handled
    // by whoever pushed it.
    if (m_splitted) {
        router::Router::popFrom(this, true);
        co_return;
    }
    payment_roads::PayHold hold(m_order.id().toHex());
    // If the hold is not taken, nothing is stored and m_done stays true.
    if (!hold.held())
        co_return;
    // The page may be destroyed while the store is awaited, so it is checked through self
    // afterwards.
    QPointer<QrisPage> self(this);
    // The store works on a copy held by the coroutine, so it does not touch m_order. The copy is
    // what the success screen receives.
    auto working = std::make_shared<Order>(m_order);
    QCoro::Task<StoreResult> stored
        = Orders::getInstance().singlePay(*working, D::numValue(working->total()), m_reference);
    const StoreResult result = co_await std::move(stored);
    if (!result.stored()) {
        // The error is shown even when the page is gone. The retry flag is only reset on a live
        // page.
        if (self)
            m_done = false;
        auto shown = BaseOverlays::error(i18n::tr("there_is_something_wrong_please_try_again_later"));
        Q_UNUSED(shown);
        co_return;
    }
    // The hold is marked paid before the page is checked, so it is recorded even if the screen has
    // closed.
    hold.markPaid();
    if (!self)
        co_return;
    // go, unlike push, replaces the stack; the success screen gets an unmanaged copy of the stored
    // order.
    if (auto* router = router::Router::of(this))
        router->go(routes::payment::success, router::Extra{{QStringLiteral("order"), OrderDao::unmanaged(*working)}});
}
