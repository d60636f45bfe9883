/*
 * Shows the split bill as a tab bar over a stack of views: tab 0 is the current bill, and each
 * following tab is a new bill in the model's order. All state sits in a shared SplitBillModel;
 * every user action changes the model and then calls refresh, which tears down and rebuilds every
 * tab, view and the bottom bar from it. Most refreshes are queued with a zero timer, so they run
 * after the handler of the widget that asked has returned. Save hands the current bill and the new
 * bills to Orders::splitOrder.
 */
#include "quorvel/module/sale/split_bill/split_bill_page.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_amounts.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/order/orders.h"
#include "quorvel/widget/order_detail_widget.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_numeric_field.h"
#include "base/src/widget/base_spinner_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/dotted_line.h"
#include "base/src/widget/text_controller.h"
#include "platform/i18n/translator.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

using D = Decimal128Extension;

namespace {

// Every text on this page goes through here, with the size, weight and tone BaseTheme::label
// takes.
QLabel* textSplitBill(const QString& value, int size, int weight = 400, const QString& tone = {})
{
    return BaseTheme::label(value, size, weight, tone);
}

// The widgets on the left, a dotted line taking all free width, then the right widget: label …..
// value.
QWidget* leaderRow(const QList<QWidget*>& left, QWidget* right, const QString& objectName)
{
    auto* row = new QWidget;
    row->setObjectName(objectName);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    for (QWidget* w : left)
        layout->addWidget(w);
    layout->addWidget(new DottedLine, 1, Qt::AlignBottom);
    layout->addWidget(right);
    return row;
}

// The dotted separator between two lines, inset as the order detail's lines are.
QWidget* dotted()
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(new DottedLine);
    return holder;
}

// Horizontal scrolling is off, so long lines wrap or squeeze rather than scroll sideways.
QScrollArea* scrolled(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// The order comes in the route extra as an Order pointer under "order"; an absent or null pointer
// falls back to the empty bill below.
const Order& orderOf(const router::RouteState& state)
{
    // Opened without an order: an empty bill, with nothing to move.
    static const Order none = [] {
        const objectdb::Decimal128 z;
        // Built once per program run: a fresh id, default amounts and no lines, so nothing is
        // offered for moving.
        return Order(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0, Order::Named{});
    }();
    if (const auto given = state.extra.get<Order*>(QStringLiteral("order")); given && *given)
        return **given;
    return none;
}

} // namespace

SplitBillPage::SplitBillPage(const router::RouteState& state, QWidget* parent) : SplitBillPage(orderOf(state), parent)
{
}

// The model is shared so that save() can keep it alive across its await even if the page goes
// away.
SplitBillPage::SplitBillPage(const Order& order, QWidget* parent)
    : QWidget(parent), m_model(std::make_shared<SplitBillModel>(order))
{
    setObjectName(QStringLiteral("splitBillPage"));
    setProperty("kit", QStringLiteral("background"));
    setAttribute(Qt::WA_StyledBackground);
    // build() makes the fixed frame once; refresh() fills it and is called again after each
    // change.
    build();
    refresh();
}

