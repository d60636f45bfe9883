/*
 * Adds one part of a split payment to an order. The page has an amount, a payment method chosen in
 * a side sheet, an actual handed-over amount for inputable types and an optional reference. pay()
 * validates, takes a hold keyed by the order id and then takes one of three roads: wallet types go
 * through the QRIS controller, the card terminal is charged at the counter, and any other type is
 * saved at once. Every road ends in savePart, which appends an OrderPayment to m_order and pops
 * the page with true. m_busy blocks further presses while a part is in flight, and m_awaitingQris
 * marks controller states that belong to this page.
 */
#include "quorvel/module/payment/add_payment/add_payment_page.h"
#include "quorvel/module/order_route_extra.h"

#include "quorvel/module/payment/add_payment/add_payment_bloc.h"
#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/electronic_data_captures.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/widget/payment_type_widget.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using D = Decimal128Extension;

namespace {

// Builds a label (with " *" when mandatory), the line edit and an optional trailing widget in one
// row, and a hidden error label. The edit and the error label are handed back through the
// reference parameters. The label's object name "label" is what choose later finds.
QWidget* field(const QString& labelKey, bool mandatory, QLineEdit*& edit, QLabel*& error, const QString& name,
               QWidget* trailing = nullptr)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* label = BaseTheme::label(i18n::tr(labelKey) + (mandatory ? QStringLiteral(" *") : QString()), 13, 600);
    label->setObjectName(QStringLiteral("label"));
    column->addWidget(label);
    auto* row = new QHBoxLayout;
    edit = new QLineEdit;
    row->addWidget(payment_roads::fieldBox(edit), 1);
    if (trailing)
        row->addWidget(trailing);
    column->addLayout(row);
    error = BaseTheme::label(QString(), 12, 400, QStringLiteral("error"));
    error->setObjectName(QStringLiteral("error"));
    error->hide();
    column->addWidget(error);
    return box;
}

// An empty key clears and hides the message. Any other key shows its translation. A null label, as
// for the reference field, is ignored.
void showError(QLabel* label, const QString& key)
{
    if (!label)
        return;
    label->setText(key.isEmpty() ? QString() : i18n::tr(key));
    label->setVisible(!key.isEmpty());
}

} // namespace

AddPaymentPage::AddPaymentPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<AddPaymentBloc>()), m_paymentTypes(PaymentTypeDao::all()),
      m_chosen(payment_roads::blankType())
{
    setObjectName(QStringLiteral("addPaymentPage"));
    // A shared Order from the route is used as-is, so payments appended in savePart land in the
    // caller's own object. Otherwise the order comes from the route extra, or a new one is
    // created.
    if (auto shared = state.extra.get<std::shared_ptr<Order>>(QStringLiteral("order")); shared && *shared)
        m_order = *shared;
    else
        m_order = std::make_shared<Order>(order_route::orderOf(state.extra).value_or(Orders::getInstance().create()));
    const auto cash = PaymentTypeSelectWidget::find(m_paymentTypes, payment_roads::cash);
    // Cash is the default when present, then the first type, then a blank type when the list is
    // empty.
    m_chosen = cash ? *cash : (m_paymentTypes.isEmpty() ? payment_roads::blankType() : m_paymentTypes.first());
    // Must come before choose: choose writes to m_method, m_actualBox and m_referenceBox, which
    // only build creates.
    build();
    RequestView::watch(
        this, m_bloc,
        RequestReactions<AddPaymentState>::between<AddPaymentGenerateQrisLoading, AddPaymentGenerateQrisFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &AddPaymentPage::onState);
    choose(m_chosen);
}

AddPaymentPage::~AddPaymentPage() = default;

