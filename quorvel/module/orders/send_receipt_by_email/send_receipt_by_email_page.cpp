/*
 * Lets the cashier e-mail an order's receipt. The constructor takes the order number from the
 * route's order and fills the address from the stored customer record. "send" validates the form,
 * asks for confirmation, and only then adds a submit event to the application-wide bloc.
 * m_submitted marks that this page started the current request, so onState reacts only to its own
 * submit: on success it shows an overlay and then pops the page, and on the finished state it
 * clears the flag.
 */
#include "quorvel/module/orders/send_receipt_by_email/send_receipt_by_email_page.h"

#include "quorvel/module/order_route_extra.h"
#include "quorvel/module/orders/send_receipt_by_email/send_receipt_by_email_bloc.h"

#include "quorvel/realm/customer_dao.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Runs after the click handler returns, so the page can close while the dialog is open.
QCoro::Task<void> confirmThenSend(QPointer<SendReceiptByEmailPage> page, SendReceiptByEmailBloc* bloc,
                                  SendReceiptByEmailSubmit submit, bool* submitted)
{
    bool yes = false;
    QCoro::Task<> dialog = BaseDialogs::confirmation([&yes] { yes = true; }, i18n::tr("are_you_sure_want_to_proceed"));
    co_await std::move(dialog);
    // A cancel sends nothing, and neither does a page closed during the dialog. `submitted` points
    // into the page, so it must not be written once the page is gone.
    if (!yes || !page)
        co_return;
    *submitted = true;
    bloc->add(std::move(submit));
}

// The page is popped only after the success overlay ends, and only if it still exists by then.
QCoro::Task<void> succeedThenClose(QPointer<SendReceiptByEmailPage> page)
{
    QCoro::Task<> overlay = BaseOverlays::success(i18n::tr("successfully_scheduled_to_send_receipt"));
    co_await std::move(overlay);
    if (page)
        router::Router::popFrom(page.data());
}

} // namespace

SendReceiptByEmailPage::SendReceiptByEmailPage(const router::RouteState& state, QWidget* parent)
    : Page(parent), m_bloc(bloc::controller<SendReceiptByEmailBloc>()), m_email(new TextController(this))
{
    setObjectName(QStringLiteral("sendReceiptByEmailPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    if (const std::optional<Order> order = order_route::orderOf(state)) {
        // An order without a number sends an empty number.
        m_number = order->number().value_or(QString());
        if (const auto& customer = order->customer()) {
            // The customer is looked up by either its temporary or its server id; a stored
            // customer without an e-mail leaves the field empty.
            if (auto stored = CustomerDao::findByTemporaryOrServerId(customer->temporaryId(), customer->serverId()))
                m_email->setText(stored->email().value_or(QString()));
        }
    }
    // The request view covers the page from the loading state until the finished state.
    RequestView::watch(this, m_bloc,
                       RequestReactions<SendReceiptByEmailState>::between<SendReceiptByEmailSubmitLoading,
                                                                          SendReceiptByEmailSubmitFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SendReceiptByEmailPage::onState);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

SendReceiptByEmailPage::~SendReceiptByEmailPage() = default;

QWidget* SendReceiptByEmailPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("send_receipt");
    auto* send = new QPushButton(i18n::tr("send"));
    send->setObjectName(QStringLiteral("send"));
    send->setProperty("kit", QStringLiteral("filled"));
    send->setCursor(Qt::PointingHandCursor);
    send->setMinimumHeight(40);
    send->setIcon(BaseIcons::namedIcon(QStringLiteral("send"), AppColors::onPrimary(), 18));
    send->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(send, &QPushButton::clicked, this, &SendReceiptByEmailPage::send);

    BaseScaffold::Options scaffold;
    scaffold.appBar = new BaseAppBar(bar);
    scaffold.bottomNavigationBar = new BaseBottomBar({send}, false);
    scaffold.bodyBuilder = [this] {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(20, 20, 20, 20);
        // The form is made anew at each body build, for example after a theme change. m_email is
        // created once in the constructor, so typed text survives the rebuild.
        m_form = new BaseForm;
        m_form->setObjectName(QStringLiteral("form"));
        auto* fields = new QVBoxLayout(m_form);
        fields->setContentsMargins(0, 0, 0, 0);
        BaseTextField::Options email;
        email.controller = m_email;
        // A mandatory field makes an empty address fail validate() in send().
        email.mandatory = true;
        email.label = i18n::tr("email");
        auto* at = new QLabel;
        at->setFixedSize(22, 22);
        at->setPixmap(BaseIcons::named(QStringLiteral("alternate_email"), AppColors::onSurfaceVariant(), 20, 2.0));
        email.prefixIcon = at;
        email.textInputType = TextInputType::emailAddress;
        BaseTextField* field = BaseWidgets::text(email);
        field->setObjectName(QStringLiteral("email"));
        fields->addWidget(field);
        column->addWidget(m_form);
        column->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        body->setProperty("kit", QStringLiteral("scrollBody"));
        scroll->setWidget(body);
        return static_cast<QWidget*>(scroll);
    };
    return new BaseScaffold(scaffold);
}

void SendReceiptByEmailPage::send()
{
    // Before the body has been built there is no form, and the click does nothing.
    if (!m_form || !m_form->validate())
        return;
    m_form->save();
    // The address goes as typed: a blank before or after it fails the check above instead.
    auto task = confirmThenSend(this, &m_bloc, SendReceiptByEmailSubmit{m_number, m_email->text()}, &m_submitted);
    Q_UNUSED(task);
}

void SendReceiptByEmailPage::onState()
{
    // The bloc is shared, so states it emits for another page's request, or before this page's
    // confirmation, are ignored here.
    if (!m_submitted)
        return;
    // Success starts the overlay; the page closes when the overlay ends.
    if (std::holds_alternative<SendReceiptByEmailSubmitSuccess>(m_bloc.state())) {
        auto task = succeedThenClose(this);
        Q_UNUSED(task);
    }
    // The finished state ends this page's request, so later states from the shared bloc cannot
    // trigger a second close.
    if (std::holds_alternative<SendReceiptByEmailSubmitFinished>(m_bloc.state()))
        m_submitted = false;
}
