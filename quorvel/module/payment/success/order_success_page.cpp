/*
 * Shows a finished sale: the total, a payment summary with one row per payment (refunds left out),
 * and buttons to preview or email the receipt and to print a receipt, checklist or label. The
 * constructor sends the order to the customer display and moves the focus to the finish button
 * once the event loop turns. keyPressEvent maps Enter and Escape onto the buttons. finish runs
 * once: it reserves or frees the order's facility according to the check tile, goes to the sale
 * screen and sends an empty display message. The scaffold builds the body again on theme changes,
 * so choices that must survive a rebuild live in fields.
 */
#include "quorvel/module/payment/success/order_success_page.h"
#include "quorvel/module/order_route_extra.h"

#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_json.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/external_displays.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/widget/payment_type_item_widget.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/check_tile.h"
#include "base/src/widget/lottie_view.h"
#include "base/src/widget/rounded_box.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using D = Decimal128Extension;

namespace {

// Negative values in parentheses, others as their absolute value.
QString summaryValue(const objectdb::Decimal128& value)
{
    // For example, -1500 is shown as the spelled 1500 inside parentheses, while 1500 is shown
    // plainly.
    const double v = D::numValue(value);
    const QString text = Formats::spell(std::abs(v));
    return v < 0 ? QStringLiteral("(%1)").arg(text) : text;
}

// The label takes the stretch, so the value sits at the right edge of the row.
QWidget* summaryRow(const QString& label, const objectdb::Decimal128& value, const QString& name)
{
    auto* row = new QWidget;
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(BaseTheme::label(label, 14, 700, QStringLiteral("onBlueContainer")), 1);
    QLabel* value0 = BaseTheme::label(summaryValue(value), 14, 700, QStringLiteral("onBlueContainer"));
    value0->setObjectName(QStringLiteral("value"));
    layout->addWidget(value0);
    return row;
}

// A rounded button in the swatch's container colours. An empty icon name leaves it without an
// icon.
QPushButton* tonal(const QString& text, const QString& icon, const QString& name, const ColorSwatch& swatch)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    if (!icon.isEmpty())
        button->setIcon(BaseIcons::namedIcon(icon, AppColors::onMaterialContainer(swatch), 18));
    // The colours are fixed into the style sheet when the button is made. A theme change reaches
    // them only through a rebuild of the body.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 10px; "
                       "padding: 6px 14px; font-weight: 700; }")
            .arg(AppColors::materialContainer(swatch).name(), AppColors::onMaterialContainer(swatch).name()));
    return button;
}

} // namespace

// Without an order in the extra, a freshly created empty order is shown.
OrderSuccessPage::OrderSuccessPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_order(order_route::orderOf(state.extra).value_or(Orders::getInstance().create()))
{
    setObjectName(QStringLiteral("orderSuccessPage"));
    BaseScaffold::Options options;
    options.bodyBuilder = [this] { return body(); };
    auto* finishButton = new QPushButton(i18n::tr("finish").toUpper());
    // Kept so keyPressEvent can press it.
    m_finishButton = finishButton;
    finishButton->setObjectName(QStringLiteral("finish"));
    finishButton->setMinimumHeight(50);
    // The style sheet fixes the colours at the moment it is set, which is why the theme handler
    // below sets it again.
    finishButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 0; "
                                               "font-weight: 800; }")
                                    .arg(AppColors::success().name(), AppColors::onSuccess().name()));
    connect(finishButton, &QPushButton::clicked, this, &OrderSuccessPage::finish);
    options.bottomNavigationBar = finishButton;
    auto* scaffold = new BaseScaffold(std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // The colours follow a change between light and dark.
    connect(&BaseTheme::instance(), &BaseTheme::changed, scaffold, [scaffold, finishButton] {
        finishButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 0; "
                                                   "font-weight: 800; }")
                                        .arg(AppColors::success().name(), AppColors::onSuccess().name()));
        scaffold->rebuild();
    });

    // The keyboard starts on the finish button, so Enter finishes as in the kit's dialogs; the
    // route's frame takes the focus when it is pushed, after this constructor.
    QPointer<QPushButton> finishing(finishButton);
    // A zero-delay timer runs after the route frame has taken focus. The guard skips the call if
    // the button is gone or hidden by then.
    QTimer::singleShot(0, finishButton, [finishing] {
        if (finishing && finishing->isVisible())
            finishing->setFocus(Qt::OtherFocusReason);
    });

    // The customer display receives a message of type success with the whole order.
    QVariantMap data = Formats::fromJson(OrderJ::toJson(m_order)).toMap();
    ExternalDisplays::send(
        {{QStringLiteral("type"), QStringLiteral("success")}, {QStringLiteral("data"), Formats::convert(data)}});
}

