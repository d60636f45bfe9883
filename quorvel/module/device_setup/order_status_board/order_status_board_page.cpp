/*
 * Keeps a live board of the tickets whose deliveredAt is null, newest date first, with one card
 * per ticket. Each change notification from the query calls reload, which decodes only the rows
 * whose stamp changed. It then rebuilds the whole body when the board switches between empty and
 * non-empty; otherwise placeCards reorders, replaces and drops cards inside the existing strip.
 * Cards are kept across reloads in a hash by the row's key digest, and the hash is dropped on
 * every build. A deliver tap runs a confirm-and-store coroutine, one at a time, and the stored
 * change comes back through the same notification.
 */
#include "quorvel/module/device_setup/order_status_board/order_status_board_page.h"

#include "quorvel/module/device_setup/order_status_board/fulfillment_ticket_card.h"

#include "quorvel/realm/fulfillment_ticket_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>

namespace {

// Only undelivered tickets match, so a ticket marked delivered leaves the results, and the board,
// at the next notification.
const QString kQuery = QStringLiteral("deliveredAt = NULL SORT(date DESC)");

} // namespace

OrderStatusBoardPage::OrderStatusBoardPage(QWidget* parent)
    : Page(parent), m_results(Realms::get().query<FulfillmentTicket>(kQuery))
{
    setObjectName(QStringLiteral("OrderStatusBoardPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Fills m_entries before any body exists: reload stops early here, and the first build reads
    // these entries to choose between the empty picture and the strip.
    reload();
    m_results.observe(this, [this] { reload(); });
    // Card colours are taken when a card is built.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] {
        // Before the first build there is nothing to recolour, and that build reads the current
        // theme anyway.
        if (body())
            rebuild();
    });
}

OrderStatusBoardPage::~OrderStatusBoardPage() = default;

QList<FulfillmentTicket> OrderStatusBoardPage::tickets() const
{
    QList<FulfillmentTicket> out;
    out.reserve(qsizetype(m_entries.size()));
    for (const Entry& e : m_entries)
        out.append(e.ticket);
    return out;
}

QList<FulfillmentTicketCard*> OrderStatusBoardPage::cards() const
{
    QList<FulfillmentTicketCard*> out;
    for (const Entry& e : m_entries) {
        // An entry may have no card, or one already destroyed (a null QPointer), for example
        // before the body is built; it is skipped, so this list can be shorter than tickets().
        const auto it = m_cards.constFind(e.stamp.key);
        if (it != m_cards.cend() && it->card)
            out.append(it->card);
    }
    return out;
}

void OrderStatusBoardPage::reload()
{
    // A busy kitchen reports every finished line: most notifications change one ticket, so the
    // others keep their decoded copy (and below, their card).
    QHash<quint64, const Entry*> known;
    // These pointers into the current m_entries stay valid only until m_entries is replaced, which
    // happens after the loop.
    for (const Entry& e : m_entries)
        known.insert(e.stamp.key, &e);
    std::vector<Entry> next;
    const std::vector<objectdb::RowStamp> stamps = m_results.stamps();
    next.reserve(stamps.size());
    for (const objectdb::RowStamp& stamp : stamps) {
        const Entry* old = known.value(stamp.key);
        // Same key and same stamp means the row is unchanged, so its decoded copy is reused.
        // Example: of three rows, if only the second changed, two copies are reused and one row is
        // loaded.
        if (old && old->stamp == stamp) {
            next.push_back(*old);
            continue;
        }
        // A row that fails to load is left off the board until a later notification loads it.
        if (std::optional<FulfillmentTicket> stored = m_results.load(stamp.rowId))
            next.push_back(Entry{stamp, FulfillmentTicketDao::unmanagedFulfillmentTicket(*stored)});
    }
    m_entries = std::move(next);
    if (!body())
        return;
    // Going between empty and non-empty needs another kind of body (the picture or the scroll
    // strip), so the page is rebuilt; otherwise the cards are only rearranged. Example: one ticket
    // to none rebuilds, three to two only places cards.
    if (m_entries.empty() != m_builtEmpty)
        rebuild();
    else
        placeCards();
}

QWidget* OrderStatusBoardPage::buildDesktop()
{
    // On desktop the board sits in a framed card; mobile uses the scaffold as it is.
    auto* frame = BaseWidgets::card(build(false), QStringLiteral("orderStatusBoardFrame"));
    // Clear of the window's right and bottom edges, as the shell's other pages keep.
    auto* margin = new QWidget;
    auto* outer = new QVBoxLayout(margin);
    outer->setContentsMargins(0, 0, 15, 15);
    outer->addWidget(frame);
    return margin;
}

QWidget* OrderStatusBoardPage::buildMobile()
{
    return build(true);
}