void SplitBillPage::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("billTabs"));
    m_tabs->setExpanding(false);
    // Every tab gets a close button here; refresh takes it off the current bill's tab.
    m_tabs->setTabsClosable(true);
    m_tabs->setUsesScrollButtons(true);
    column->addWidget(new BaseAppBar(BaseAppBar::Options{.title = i18n::tr("split_bill")}));
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 8px 16px; color: %1; background: transparent; border: none;"
                       " border-bottom: 2px solid transparent; }"
                       "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %2; font-weight: 700; }")
            .arg(AppColors::onSurfaceVariant().name(), AppColors::primary().name()));
    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(8, 0, 8, 0);
    tabRow->addWidget(m_tabs);
    tabRow->addStretch(1);
    column->addLayout(tabRow);
    m_views = new QStackedWidget;
    m_views->setObjectName(QStringLiteral("billViews"));
    column->addWidget(m_views, 1);
    m_bottom = new QWidget;
    m_bottom->setObjectName(QStringLiteral("splitBottomBar"));
    column->addWidget(m_bottom);
    // The tabs and the stack stay parallel, tab i showing view i, so switching tabs switches
    // views.
    connect(m_tabs, &QTabBar::currentChanged, m_views, &QStackedWidget::setCurrentIndex);
    connect(m_tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        // Tab 0 is the current bill, so tab i is new bill i - 1; tab 0 and any index past the last
        // bill are ignored.
        if (index <= 0 || index > m_model->newBills().size())
            return;
        const QString number = m_model->newBills().at(index - 1).number().value_or(QString());
        // The number is captured now and removal is queued, because refresh removes every tab and
        // should not do so inside the tab bar's own signal.
        QTimer::singleShot(0, this, [this, number] { removeBill(number); });
    });
}

void SplitBillPage::refresh()
{
    // The shown tab is read before the tabs are removed, so the same tab can be shown again after
    // the rebuild.
    const int shown = m_tabs->currentIndex();
    // Signals are blocked so removing and adding tabs does not flip the stack through
    // currentChanged midway.
    const QSignalBlocker block(m_tabs);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    while (m_views->count() > 0) {
        QWidget* view = m_views->widget(0);
        m_views->removeWidget(view);
        // Old views are deleted later rather than at once, since a refresh may be running from a
        // signal of a widget inside one of them.
        view->deleteLater();
    }
    m_tabs->addTab(BaseIcons::namedIcon(QStringLiteral("receipt"), AppColors::onSurface(), 18), QString());
    // The current bill's tab loses both buttons, so it can never be closed.
    m_tabs->setTabButton(0, QTabBar::RightSide, nullptr);
    m_tabs->setTabButton(0, QTabBar::LeftSide, nullptr);
    m_views->addWidget(currentView());
    for (qsizetype i = 0; i < m_model->newBills().size(); ++i) {
        // Tabs are labelled by position, not by the bill's number: after "A12#1" is removed,
        // "A12#2" shows as "#1".
        m_tabs->addTab(QStringLiteral("#%1").arg(i + 1));
        m_views->addWidget(billView(m_model->newBills().at(i)));
    }
    // The earlier tab is kept when it still exists; otherwise, for example after a bill's tab
    // vanished, the current bill is shown.
    const int index = shown >= 0 && shown < m_tabs->count() ? shown : 0;
    m_tabs->setCurrentIndex(index);
    m_views->setCurrentIndex(index);

    // The old layout is deleted and the old children are deleted later before a new layout is set,
    // since a widget holds one layout only.
    delete m_bottom->layout();
    for (QWidget* child : m_bottom->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->deleteLater();
    auto* bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(12, 8, 12, 12);
    bottom->setSpacing(8);
    bottom->addWidget(moveRow());
    m_saveButton = new QPushButton(i18n::tr("save").toUpper());
    m_saveButton->setObjectName(QStringLiteral("save"));
    m_saveButton->setProperty("kit", QStringLiteral("filled"));
    m_saveButton->setMinimumHeight(44);
    // Save is possible only once at least one new bill exists.
    m_saveButton->setEnabled(!m_model->newBills().isEmpty());
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        auto task = save();
        Q_UNUSED(task);
    });
    bottom->addWidget(m_saveButton);

    // The quantity field that was typed in was replaced by the rebuild; its new copy, found by
    // object name, gets the focus back with the cursor at the end so typing goes on.
    if (!m_focusField.isEmpty()) {
        if (auto* field = findChild<QWidget*>(m_focusField))
            if (auto* edit = field->findChild<QLineEdit*>()) {
                edit->setFocus();
                edit->setCursorPosition(int(edit->text().size()));
            }
        m_focusField.clear();
    }
}