void AddPaymentPage::build()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);

    auto* max = new QPushButton(QStringLiteral("MAX"));
    max->setObjectName(QStringLiteral("max"));
    max->setFlat(true);
    column->addWidget(field(QStringLiteral("amount"), true, m_amount, m_amountError, QStringLiteral("amount"), max));
    // MAX puts the unpaid amount into both fields. For example, with 75,000 unpaid, both the
    // amount and the actual field read the formatted 75,000.
    connect(max, &QPushButton::clicked, this, [this] {
        const QString text = Formats::spell(OrderExtension::amountUnpaid(*m_order));
        m_amount->setText(text);
        m_actual->setText(text);
    });
    // What is typed as the amount is also the amount handed over, until changed there.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) { m_actual->setText(text); });

    column->addWidget(BaseTheme::label(i18n::tr("payment_method"), 13, 600));
    m_method = new QPushButton;
    m_method->setObjectName(QStringLiteral("paymentMethod"));
    m_method->setMinimumHeight(40);
    m_method->setIcon(BaseIcons::namedIcon(QStringLiteral("arrow_drop_down"), AppColors::onSurface(), 20));
    // Right-to-left direction places the drop-down arrow after the method's name.
    m_method->setLayoutDirection(Qt::RightToLeft);
    // The page pointer and the types are passed by value to the coroutine because this click
    // handler returns before the sheet closes. The QPointer turns into null if the page is
    // destroyed meanwhile. The task starts at once, so dropping it still shows the sheet.
    connect(m_method, &QPushButton::clicked, this, [this] {
        QPointer<AddPaymentPage> self(this);
        auto flow = [](QPointer<AddPaymentPage> page, QList<PaymentType> types) -> QCoro::Task<> {
            auto* list = new PaymentTypeWidget(
                types,
                [page](const PaymentType& type) -> QCoro::Task<> {
                    if (page) {
                        page->choose(type);
                        // After a choice, the open list is found by its object name in the window
                        // and popped, which closes the side sheet.
                        if (auto* sheet
                            = page->window()->findChild<PaymentTypeWidget*>(QStringLiteral("paymentTypeWidget")))
                            router::Router::popFrom(sheet);
                    }
                    co_return;
                },
                false);
            auto* scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            list->setProperty("kit", QStringLiteral("scrollBody"));
            scroll->setWidget(list);
            QCoro::Task<router::Value> shown = BaseSideSheet::right(scroll, i18n::tr("select_payment_method"));
            co_await std::move(shown);
        };
        auto task = flow(self, m_paymentTypes);
        Q_UNUSED(task);
    });
    column->addWidget(m_method);

    m_actualBox
        = field(QStringLiteral("actual_pay_amount"), true, m_actual, m_actualError, QStringLiteral("actualPayAmount"));
    column->addWidget(m_actualBox);
    // The reference field gets no error message, so its error label goes into a throwaway pointer.
    QLabel* unused = nullptr;
    m_referenceBox = field(QStringLiteral("reference"), false, m_reference, unused, QStringLiteral("reference"));
    // Kept so that choose can add or drop the " *" on the reference label.
    m_referenceLabel = m_referenceBox->findChild<QLabel*>(QStringLiteral("label"));
    column->addWidget(m_referenceBox);

    m_payButton = new QPushButton(i18n::tr("pay").toUpper());
    m_payButton->setObjectName(QStringLiteral("payPart"));
    m_payButton->setMinimumHeight(48);
    BaseTheme::setRole(m_payButton, QStringLiteral("filled"));
    connect(m_payButton, &QPushButton::clicked, this, [this] {
        auto task = pay();
        Q_UNUSED(task);
    });
    // Return in the amount field acts as a press of the pay button.
    connect(m_amount, &QLineEdit::returnPressed, m_payButton, &QPushButton::click);
    column->addWidget(m_payButton);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(content);

    QLabel* remainingLabel = BaseTheme::label(i18n::tr("remaining_payment") + QStringLiteral(" : "), 14);
    remainingLabel->setObjectName(QStringLiteral("remainingLabel"));
    // The remaining amount is computed once, when the page is built.
    QLabel* remaining = BaseTheme::label(Formats::spell(OrderExtension::amountUnpaid(*m_order)), 16, 800);
    remaining->setObjectName(QStringLiteral("remaining"));
    auto* bottom = new BaseBottomBar({remainingLabel, remaining}, false);

    BaseScaffold::Options options;
    options.appBar = new BaseAppBar({.title = i18n::tr("add_payment")});
    options.bodyBuilder = [scroll] { return scroll; };
    options.bottomNavigationBar = bottom;
    auto* scaffold = new BaseScaffold(std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
}

// The actual-amount field shows only for inputable types. The reference field is hidden for cash
// and for the card terminal; for the terminal, the reference comes from payAtCounter. The star
// follows referenceNumberMandatory.
void AddPaymentPage::choose(const PaymentType& type)
{
    m_chosen = type;
    const QString name = payment_roads::nameOf(type);
    m_method->setText(Formats::spell(type.name()));
    m_actualBox->setVisible(type.inputable());
    m_referenceBox->setVisible(name != payment_roads::cash && name != payment_roads::cardTerminal);
    if (m_referenceLabel)
        m_referenceLabel->setText(i18n::tr("reference")
                                  + (type.referenceNumberMandatory() ? QStringLiteral(" *") : QString()));
}

// Returns the error keys and shows each under its field; an empty list means the check passed. For
// example, with 50,000 remaining, an amount of 60,000 gives
// paid_amount_cannot_be_greater_than_remaining_bill. For an inputable type with an amount of
// 25,000, an actual amount of 20,000 gives cannot_be_less_than_pay_amount. The test !(x > 0) also
// rejects NaN.
QStringList AddPaymentPage::validate()
{
    QStringList errors;
    const double amount = Formats::tryParseNumber(m_amount->text());
    const double remaining = D::numValue(OrderExtension::amountUnpaid(*m_order));
    QString amountError;
    if (!(amount > 0))
        amountError = QStringLiteral("this_field_is_required");
    else if (amount > remaining)
        amountError = QStringLiteral("paid_amount_cannot_be_greater_than_remaining_bill");
    showError(m_amountError, amountError);
    if (!amountError.isEmpty())
        errors << amountError;
    QString actualError;
    if (m_chosen.inputable()) {
        const double actual = Formats::tryParseNumber(m_actual->text());
        if (!(actual > 0))
            actualError = QStringLiteral("this_field_is_required");
        else if (actual < amount)
            actualError = QStringLiteral("cannot_be_less_than_pay_amount");
    }
    showError(m_actualError, actualError);
    if (!actualError.isEmpty())
        errors << actualError;
    return errors;
}