QWidget* OrderStatusBoardPage::build(bool mobile)
{
    // The previous body and its cards go with it.
    m_cards.clear();
    m_strip = nullptr;
    m_stripLayout = nullptr;
    // Recorded at build time so that reload can tell when the empty-or-strip choice made here no
    // longer matches the entries.
    m_builtEmpty = m_entries.empty();
    // Kept for placeCards: desktop cards get a fixed size, while mobile cards follow the column.
    m_mobileStrip = mobile;

    BaseScaffold::Options options;
    options.appBar = new BaseAppBar(BaseAppBar::Options{.title = i18n::tr("order_status_board")});
    options.bodyBuilder = [this, mobile]() -> QWidget* {
        // Decides from m_builtEmpty as set above, not from m_entries when the builder runs, so the
        // body always matches what reload compares against.
        if (m_builtEmpty)
            return buildEmpty();
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("orderStatusBoardScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Mobile cards stack in a column, so only vertical scrolling is allowed.
        if (mobile)
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* strip = new QWidget;
        strip->setObjectName(QStringLiteral("orderStatusBoardStrip"));
        strip->setProperty("kit", QStringLiteral("scrollBody"));
        // Desktop lays the cards out in a horizontal row, mobile in a vertical column.
        QBoxLayout* layout = mobile ? static_cast<QBoxLayout*>(new QVBoxLayout(strip)) : new QHBoxLayout(strip);
        layout->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
        layout->setSpacing(kSpacing);
        scroll->setWidget(strip);
        m_strip = strip;
        m_stripLayout = layout;
        // The strip pointers must be set before this call, because placeCards does nothing without
        // a layout.
        placeCards();
        return scroll;
    };
    return new BaseScaffold(std::move(options));
}

QWidget* OrderStatusBoardPage::buildEmpty()
{
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("emptyTicket"));
    auto* column = new QVBoxLayout(empty);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    auto* image = new QLabel;
    image->setObjectName(QStringLiteral("emptyTicketImage"));
    image->setAlignment(Qt::AlignCenter);
    QPixmap picture = BaseAssets::picture(QStringLiteral("image/empty_ticket.png"));
    if (!picture.isNull()) {
        // Drawn at twice its size on the page: sharp on a dense screen.
        const qreal ratio = devicePixelRatioF();
        picture = picture.scaledToHeight(qRound(kEmptyImageHeight * ratio), Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
        image->setPixmap(picture);
    }
    // The label keeps this height even when the picture fails to load, so the message stays in the
    // same place.
    image->setFixedHeight(kEmptyImageHeight);
    column->addWidget(image);
    QLabel* message = BaseTheme::label(i18n::tr("empty_ticket_message"), 20, 700);
    message->setObjectName(QStringLiteral("emptyTicketMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addStretch(1);
    return empty;
}

void OrderStatusBoardPage::placeCards()
{
    // Nothing to place into while the empty picture is shown or before the body builder has run.
    if (!m_stripLayout)
        return;
    // Out of the layout without deleting: the unchanged cards go back in the new order.
    while (QLayoutItem* item = m_stripLayout->takeAt(0))
        delete item;
    // Example: with B and C on screen and entries A, B, A gets a new card, B's card moves to
    // second place, and C's card is deleted after the loop.
    QHash<quint64, ShownCard> shown;
    for (const Entry& e : m_entries) {
        // Taking the card out of m_cards marks it as used, so whatever is still in m_cards after
        // the loop belongs to tickets no longer listed.
        ShownCard kept = m_cards.take(e.stamp.key);
        // A new card is made when the row's content digest changed or the old card is gone; the
        // old card is hidden at once and deleted later by the event loop.
        if (!kept.card || kept.content != e.stamp.content) {
            if (kept.card) {
                kept.card->hide();
                kept.card->deleteLater();
            }
            auto* card = new FulfillmentTicketCard(e.ticket, m_strip);
            // Desktop cards get kWidth and the height the card reports for that width.
            if (!m_mobileStrip)
                card->setFixedSize(FulfillmentTicketCard::kWidth, card->heightForWidth(FulfillmentTicketCard::kWidth));
            connect(card, &FulfillmentTicketCard::markAsDeliveredClicked, this,
                    [this](const QString& number) { deliver(number); });
            kept = ShownCard{e.stamp.content, card};
        }
        // A row of cards keeps each at its own height, from the top.
        m_stripLayout->addWidget(kept.card, 0, m_mobileStrip ? Qt::Alignment() : Qt::AlignTop);
        kept.card->show();
        shown.insert(e.stamp.key, kept);
    }
    // Tickets no longer open.
    for (const ShownCard& gone : std::as_const(m_cards)) {
        if (gone.card) {
            gone.card->hide();
            gone.card->deleteLater();
        }
    }
    m_cards = std::move(shown);
    // The trailing stretch pushes the cards to the start of the row or column.
    m_stripLayout->addStretch(1);
}

void OrderStatusBoardPage::deliver(const QString& number)
{
    // One question at a time: a second tap while the first is open asks nothing.
    if (m_asking)
        return;
    // Cleared only when the coroutine finishes and the page still exists.
    m_asking = true;
    // The coroutine can outlive the page; the QPointer lets it skip the reset once the page is
    // gone.
    QPointer<OrderStatusBoardPage> self(this);
    // The lambda captures nothing and takes number and self by value, so the coroutine frame owns
    // them rather than referring to locals of deliver, which returns before the dialog is
    // answered.
    auto run = [](QString number, QPointer<OrderStatusBoardPage> self) -> QCoro::Task<void> {
        QCoro::Task<bool> marking = markAsDelivered(std::move(number));
        co_await std::move(marking);
        if (self)
            self->m_asking = false;
    };
    bloc::TaskRunner::global().run(run(number, self), QStringLiteral("OrderStatusBoardPage deliver"));
}

// Static, so it touches no page state; the board learns of the change through its query
// notification.
QCoro::Task<bool> OrderStatusBoardPage::markAsDelivered(QString number)
{
    QCoro::Task<bool> asking = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_proceed"));
    const bool yes = co_await std::move(asking);
    // A no answers false without touching the store.
    if (!yes)
        co_return false;
    try {
        FulfillmentTicketDao::markAsDelivered(number);
    } catch (const std::exception&) {
        // The ticket stays open on the board; the cashier can try again.
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
        co_return false;
    }
    co_return true;
}