OrderSuccessPage::~OrderSuccessPage() = default;

void OrderSuccessPage::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is ignored so the keypad's Enter counts. Shift+Enter, for example, is not
    // plain and goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (enter || event->key() == Qt::Key_Escape) && m_finishButton) {
        // Enter acts on the focused button, else on the finish button, as in the kit's dialogs.
        // There is no way back from here: Escape leaves the same way.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // If the email button inside this page has focus, Enter clicks it. Escape, or a focused
        // button outside the page, always leads to finish.
        if (enter && focused && isAncestorOf(focused) && focused->isEnabled() && focused->isVisible())
            focused->click();
        else
            m_finishButton->click();
        return;
    }
    // All other keys keep their default handling.
    QWidget::keyPressEvent(event);
}

void OrderSuccessPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // firstFrame is emitted only once, on the first paint.
    if (!m_painted) {
        m_painted = true;
        Q_EMIT firstFrame();
    }
}

QWidget* OrderSuccessPage::body()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 10, 20, 20);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* preview = new QPushButton;
    preview->setObjectName(QStringLiteral("receiptPreview"));
    preview->setToolTip(i18n::tr("receipt"));
    preview->setIcon(BaseIcons::namedIcon(QStringLiteral("receipt_long"), AppColors::onSurface(), 22));
    preview->setFlat(true);
    QPointer<OrderSuccessPage> self(this);
    // The router is looked up from the page, so a destroyed page opens nothing.
    connect(preview, &QPushButton::clicked, this, [self] {
        if (auto* router = self ? router::Router::of(self) : nullptr)
            router->pushRoute(routes::orders::receipt, router::Extra{{QStringLiteral("order"), self->m_order}});
    });
    top->addWidget(preview);
    column->addLayout(top);

    column->addWidget(new LottieView(QStringLiteral("lottie/success.json"), 120, 120, false), 0, Qt::AlignHCenter);
    column->addWidget(BaseTheme::label(i18n::tr("payment_successfully"), 18, 700), 0, Qt::AlignHCenter);
    column->addWidget(BaseTheme::label(i18n::tr("amount"), 13, 400, QStringLiteral("variant")), 0, Qt::AlignHCenter);
    QLabel* total = BaseTheme::label(Formats::spell(m_order.total()), 32, 800);
    total->setObjectName(QStringLiteral("successTotal"));
    column->addWidget(total, 0, Qt::AlignHCenter);
    // Date and time of building, then the spelled order number.
    column->addWidget(BaseTheme::label(Formats::dateTime(Jiffy(QDateTime::currentDateTime())) + QStringLiteral(" • ")
                                           + Formats::spell(m_order.number()),
                                       13, 400, QStringLiteral("variant")),
                      0, Qt::AlignHCenter);

    // Send and print.
    auto* email
        = tonal(i18n::tr("send_email"), QStringLiteral("email"), QStringLiteral("sendEmail"), Swatches::orange());
    connect(email, &QPushButton::clicked, this, [self] {
        if (auto* router = self ? router::Router::of(self) : nullptr)
            router->pushRoute(routes::orders::sendReceiptByEmail,
                              router::Extra{{QStringLiteral("order"), self->m_order}});
    });
    column->addWidget(email, 0, Qt::AlignHCenter);
    column->addWidget(BaseTheme::label(i18n::tr("print_option"), 14, 700), 0, Qt::AlignHCenter);
    auto* prints = new QHBoxLayout;
    prints->setSpacing(5);
    prints->addStretch(1);
    auto* receipt = tonal(i18n::tr("receipt"), QString(), QStringLiteral("printReceipt"), Swatches::blue());
    auto* checklist = tonal(i18n::tr("checklist_paper"), QString(), QStringLiteral("printChecklist"), Swatches::blue());
    auto* label = tonal(i18n::tr("label"), QString(), QStringLiteral("printLabel"), Swatches::blue());
    // Printing runs behind the screen: every press prints again and the till stays free.
    connect(receipt, &QPushButton::clicked, this, [this] {
        auto task = printReceipt();
        Q_UNUSED(task);
    });
    connect(checklist, &QPushButton::clicked, this, [this] {
        auto task = printChecklist();
        Q_UNUSED(task);
    });
    connect(label, &QPushButton::clicked, this, [this] {
        auto task = printLabel();
        Q_UNUSED(task);
    });
    for (QPushButton* b : {receipt, checklist, label})
        prints->addWidget(b);
    prints->addStretch(1);
    column->addLayout(prints);

    // Payment summary.
    auto* summary = new RoundedBox(ColorRole([] { return AppColors::surface(); }),
                                   ColorRole([] { return AppColors::outline(); }), 10);
    summary->setObjectName(QStringLiteral("paymentSummary"));
    summary->setMaximumWidth(400);
    summary->setMinimumWidth(320);
    auto* sc = new QVBoxLayout(summary);
    sc->addWidget(BaseTheme::label(i18n::tr("payment_summary"), 14, 700));
    auto* headingLine = new QFrame;
    headingLine->setObjectName(QStringLiteral("summaryHeadingLine"));
    headingLine->setProperty("kit", QStringLiteral("divider"));
    sc->addWidget(headingLine);
    // The amount paid and the change come from OrderExtension. Negative values show in
    // parentheses.
    sc->addWidget(
        summaryRow(i18n::tr("amount_paid"), OrderExtension::amountPaid(m_order), QStringLiteral("amountPaid")));
    sc->addWidget(summaryRow(i18n::tr("change"), OrderExtension::amountChange(m_order), QStringLiteral("change")));
    sc->addWidget(BaseTheme::label(i18n::tr("payment_method"), 13, 600));
    for (const OrderPayment& p : m_order.payments()) {
        // Refund entries are left out of the method list.
        if (p.paymentTypeName() == payment_roads::refund)
            continue;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("paymentRow"));
        auto* rc = new QVBoxLayout(row);
        rc->setContentsMargins(0, 0, 0, 0);
        auto* line = new QHBoxLayout;
        line->addWidget(new PaymentTypeItemWidget(p.paymentTypeName(), 13, 20, 10));
        auto* leader = new QFrame;
        leader->setFrameShape(QFrame::HLine);
        leader->setStyleSheet(QStringLiteral("border-top: 1px dotted %1;").arg(AppColors::outline().name()));
        line->addWidget(leader, 1);
        QLabel* amount = BaseTheme::label(Formats::spell(p.amount()), 13, 700);
        amount->setObjectName(QStringLiteral("paymentAmount"));
        line->addWidget(amount);
        rc->addLayout(line);
        // The reference line is added, in italics, only when it is present and not empty.
        if (p.reference() && !p.reference()->isEmpty()) {
            QLabel* ref = BaseTheme::label(*p.reference(), 11);
            ref->setObjectName(QStringLiteral("paymentReference"));
            QFont f = ref->font();
            f.setItalic(true);
            ref->setFont(f);
            rc->addWidget(ref);
        }
        sc->addWidget(row);
    }
    column->addWidget(summary, 0, Qt::AlignHCenter);

    // The option to revert the facility status appears only for orders that have a facility.
    if (m_order.facility()) {
        const QString text = i18n::tr("revert_facility_status", {},
                                      {{QStringLiteral("name"), Formats::spell(m_order.facility()->name())},
                                       {QStringLiteral("label"), Privates::facilityLabel().toLower()}});
        // The choice is stored in the field, so it survives a theme rebuild, and finish reads it.
        CheckTile* tile = BaseWidgets::check(
            text, [this](bool on) { m_revertFacilityStatus = on; }, false, m_revertFacilityStatus);
        tile->setObjectName(QStringLiteral("revertFacility"));
        column->addWidget(tile);
    }
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(content);
    return scroll;
}

