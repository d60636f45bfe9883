/*
 * Shows an order's receipt as a scrollable ticket drawn from an OrderPrintHolder, and offers
 * "share" for the same document through ReceiptImageShare. The constructor builds the document
 * once from the order the route carries. With no order, or when building throws, m_document stays
 * null; the body then shows the no-data widget and the share button is disabled. A theme change
 * asks the page to rebuild, and the body builder reads the same m_document each time it runs.
 */
#include "quorvel/module/orders/receipt/receipt_page.h"

#include "quorvel/module/order_route_extra.h"

#include "quorvel/holder/order_print_holder.h"
#include "quorvel/widget/receipt_image_share.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"

#include <QDebug>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ReceiptPage::ReceiptPage(const router::RouteState& state, QWidget* parent) : Page(parent)
{
    setObjectName(QStringLiteral("receiptPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The route's order is optional; with none, nothing is built and both the body and the share
    // button fall back to their empty forms.
    if (const std::optional<Order> order = order_route::orderOf(state)) {
        try {
            // Built once: a later change of the order shows when the screen is opened again.
            m_document = std::make_unique<OrderPrintHolder>(OrderPrintHolder::build(*order, false));
        } catch (const std::exception& e) {
            // A failed build is only logged, so the screen still opens, with the no-data body
            // instead of a ticket.
            qWarning().noquote() << "receipt not built:" << e.what();
        }
    }
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

ReceiptPage::~ReceiptPage() = default;

QWidget* ReceiptPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("receipt");
    auto* share = new QPushButton(i18n::tr("share"));
    share->setObjectName(QStringLiteral("share"));
    share->setProperty("kit", QStringLiteral("filled"));
    share->setCursor(Qt::PointingHandCursor);
    share->setMinimumHeight(40);
    share->setIcon(BaseIcons::namedIcon(QStringLiteral("share"), AppColors::onPrimary(), 18));
    share->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Sharing needs a document; share() itself also returns none without one.
    share->setEnabled(m_document != nullptr);
    connect(share, &QPushButton::clicked, this, [this] {
        // The task is not awaited here, so the path of the written image is not used by this
        // button.
        auto task = this->share();
        Q_UNUSED(task);
    });

    BaseScaffold::Options scaffold;
    scaffold.appBar = new BaseAppBar(bar);
    scaffold.bottomNavigationBar = new BaseBottomBar({share}, false);
    scaffold.backgroundColor = [] { return AppColors::surfaceContainerHighest(); };
    scaffold.bodyBuilder = [this]() -> QWidget* {
        // The no-data body appears when the route gave no order or the build threw.
        if (!m_document)
            return BaseWidgets::noData();
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("receiptBody"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(12, 16, 12, 16);
        // release() hands a freshly made ticket widget to this body's layout, which owns it from
        // here on; each rebuild makes another.
        QWidget* ticket = m_document->ticketWidget().release();
        // The ticket is fitted to the page width less 40, e.g. a 400-wide page gives 360; before
        // the page has any width, 0 is passed.
        OrderPrintHolder::fitTicketWidth(ticket, width() > 0 ? width() - 40 : 0);
        column->addWidget(ticket);
        column->addStretch(1);
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The body, scroll area and viewport are all left unpainted so the scaffold's
        // surfaceContainerHighest background shows around the ticket.
        body->setStyleSheet(QStringLiteral("#receiptBody { background: transparent; }"));
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(body);
        return scroll;
    };
    return new BaseScaffold(scaffold);
}

QCoro::Task<std::optional<QString>> ReceiptPage::share(QString folder)
{
    // With no document nothing is written and the result is none.
    if (!m_document)
        co_return std::nullopt;
    co_return co_await ReceiptImageShare::share(*m_document, std::move(folder));
}
