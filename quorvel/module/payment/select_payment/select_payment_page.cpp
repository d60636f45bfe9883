/*
 * Shows the payment choice for the route's order. The scaffold builds the body from
 * m_paymentTypes, which is read from PaymentTypeDao at construction and again on each load success
 * of the application-wide SelectPaymentBloc. Pulling the list adds the load event, and RequestView
 * shows the loader from loading to finished. The split button and every tile lead to
 * paymentTypeSelected. It pushes the payment route with the order and, unless the payment is
 * split, the chosen type.
 */
#include "quorvel/module/payment/select_payment/select_payment_page.h"
#include "quorvel/module/order_route_extra.h"

#include "quorvel/module/payment/common/payment_roads.h"
#include "quorvel/module/payment/select_payment/select_payment_bloc.h"

#include "quorvel/constant/preference_key.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/widget/payment_type_select_widget.h"
#include "quorvel/widget/payment_type_widget.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/pull_to_refresh.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Green payments icon, 30 pixels square, for the last-used cash tile.
QWidget* cashIcon()
{
    auto* icon = new QLabel;
    icon->setPixmap(BaseIcons::named(QStringLiteral("payments"), QColor(0x2e, 0x7d, 0x32), 30));
    icon->setFixedSize(30, 30);
    return icon;
}

} // namespace

// The order stays empty when the extra has none. In that case every choice does nothing.
SelectPaymentPage::SelectPaymentPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<SelectPaymentBloc>()), m_order(order_route::orderOf(state.extra)),
      m_paymentTypes(PaymentTypeDao::all())
{
    setObjectName(QStringLiteral("selectPaymentPage"));
    BaseScaffold::Options options;
    options.appBar = new BaseAppBar({.title = i18n::tr("select_payment_method")});
    // The builder is called again by rebuild, so the body always reflects the current
    // m_paymentTypes.
    options.bodyBuilder = [this] { return body(); };
    m_scaffold = new BaseScaffold(std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);

    RequestView::watch(
        this, m_bloc,
        RequestReactions<SelectPaymentState>::between<SelectPaymentLoadLoading, SelectPaymentLoadFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SelectPaymentPage::onState);
}

SelectPaymentPage::~SelectPaymentPage() = default;

void SelectPaymentPage::refresh()
{
    m_bloc.add(SelectPaymentLoad{});
}

void SelectPaymentPage::onState()
{
    // Any load success of the shared bloc rereads the store and rebuilds the body, even one
    // started from another page.
    if (std::holds_alternative<SelectPaymentLoadSuccess>(m_bloc.state())) {
        m_paymentTypes = PaymentTypeDao::all();
        m_scaffold->rebuild();
    }
}

QCoro::Task<> SelectPaymentPage::paymentTypeSelected(std::optional<PaymentType> type)
{
    auto* router = router::Router::of(this);
    // With no router or no order, the choice is dropped silently.
    if (!router || !m_order)
        co_return;
    router::Extra extra{{QStringLiteral("order"), *m_order}};
    if (type)
        extra.set(QStringLiteral("paymentType"), *type);
    // Waits for the pushed payment screen to close; its result is not used.
    QCoro::Task<router::Value> pushed = router->push(routes::payment::payment, std::move(extra));
    co_await std::move(pushed);
}

QWidget* SelectPaymentPage::body()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);

    QPushButton* split = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("split_payment"),
                                             QStringLiteral("payments"), QStringLiteral("splitPayment"));
    split->setMinimumHeight(44);
    // Button and tile callbacks can outlive the page, so each one checks self first.
    QPointer<SelectPaymentPage> self(this);
    connect(split, &QPushButton::clicked, this, [self] {
        if (self) {
            auto task = self->paymentTypeSelected(std::nullopt);
            Q_UNUSED(task);
        }
    });
    column->addWidget(split);

    const PaymentTypeCallback onSelected = [self](const PaymentType& type) -> QCoro::Task<> {
        if (self)
            co_await self->paymentTypeSelected(type);
    };

    // The last-used section shows the cash tile whatever type the stored id names.
    const std::optional<qint64> lastUsed = Preferences::getInt(PreferenceKey::LAST_USED_PAYMENT_ID);
    // The section shows only when the stored id matches one of the loaded types. For example, a
    // stored id of 7 with no type 7 in the list hides it.
    const bool showLastUsed = lastUsed
        && std::any_of(m_paymentTypes.begin(), m_paymentTypes.end(),
                       [&](const PaymentType& t) { return t.id() == *lastUsed; });
    if (showLastUsed) {
        QLabel* heading = BaseTheme::label(i18n::tr("last_used"), 16, 700);
        heading->setObjectName(QStringLiteral("lastUsed"));
        column->addWidget(heading);
        // The tile always offers cash, with the cash icon and the cash name.
        column->addWidget(
            new PaymentTypeSelectWidget(m_paymentTypes, cashIcon(), i18n::tr("cash"), payment_roads::cash, onSelected));
    }
    column->addWidget(new PaymentTypeWidget(m_paymentTypes, onSelected, true));
    column->addStretch(1);
    QScrollArea* scroll = BaseWidgets::scrollBody(content, QStringLiteral("selectPaymentList"));
    // Pulling the list down brings the payment types changed on the server; the list is drawn
    // again when they are stored.
    new PullToRefresh(scroll, [self]() -> QCoro::Task<> {
        if (self)
            self->refresh();
        co_return;
    });
    return scroll;
}