QCoro::Task<> OrderSuccessPage::printReceipt()
{
    QCoro::Task<> printing = OrderExtension::printReceipt(m_order, 0, 1, false);
    co_await std::move(printing);
}

QCoro::Task<> OrderSuccessPage::printChecklist()
{
    // The same call as printReceipt, with the two numeric arguments swapped.
    QCoro::Task<> printing = OrderExtension::printReceipt(m_order, 1, 0, false);
    co_await std::move(printing);
}

QCoro::Task<> OrderSuccessPage::printLabel()
{
    QCoro::Task<> printing = OrderExtension::printLabel(m_order, 1);
    co_await std::move(printing);
}

void OrderSuccessPage::finish()
{
    // A second press (or Enter) while the sale screen comes in would release the table again.
    if (m_finished)
        return;
    m_finished = true;
    // If the box is checked, the facility is unreserved. Otherwise it stays reserved for this
    // order. Orders without a facility skip both.
    if (m_order.facility()) {
        if (m_revertFacilityStatus)
            FacilityDao::unreserve(m_order.facility()->id());
        else
            FacilityDao::reserve(m_order.facility()->id(), m_order);
    }
    if (auto* router = router::Router::of(this))
        router->go(routes::sale::sale);
    // The empty message ends the customer display's success view.
    ExternalDisplays::send(QVariantMap());
}
