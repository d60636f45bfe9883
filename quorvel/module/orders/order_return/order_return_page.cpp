/*
 * Lets the user return items of an order. The constructor keeps two detached copies of the route's
 * order: m_before stays as it came, and m_after takes the edits. A return is a pending line
 * appended to m_after, copied from its sold line, with no own id, a reference to that sold line
 * and a negative quantity. It is set by a typed count, the plus and minus buttons, or ticked
 * serial numbers. Each edit recalculates m_after; changed() then refreshes the figures in place or
 * rebuilds the screen at its scroll position. save() hands a copy of m_after and the refund to
 * Orders::returnOrder.
 */
#include "quorvel/module/orders/order_return/order_return_page.h"

#include "platform/bloc/provider.h"
#include "quorvel/module/orders/order_return/order_return_bloc.h"

#include "quorvel/module/order_route_extra.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_promotions.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/widget/order_detail_widget.h"
#include "quorvel/widget/payment_type_item_widget.h"
#include "quorvel/widget/payment_type_widget.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_numeric_field.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/check_tile.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/text_controller.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using D = Decimal128Extension;
using objectdb::Decimal128;

namespace {

QLabel* textOrderReturn(const QString& value, int size, int weight, const QColor& color, const QString& name = {})
{
    QLabel* label = BaseTheme::label(value, size, weight);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

QFrame* dottedLine()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("border-top: 1px dotted %1; background: transparent;")
                            .arg(cssColor(AppColors::outlineVariant())));
    return line;
}

// A sold line has its own temporary id and refers to no line. A recorded return or move has both
// an id and a reference, and is neither sold nor pending.
bool isSold(const OrderDetail& line)
{
    return line.temporaryId() && !line.referenceId();
}

bool isPending(const OrderDetail& line)
{
    return !line.temporaryId() && line.referenceId();
}

// (price + modifiers) × quantity: the amount of a line taken from its sold line.
Decimal128 takenAmount(const OrderDetail& line)
{
    // The modifiers join the price before the multiply. A price of 10.000 with 2.000 of modifiers
    // and a quantity of -2 gives -24.000, so a pending line's amount is negative like its
    // quantity.
    return D::multiply(D::add(line.price(), OrderDetailExtension::modifierPrice(line)), line.quantity());
}

// A detached copy of the order the route brought (an empty new order when it brought none).
Order detachedOrder(const router::RouteState& state)
{
    if (const std::optional<Order> order = order_route::orderOf(state))
        return OrderDao::unmanaged(*order);
    return Orders::getInstance().create();
}

} // namespace