QCoro::Task<> AddPaymentPage::pay()
{
    // m_busy is checked before validation, so a press made while a part is in flight changes no
    // error labels.
    if (m_busy || !validate().isEmpty())
        co_return;
    // One part at a time: a second press while this one is taken is ignored.
    payment_roads::PayHold hold(QStringLiteral("part:") + m_order->id().toHex());
    if (!hold.held())
        co_return;
    const double part = Formats::tryParseNumber(m_amount->text());
    // part counts against the bill and paid is what is handed over. For example, inputable cash
    // with 30,000 typed as the amount and 50,000 as the actual gives part 30,000 and paid 50,000.
    // Non-inputable types use the amount for both.
    const double paid = m_chosen.inputable() ? Formats::tryParseNumber(m_actual->text()) : part;
    const QString name = payment_roads::nameOf(m_chosen);
    QPointer<AddPaymentPage> self(this);
    // The wallet road returns at once. The answer arrives through onState, and m_awaitingQris
    // marks it as this page's own.
    if (payment_roads::isWallet(name)) {
        m_busy = true;
        m_awaitingQris = true;
        m_bloc.add(AddPaymentGenerateQris{*m_order, paid, m_chosen});
        co_return;
    }
    if (name == payment_roads::cardTerminal) {
        m_busy = true;
        QCoro::Task<std::optional<QString>> charged = ElectronicDataCaptures::payAtCounter(paid);
        const std::optional<QString> reference = co_await std::move(charged);
        // The page may have closed while the terminal was charging. With no reference or an empty
        // one, nothing is saved, and the cashier can try again.
        if (!self)
            co_return;
        m_busy = false;
        if (reference && !reference->isEmpty())
            savePart(part, paid, *reference);
        co_return;
    }
    // Any other type is saved at once, with the reference as typed.
    savePart(part, paid, m_reference->text());
}

void AddPaymentPage::savePart(double partAmount, double paidAmount, const QString& reference)
{
    // paidAmount goes in before partAmount. The discount value and discount type are copied from
    // the chosen type.
    m_order->payments().append(OrderPayment(Privates::uniqueId(), m_chosen.id(), m_chosen.name().value_or(QString()),
                                            D::fromNumber(paidAmount), D::fromNumber(partAmount),
                                            m_chosen.discountValue(), objectdb::Decimal128(),
                                            {.reference = reference, .discountType = m_chosen.discountType()}));
    m_busy = true; // closing: no second part from this visit
    router::Router::popFrom(this, true);
}

// A Success state counts only when m_awaitingQris is set. A paid answer is saved directly, a
// non-empty QRIS code opens the QRIS page, and anything else shows an error and frees the page.
// Because Success clears the flag, the Finished state that follows does nothing, and m_busy stays
// set while the QRIS page is open. Finished with the flag still set means no Success came, so both
// flags are cleared.
void AddPaymentPage::onState()
{
    const AddPaymentState& state = m_bloc.state();
    if (const auto* success = std::get_if<AddPaymentGenerateQrisSuccess>(&state)) {
        if (!m_awaitingQris)
            return;
        m_awaitingQris = false;
        if (success->response.paid) {
            // Both values are the amount sent to the server, which is paid from pay().
            savePart(success->amount, success->amount, m_reference->text());
        } else if (success->response.qris && !success->response.qris->isEmpty()) {
            auto task = showQris(*success);
            Q_UNUSED(task);
        } else {
            m_busy = false;
            auto shown = BaseOverlays::error(i18n::tr("unable_to_generate_qris"));
            Q_UNUSED(shown);
        }
    } else if (std::holds_alternative<AddPaymentGenerateQrisFinished>(state) && m_awaitingQris) {
        m_awaitingQris = false;
        m_busy = false;
    }
}

// Opens the QRIS page with the order, amount, type, response and typed reference, marked as
// splitted. Only a true result saves the part. Any other result clears m_busy and leaves this page
// open, so the cashier can try again.
QCoro::Task<> AddPaymentPage::showQris(AddPaymentGenerateQrisSuccess success)
{
    auto* router = router::Router::of(this);
    if (!router)
        co_return;
    QPointer<AddPaymentPage> self(this);
    router::Extra extra{{QStringLiteral("order"), success.order},
                        {QStringLiteral("amount"), success.amount},
                        {QStringLiteral("paymentType"), success.paymentType},
                        {QStringLiteral("payWithQrisResponse"), success.response},
                        {QStringLiteral("reference"), std::optional<QString>(m_reference->text())},
                        {QStringLiteral("splitted"), true}};
    QCoro::Task<router::Value> pushed = router->push(routes::payment::qris, std::move(extra));
    const router::Value result = co_await std::move(pushed);
    // This page may have closed while the QRIS page was open.
    if (!self)
        co_return;
    m_busy = false;
    if (router::resultAs<bool>(result).value_or(false))
        savePart(success.amount, success.amount, m_reference->text());
}