QWidget* SplitBillPage::moveRow()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    SpinnerItems items;
    // An empty value stands for "new bill"; the others use the bill number as both value and text.
    items.append(SpinnerItem::make(QString(), i18n::tr("new_bill")));
    for (const Order& bill : m_model->newBills())
        items.append(SpinnerItem::make(bill.number().value_or(QString()), bill.number().value_or(QString())));
    for (const SpinnerItemPtr& item : items)
        item->selected = item->value.toString() == m_model->target().value_or(QString());
    auto* target = new BaseSpinnerField(BaseSpinnerField::Options{
        .onChanged =
            [this](const SpinnerItemPtr& item) {
                if (!item)
                    return;
                const QString number = item->value.toString();
                // An empty value turns into no target, that is, a new bill on the next move.
                m_model->setTarget(number.isEmpty() ? std::nullopt : std::optional<QString>(number));
                QTimer::singleShot(0, this, &SplitBillPage::refresh);
            },
        .items = items,
        .value = m_model->target().value_or(QString()),
        .label = i18n::tr("move_to")});
    target->setObjectName(QStringLiteral("moveTo"));
    layout->addWidget(target, 1);
    m_moveButton = new QPushButton(i18n::tr("move").toUpper());
    m_moveButton->setObjectName(QStringLiteral("move"));
    m_moveButton->setProperty("kit", QStringLiteral("positive"));
    m_moveButton->setMinimumHeight(44);
    // Move is enabled only while the model is valid: something pending and nothing over its
    // remaining quantity.
    m_moveButton->setEnabled(m_model->valid());
    connect(m_moveButton, &QPushButton::clicked, this, &SplitBillPage::move);
    // Level with the field it acts on, not with the field and its label together.
    layout->addWidget(m_moveButton, 0, Qt::AlignBottom);
    return row;
}