OrderReturnPage::OrderReturnPage(const router::RouteState& state, QWidget* parent)
    : Page(parent), m_types(PaymentTypeDao::all(true)), m_before(detachedOrder(state)),
      m_after(OrderDao::unmanaged(m_before))
{
    setObjectName(QStringLiteral("orderReturnPage"));
    bloc::controller<OrderReturnBloc>(); // the screen builds under its controller, whose state never changes
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Only a closed order needs a refund method. A type named "Tunai" is preferred, else the first
    // type; with no types none is chosen, and valid() then refuses a closed order.
    if (m_before.status() == QStringLiteral("CLOSED")) {
        for (const PaymentType& type : m_types) {
            if (type.name() == QStringLiteral("Tunai")) {
                m_refundMethod = type;
                break;
            }
        }
        if (!m_refundMethod && !m_types.isEmpty())
            m_refundMethod = m_types.first();
    }
    // A theme change rebuilds the whole screen, since colours are written into the widgets' style
    // sheets when they are built.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

OrderReturnPage::~OrderReturnPage() = default;

// --- the return ---------------------------------------------------------------------------------

const OrderDetail* OrderReturnPage::soldLine(qint64 lineId) const
{
    // Only sold lines match. The pointer points into m_after's list, so it must not be kept across
    // an append to or removal from that list.
    for (const OrderDetail& line : m_after.details())
        if (isSold(line) && line.temporaryId() == lineId)
            return &line;
    return nullptr;
}

int OrderReturnPage::pendingIndex(qint64 lineId) const
{
    // Returns an index rather than a pointer, since callers change the line in place or remove it.
    const auto& lines = m_after.details();
    for (int i = 0; i < lines.size(); ++i)
        if (isPending(lines[i]) && lines[i].referenceId() == lineId)
            return i;
    return -1;
}

void OrderReturnPage::updateQuantity(qint64 lineId, double quantity)
{
    // The apply steps change only the data. The update forms add a full changed(), so callers that
    // chain several steps (setReturnAll, typing) can redraw once.
    applyQuantity(lineId, quantity);
    changed();
}

void OrderReturnPage::applyQuantity(qint64 lineId, double quantity)
{
    const OrderDetail* sold = soldLine(lineId);
    // An id that names no sold line is ignored.
    if (!sold)
        return;
    int index = pendingIndex(lineId);
    // Nothing (or less than nothing) to return takes the line's return back.
    if (!(quantity > 0)) {
        if (index >= 0)
            m_after.details().removeAt(index);
        // The typed text resets to the spelled zero, and the field reads 0 after the next redraw.
        m_typed[lineId] = Formats::spell(0);
        OrderExtension::calculate(m_after);
        return;
    }
    if (index < 0) {
        // A new pending line starts as a copy of its sold line with new keys: no own id, a
        // reference to the sold line, and no serials, which this quantity path never uses.
        OrderDetail pending = OrderDao::unmanagedOrderDetail(*sold);
        pending.setTemporaryId(std::nullopt);
        pending.setReferenceId(lineId);
        pending.serialNumbers().clear();
        m_after.details().append(std::move(pending));
        index = int(m_after.details().size()) - 1;
    }
    OrderDetail& pending = m_after.details()[index];
    // Stored negative: returning 3 stores -3, and valid() compares the line's remaining quantity
    // with its negation.
    pending.setQuantity(D::negate(Decimal128::fromDouble(quantity)));
    pending.setAmount(takenAmount(pending));
    // The typed text follows the applied number, so the buttons and returnAll() read the same
    // value.
    m_typed[lineId] = Formats::spell(quantity);
    OrderExtension::calculate(m_after);
}

void OrderReturnPage::updateSerialNumber(qint64 lineId, const QString& serial, std::optional<bool> forceAdd)
{
    applySerialNumber(lineId, serial, forceAdd);
    changed();
}

void OrderReturnPage::applySerialNumber(qint64 lineId, const QString& serial, std::optional<bool> forceAdd)
{
    const OrderDetail* sold = soldLine(lineId);
    if (!sold)
        return;
    int index = pendingIndex(lineId);
    if (index < 0) {
        OrderDetail pending = OrderDao::unmanagedOrderDetail(*sold);
        pending.setTemporaryId(std::nullopt);
        pending.setReferenceId(lineId);
        pending.serialNumbers().clear();
        m_after.details().append(std::move(pending));
        index = int(m_after.details().size()) - 1;
    }
    OrderDetail& pending = m_after.details()[index];
    const bool holds = pending.serialNumbers().contains(serial);
    // With no forceAdd the serial toggles. true only adds it and false only removes it, so
    // setReturnAll can set every box one way whatever its current state.
    if (holds && forceAdd.value_or(false) == false)
        pending.serialNumbers().removeAll(serial);
    else if (!holds && forceAdd.value_or(true))
        pending.serialNumbers().append(serial);
    // The quantity is the count of held serials, negated: three ticked serials give -3.
    pending.setQuantity(D::negate(Decimal128::fromDouble(double(pending.serialNumbers().size()))));
    pending.setAmount(takenAmount(pending));
    // Unticking the last serial leaves a zero quantity and drops the pending line. This also drops
    // a line created just now by a removal of a serial it never held.
    if (!D::isNegative(pending.quantity()))
        m_after.details().removeAt(index);
    OrderExtension::calculate(m_after);
}

void OrderReturnPage::setWaste(qint64 lineId, bool waste)
{
    // Only a line with a pending return can be marked, and the flag lives on that pending line.
    const int index = pendingIndex(lineId);
    if (index < 0)
        return;
    m_after.details()[index].setWaste(waste);
    changed();
}

// True when every sold line with something left is fully taken. That means each remaining serial
// is held by its pending line, or the typed count reaches the remaining quantity. Lines with
// nothing left are skipped, so an order with nothing to return reads as all returned.
bool OrderReturnPage::returnAll() const
{
    for (const OrderDetail& line : m_after.details()) {
        if (!isSold(line))
            continue;
        const Decimal128 remaining = OrderDetailExtension::remainingQuantity(line, m_after);
        if (!D::isPositive(remaining))
            continue;
        const QStringList serials = OrderDetailExtension::remainingSerialNumbers(line, m_after);
        if (!serials.isEmpty()) {
            const int index = pendingIndex(*line.temporaryId());
            const QStringList held = index < 0 ? QStringList() : m_after.details()[index].serialNumbers();
            for (const QString& serial : serials)
                if (!held.contains(serial))
                    return false;
        } else {
            // The typed text is read, not the pending line, so a count typed above the remaining
            // one still counts as all.
            const double typed = Formats::tryParseNumber(m_typed.value(*line.temporaryId()));
            if (typed < remaining.toDouble())
                return false;
        }
    }
    return true;
}

void OrderReturnPage::setReturnAll(bool on)
{
    // The count is read again at each step: pending lines are appended during the walk.
    for (int i = 0; i < m_after.details().size(); ++i) {
        // A copy, not a reference: the apply steps append to the list, which can move its items.
        const OrderDetail line = m_after.details()[i];
        if (!isSold(line))
            continue;
        const Decimal128 remaining = OrderDetailExtension::remainingQuantity(line, m_after);
        if (!D::isPositive(remaining))
            continue;
        const QStringList serials = OrderDetailExtension::remainingSerialNumbers(line, m_after);
        if (!serials.isEmpty()) {
            for (const QString& serial : serials)
                applySerialNumber(*line.temporaryId(), serial, on);
        } else {
            // Turning off applies 0 to each line, which removes its pending return.
            applyQuantity(*line.temporaryId(), on ? remaining.toDouble() : 0);
        }
    }
    changed();
}

void OrderReturnPage::setRefundMethod(const PaymentType& type)
{
    m_refundMethod = type;
    changed();
}

bool OrderReturnPage::valid() const
{
    // At least one pending return is needed. Each must point at an existing sold line and take no
    // more than that line's remaining quantity: -3 against 2 remaining fails.
    bool any = false;
    for (const OrderDetail& line : m_after.details()) {
        if (!isPending(line))
            continue;
        any = true;
        const OrderDetail* sold = soldLine(*line.referenceId());
        if (!sold)
            return false;
        const Decimal128 remaining = OrderDetailExtension::remainingQuantity(*sold, m_after);
        if (D::lessThan(remaining, D::negate(line.quantity())))
            return false;
    }
    if (!any)
        return false;
    // An open order saves without a refund method; any other status needs one.
    return m_after.status() == QStringLiteral("OPEN") || m_refundMethod.has_value();
}

Decimal128 OrderReturnPage::refundAmount() const
{
    return OrderExtension::refundAmount(m_before, m_after);
}

QCoro::Task<StoreResult> OrderReturnPage::save()
{
    // m_saving refuses a second save while the first one awaits, and an invalid return never
    // reaches the engine.
    if (!valid() || m_saving)
        co_return StoreResult::declined();
    m_saving = true;
    // self guards the reset after the await: the screen can be destroyed while the engine is at
    // work, and m_saving must not be written then.
    QPointer<OrderReturnPage> self(this);
    // The engine works on a copy: whatever happens to this screen while a question is open, the
    // order it stores stays alive, and a return that did not go through leaves the screen as it
    // was.
    auto work = std::make_shared<Order>(m_after);
    const Decimal128 refund = refundAmount();
    QCoro::Task<StoreResult> store = Orders::getInstance().returnOrder(self.data(), *work, refund, m_refundMethod);
    const StoreResult result = co_await std::move(store);
    if (self)
        self->m_saving = false;
    co_return result;
}

// --- the screen -----------------------------------------------------------------------------------

void OrderReturnPage::changed(bool redraw)
{
    // changed(false) is the path used while typing. It replaces only the cost summary, re-checks
    // the save button, and sets the return-all box with its signals blocked, so its toggled
    // handler does not start a walk. Any other call rebuilds the screen.
    if (!redraw) {
        if (m_summaryHost) {
            auto* layout = m_summaryHost->layout();
            // Each widget the host holds is deleted before a fresh summary is added, so summaries
            // never pile up.
            while (QLayoutItem* item = layout->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            layout->addWidget(costSummary());
        }
        if (m_save)
            m_save->setEnabled(valid());
        if (m_returnAll) {
            const QSignalBlocker quiet(m_returnAll);
            m_returnAll->setChecked(returnAll());
        }
        return;
    }
    // The scroll position is read before rebuild(). It is applied on the next turn of the event
    // loop to the scroll area held after the rebuild, once the new content has a size. The
    // QPointer drops the restore if that area is gone by then.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    rebuild();
    if (m_scroll) {
        QPointer<QScrollArea> scroll = m_scroll;
        QTimer::singleShot(0, this, [scroll, scrolled] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

QWidget* OrderReturnPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("return_item");
    BaseScaffold::Options scaffold;
    scaffold.appBar = new BaseAppBar(bar);
    scaffold.bottomNavigationBar = bottomBar();
    // Each build sets m_summaryHost and m_scroll again, and changed() works on these.
    scaffold.bodyBuilder = [this]() -> QWidget* {
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("returnBody"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(10);
        column->addWidget(linesView());
        m_summaryHost = new QWidget;
        m_summaryHost->setObjectName(QStringLiteral("costSummaryHost"));
        auto* summaryLayout = new QVBoxLayout(m_summaryHost);
        summaryLayout->setContentsMargins(0, 0, 0, 0);
        summaryLayout->addWidget(costSummary());
        column->addWidget(m_summaryHost);
        column->addStretch(1);
        body->setProperty("kit", QStringLiteral("scrollBody"));
        m_scroll = new QScrollArea;
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidget(body);
        return m_scroll;
    };
    return new BaseScaffold(scaffold);
}

QWidget* OrderReturnPage::linesView()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("returnLines"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // Each sold line, then its pending return, then its recorded returns and moves.
    QList<const OrderDetail*> ordered;
    for (const OrderDetail& line : m_after.details()) {
        if (!isSold(line))
            continue;
        ordered << &line;
        for (const OrderDetail& other : m_after.details())
            if (isPending(other) && other.referenceId() == line.temporaryId())
                ordered << &other;
        for (const OrderDetail& other : m_after.details())
            if (other.temporaryId() && other.referenceId() == line.temporaryId())
                ordered << &other;
    }
    bool first = true;
    for (const OrderDetail* line : ordered) {
        if (!first)
            column->addWidget(dottedLine());
        first = false;
        QWidget* view = OrderDetailExtension::widget(*line);
        view->setObjectName(isPending(*line)
                                ? QStringLiteral("pendingLine")
                                : (isSold(*line) ? QStringLiteral("soldLine") : QStringLiteral("returnedLine")));
        // Lines with no own id, the pending returns, are drawn at half opacity.
        if (!line->temporaryId()) {
            auto* faded = new QGraphicsOpacityEffect(view);
            faded->setOpacity(0.5);
            view->setGraphicsEffect(faded);
        }
        column->addWidget(view);
        if (isPending(*line)) {
            // The waste box is shown under the pending line but addresses it by its sold line's
            // id, which setWaste looks up again.
            const qint64 source = *line->referenceId();
            CheckTile* waste = BaseWidgets::check(
                i18n::tr("mark_as_waste"), [this, source](bool on) { setWaste(source, on); }, false, line->waste());
            waste->setObjectName(QStringLiteral("waste"));
            column->addWidget(waste);
        } else if (isSold(*line)) {
            if (QWidget* control = lineControl(*line))
                column->addWidget(control);
        }
    }
    return box;
}

QWidget* OrderReturnPage::lineControl(const OrderDetail& sold)
{
    const qint64 id = *sold.temporaryId();
    const Decimal128 remaining = OrderDetailExtension::remainingQuantity(sold, m_after);
    // A sold line with nothing left to return gets no control.
    if (!D::isPositive(remaining))
        return nullptr;
    const QStringList serials = OrderDetailExtension::remainingSerialNumbers(sold, m_after);
    // A line with serials left is returned by ticking them, each tile toggling through
    // updateSerialNumber; the other lines get the quantity field.
    if (!serials.isEmpty()) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("serialControl"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(
            textOrderReturn(i18n::tr("select_serial_number_to_be_returned"), 13, 400, AppColors::onSurfaceVariant()));
        const int index = pendingIndex(id);
        const QStringList held = index < 0 ? QStringList() : m_after.details()[index].serialNumbers();
        for (const QString& serial : serials) {
            CheckTile* tile = BaseWidgets::check(
                serial, [this, id, serial](bool) { updateSerialNumber(id, serial); }, false, held.contains(serial));
            tile->setObjectName(QStringLiteral("serial_") + serial);
            column->addWidget(tile);
        }
        return box;
    }
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("quantityControl"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(
        textOrderReturn(i18n::tr("returned_quantity") + QStringLiteral(" : "), 13, 400, AppColors::onSurface()));
    layout->addStretch(1);
    auto* minus = new QPushButton;
    minus->setObjectName(QStringLiteral("minus"));
    minus->setProperty("kit", QStringLiteral("icon"));
    minus->setFixedSize(36, 36);
    minus->setIcon(BaseIcons::namedIcon(QStringLiteral("remove_circle_outline"), AppColors::primary(), 24));
    minus->setIconSize(QSize(24, 24));
    auto* controller = new TextController(m_typed.value(id), row);
    BaseNumericField::Options options;
    options.controller = controller;
    options.textAlign = Qt::AlignCenter;
    // Typing applies the parsed number, then stores the text exactly as typed over the spelled
    // form applyQuantity wrote. The field thus keeps an unfinished number, and changed(false)
    // leaves the field in place.
    options.onChanged = [this, id](const QString& typed) {
        applyQuantity(id, Formats::tryParseNumber(typed));
        m_typed[id] = typed;
        changed(false);
    };
    BaseNumericField* field = BaseWidgets::numeric(options);
    field->setObjectName(QStringLiteral("quantity"));
    field->setFixedWidth(80);
    // The control starts with no text, which counts as 0: it reads so.
    if (QLineEdit* input = field->input())
        input->setPlaceholderText(Formats::spell(0));
    // Typing keeps the field and only updates the figures; Enter draws the marked line too.
    if (QLineEdit* input = field->input())
        connect(input, &QLineEdit::returnPressed, this, [this] { changed(); });
    auto* plus = new QPushButton;
    plus->setObjectName(QStringLiteral("plus"));
    plus->setProperty("kit", QStringLiteral("icon"));
    plus->setFixedSize(36, 36);
    plus->setIcon(BaseIcons::namedIcon(QStringLiteral("add_circle_outline"), AppColors::primary(), 24));
    plus->setIconSize(QSize(24, 24));
    // The upper bound is taken once, when the control is built. With 3 remaining and 3 typed, plus
    // does nothing.
    const double most = remaining.toDouble();
    connect(minus, &QPushButton::clicked, this, [this, id] {
        const double typed = Formats::tryParseNumber(m_typed.value(id));
        // A typed 0.5 becomes -0.5, which applyQuantity treats as nothing and resets to 0.
        if (typed > 0)
            updateQuantity(id, typed - 1);
    });
    connect(plus, &QPushButton::clicked, this, [this, id, most] {
        const double typed = Formats::tryParseNumber(m_typed.value(id));
        if (typed < most)
            updateQuantity(id, typed + 1);
    });
    layout->addWidget(minus);
    layout->addWidget(field);
    layout->addWidget(plus);
    return row;
}

QWidget* OrderReturnPage::costSummary()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("costSummary"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    column->addWidget(textOrderReturn(i18n::tr("cost_summary").toUpper(), 14, 700, AppColors::onSurface()));
    const QColor faded = AppColors::onSurfaceVariant();
    auto row = [&](const QString& label, const QString& was, const QString& now, const QString& name,
                   bool strong = false) {
        auto* line = new QWidget;
        line->setObjectName(name);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(textOrderReturn(label, 13, strong ? 700 : 400, AppColors::onSurface()));
        h->addWidget(dottedLine(), 1, Qt::AlignVCenter);
        if (!was.isEmpty())
            h->addWidget(textOrderReturn(was, 13, 400, faded, QStringLiteral("was")));
        h->addWidget(textOrderReturn(now, 13, strong ? 700 : 400, AppColors::onSurface(), QStringLiteral("value")));
        column->addWidget(line);
    };
    // Each label of the summary before the return shows its old value with " >" and then the
    // matching value after it, or 0 when m_after no longer has that label. Labels found only in
    // m_after are not shown.
    const OrderExtension::CostSummaries was = OrderExtension::costSummaries(m_before);
    const OrderExtension::CostSummaries now = OrderExtension::costSummaries(m_after);
    for (const auto& [label, value] : was) {
        QString current = QStringLiteral("0");
        for (const auto& [l, v] : now)
            if (l == label)
                current = v;
        row(label, value + QStringLiteral(" >"), current, QStringLiteral("summaryRow"));
    }
    row(i18n::tr("total"), Formats::spell(m_before.total()) + QStringLiteral(" >"), Formats::spell(m_after.total()),
        QStringLiteral("totalRow"), true);
    row(i18n::tr("amount_have_been_refunded"), {}, Formats::spell(OrderExtension::amountRefunded(m_before)),
        QStringLiteral("refundedRow"));
    // The refund is worked out from both copies of the order, so it follows every edit.
    row(QStringLiteral("↩ ") + i18n::tr("refund"), {}, Formats::spell(refundAmount()), QStringLiteral("refundRow"),
        true);
    return box;
}

QWidget* OrderReturnPage::bottomBar()
{
    auto* content = new QWidget;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    m_returnAll = new QCheckBox(i18n::tr("return_all"));
    m_returnAll->setObjectName(QStringLiteral("returnAll"));
    // Set before the handler is connected, so building the box starts no walk.
    m_returnAll->setChecked(returnAll());
    m_returnAll->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(cssColor(AppColors::onSurface())));
    connect(m_returnAll, &QCheckBox::toggled, this, [this](bool on) {
        // Deferred: the walk rebuilds the screen, this box included.
        QTimer::singleShot(0, this, [this, on] { setReturnAll(on); });
    });
    top->addWidget(m_returnAll);
    top->addStretch(1);
    // Only a closed order offers a refund method, as in the constructor and valid().
    if (m_after.status() == QStringLiteral("CLOSED")) {
        auto* method = new QVBoxLayout;
        method->setSpacing(2);
        method->addWidget(textOrderReturn(i18n::tr("refund_method"), 12, 400, AppColors::onSurfaceVariant()));
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("refundMethod"));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumSize(180, 40);
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; "
                                             "border-radius: 8px; }")
                                  .arg(cssColor(AppColors::outline())));
        auto* inside = new QHBoxLayout(button);
        inside->setContentsMargins(8, 2, 8, 2);
        // With no method chosen, the item is built with an empty name.
        auto* item = new PaymentTypeItemWidget(m_refundMethod ? m_refundMethod->name().value_or(QString()) : QString(),
                                               13, 20, 10);
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(item, 1);
        auto* drop = new QLabel;
        drop->setPixmap(BaseIcons::pixmap(BaseIcon::arrowDropDown, AppColors::onSurface(), 20, 2.0));
        drop->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(drop);
        connect(button, &QPushButton::clicked, this, &OrderReturnPage::selectRefundMethod);
        method->addWidget(button);
        top->addLayout(method);
    }
    column->addLayout(top);

    m_save = new QPushButton(i18n::tr("save").toUpper());
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_save->setMinimumHeight(44);
    // The button follows valid() from the start; changed() keeps it so after each edit.
    m_save->setEnabled(valid());
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 22px; "
                                         "font-weight: bold; } QPushButton:disabled { background: %3; color: %4; }")
                              .arg(cssColor(AppColors::error()), cssColor(AppColors::onError()),
                                   cssColor(AppColors::surfaceContainerHighest()),
                                   cssColor(AppColors::onSurfaceVariant())));
    // The coroutine runs once started, and the task is let go. save() itself refuses a second run
    // and guards the screen's lifetime.
    connect(m_save, &QPushButton::clicked, this, [this] {
        auto task = save();
        Q_UNUSED(task);
    });
    column->addWidget(m_save);
    auto* bar = new BaseBottomBar({content}, false);
    // The bar puts its children at the end; this one fills it.
    if (auto* row = qobject_cast<QBoxLayout*>(bar->layout()))
        row->setStretchFactor(content, 1000);
    return bar;
}

void OrderReturnPage::selectRefundMethod()
{
    // holder is filled after the picker is built, so the callback, made before it, can close the
    // sheet that holds the picker. The QPointer is empty if the picker is gone.
    auto holder = std::make_shared<QPointer<QWidget>>();
    QPointer<OrderReturnPage> self(this);
    auto* picker = new PaymentTypeWidget(
        m_types,
        [self, holder](const PaymentType& type) -> QCoro::Task<> {
            // The screen may have closed while the sheet was open; the sheet is still closed then.
            if (self)
                self->setRefundMethod(type);
            if (*holder)
                router::Router::popFrom(holder->data());
            co_return;
        },
        false);
    picker->setObjectName(QStringLiteral("refundMethodPicker"));
    *holder = picker;
    BaseSideSheet::showRight(picker, i18n::tr("select_refund_method"));
}