QWidget* SplitBillPage::quantityControl(qsizetype index, const OrderDetail& line)
{
    const Order& after = m_model->after();
    // Only sold lines, with an id and no reference, get a control; pending and recorded lines are
    // shown without one.
    if (line.referenceId() || !line.temporaryId())
        return nullptr;
    const double remaining = D::numValue(OrderDetailExtension::remainingQuantity(line, after));
    // A sold line already fully moved gets no control.
    if (remaining <= 0)
        return nullptr;
    auto* control = new QWidget;
    control->setObjectName(QStringLiteral("quantityControl_%1").arg(index));
    auto* column = new QVBoxLayout(control);
    column->setContentsMargins(15, 0, 15, 10);
    const QStringList serials = OrderDetailExtension::remainingSerialNumbers(line, after);
    // Lines with serials left are split by ticking serials, one checkbox each; the quantity
    // stepper is for lines without.
    if (!serials.isEmpty()) {
        column->addWidget(
            textSplitBill(i18n::tr("select_serial_number_to_be_returned"), 13, 400, QStringLiteral("variant")));
        const OrderDetail* pending = m_model->pendingOf(line);
        for (const QString& serial : serials) {
            auto* box = new QCheckBox(serial);
            box->setObjectName(QStringLiteral("serial_") + serial);
            // A box is ticked when the pending line already holds that serial, so ticks survive
            // the rebuild.
            box->setChecked(pending && pending->serialNumbers().contains(serial));
            // Each click toggles the serial in the model, which also sets the pending quantity to
            // the number of ticked serials.
            connect(box, &QCheckBox::clicked, this, [this, index, serial] {
                m_model->updateSerialNumber(index, serial);
                QTimer::singleShot(0, this, &SplitBillPage::refresh);
            });
            column->addWidget(box);
        }
        return control;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(textSplitBill(i18n::tr("moved_quantity") + QStringLiteral(" : "), 13));
    row->addStretch(1);
    const QString stepStyle = QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 18px; color: %2;"
                                             " background: transparent; font-size: 18px; font-weight: 700; }")
                                  .arg(AppColors::outline().name(), AppColors::onSurface().name());
    auto* minus = new QPushButton(QStringLiteral("−"));
    minus->setObjectName(QStringLiteral("minus"));
    minus->setFixedSize(36, 36);
    minus->setStyleSheet(stepStyle);
    auto* plus = new QPushButton(QStringLiteral("+"));
    plus->setObjectName(QStringLiteral("plus"));
    plus->setFixedSize(36, 36);
    plus->setStyleSheet(stepStyle);
    // The field starts from the text stored on the sold line, so after a refresh it shows what was
    // typed; it is empty after a move.
    auto* controller = new TextController(line.quantityController.value_or(QString()), control);
    const QString fieldName = QStringLiteral("quantity_%1").arg(index);
    auto* field = new BaseNumericField(
        BaseNumericField::Options{.controller = controller,
                                  .textAlign = Qt::AlignCenter,
                                  .onChanged = [this, index, fieldName](const QString& typed) {
                                      m_model->updateQuantity(index, Formats::tryParseNumber(typed));
                                      // Remembering the field's name lets refresh give focus back
                                      // to the rebuilt field.
                                      m_focusField = fieldName;
                                      QTimer::singleShot(0, this, &SplitBillPage::refresh);
                                  }});
    field->setObjectName(fieldName);
    field->setFixedWidth(80);
    // The control starts with no text, which counts as 0: it reads so.
    if (QLineEdit* input = field->input())
        input->setPlaceholderText(Formats::spell(0));
    // One is taken only from a value above 0: 2 becomes 1, 0 stays 0, and 0.5 becomes -0.5, which
    // the model treats as nothing to move.
    connect(minus, &QPushButton::clicked, this, [this, index, controller] {
        double value = Formats::tryParseNumber(controller->text());
        if (value > 0)
            value -= 1;
        m_model->updateQuantity(index, value);
        QTimer::singleShot(0, this, &SplitBillPage::refresh);
    });
    // The remaining quantity is captured when the control is built; one is added only below it:
    // with 3 remaining, 2 becomes 3 and 3 stays 3.
    connect(plus, &QPushButton::clicked, this, [this, index, controller, remaining] {
        double value = Formats::tryParseNumber(controller->text());
        if (value < remaining)
            value += 1;
        m_model->updateQuantity(index, value);
        QTimer::singleShot(0, this, &SplitBillPage::refresh);
    });
    row->addWidget(minus);
    row->addWidget(field);
    row->addWidget(plus);
    column->addLayout(row);
    return control;
}

QWidget* SplitBillPage::currentView()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("currentBill"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    const Order& after = m_model->after();
    const QList<qsizetype> shown = m_model->shownLines();
    // Lines come in shownLines order, each sold line followed by its pending and recorded lines,
    // with a dotted separator between any two.
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const qsizetype index = shown[k];
        const OrderDetail& line = after.details().at(index);
        if (k > 0)
            column->addWidget(dotted());
        QWidget* view = OrderDetailExtension::widget(line);
        view->setProperty("lineIndex", qlonglong(index));
        // Lines without an id, the pending ones, are drawn at half opacity to set them apart from
        // sold and recorded lines.
        if (!line.temporaryId()) {
            auto* fade = new QGraphicsOpacityEffect(view);
            fade->setOpacity(0.5);
            view->setGraphicsEffect(fade);
        }
        column->addWidget(view);
        if (QWidget* control = quantityControl(index, line))
            column->addWidget(control);
    }
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("splitSummary"));
    auto* rows = new QVBoxLayout(summary);
    rows->setContentsMargins(16, 12, 16, 0);
    rows->addWidget(textSplitBill(i18n::tr("cost_summary").toUpper(), 13, 700));
    const auto afterRows = OrderExtension::costSummaries(after);
    // Each row pairs the value before the split with the current one by label; a label missing
    // from the current bill shows "0".
    for (const auto& [label, value] : OrderExtension::costSummaries(m_model->before())) {
        QString now = QStringLiteral("0");
        for (const auto& [l, v] : afterRows)
            if (l == label)
                now = v;
        QLabel* was = textSplitBill(value + QStringLiteral(" >"), 14, 400, QStringLiteral("variant"));
        QLabel* is = textSplitBill(now, 14, 700);
        is->setObjectName(QStringLiteral("value"));
        rows->addWidget(leaderRow(
            {textSplitBill(label, 14)},
            [&] {
                auto* pair = new QWidget;
                auto* l = new QHBoxLayout(pair);
                l->setContentsMargins(0, 0, 0, 0);
                l->addWidget(was);
                l->addWidget(is);
                return pair;
            }(),
            QStringLiteral("summaryRow")));
    }
    // The total row reads as "before > now" in the same way, from the two orders' totals.
    QLabel* total = textSplitBill(Formats::spell(after.total()), 14, 700);
    total->setObjectName(QStringLiteral("value"));
    auto* pair = new QWidget;
    auto* l = new QHBoxLayout(pair);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(textSplitBill(Formats::spell(m_model->before().total()) + QStringLiteral(" > "), 14, 400,
                               QStringLiteral("variant")));
    l->addWidget(total);
    rows->addWidget(leaderRow({textSplitBill(i18n::tr("total"), 14, 700)}, pair, QStringLiteral("totalRow")));
    column->addWidget(summary);
    column->addStretch(1);
    return scrolled(content);
}

QWidget* SplitBillPage::billView(const Order& bill)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("newBill"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    for (qsizetype i = 0; i < bill.details().size(); ++i) {
        if (i > 0)
            column->addWidget(dotted());
        // A new bill's lines are shown without controls; it is changed only by moving into it or
        // removing it.
        column->addWidget(OrderDetailExtension::widget(bill.details().at(i)));
    }
    auto* summary = new QWidget;
    auto* rows = new QVBoxLayout(summary);
    rows->setContentsMargins(16, 12, 16, 0);
    rows->addWidget(textSplitBill(i18n::tr("cost_summary").toUpper(), 13, 700));
    for (const auto& [label, value] : OrderExtension::costSummaries(bill)) {
        QLabel* v = textSplitBill(value, 14, 700);
        v->setObjectName(QStringLiteral("value"));
        rows->addWidget(leaderRow({textSplitBill(label, 14)}, v, QStringLiteral("summaryRow")));
    }
    // The total row appears only when the bill's total is positive.
    if (D::isPositive(bill.total())) {
        QLabel* v = textSplitBill(Formats::spell(bill.total()), 14, 700);
        v->setObjectName(QStringLiteral("value"));
        rows->addWidget(leaderRow({textSplitBill(i18n::tr("total"), 14, 700)}, v, QStringLiteral("totalRow")));
    }
    column->addWidget(summary);
    column->addStretch(1);
    return scrolled(content);
}

void SplitBillPage::move()
{
    // A move that the model refuses changes nothing on screen.
    if (!m_model->move())
        return;
    refresh();
    // After a move or a removal the current bill is shown, overriding the tab refresh kept.
    m_tabs->setCurrentIndex(0);
}

void SplitBillPage::removeBill(const QString& number)
{
    m_model->removeBill(number);
    refresh();
    m_tabs->setCurrentIndex(0);
}

QCoro::Task<bool> SplitBillPage::save()
{
    // With no new bills there is nothing to store, and the answer is false.
    if (m_model->newBills().isEmpty())
        co_return false;
    // The model lives on in this frame: a stored split closes the page.
    std::shared_ptr<SplitBillModel> model = m_model;
    QCoro::Task<StoreResult> storing
        = Orders::getInstance().splitOrder(ScreenContext(this), model->after(), model->newBills());
    const StoreResult result = co_await std::move(storing);
    // The answer is whether the split was stored.
    co_return result.stored();
}
