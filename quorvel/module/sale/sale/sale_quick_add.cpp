/*
 * Decides whether a catalogue tile may add its item, turns a scanned code into one more unit on
 * the open order, and builds the deposit top-up dialog. addByCode looks the code up locally,
 * passes items that need a serial or a modifier to the caller's editor, asks the server for stock
 * when the item forbids negative stock, and then calls quickSave. quickSave uses mergeableLine to
 * pick the cart line to bump. The dialog pushes its panel as a modal route on the current
 * navigator and keeps the route handle in a shared holder, which its close and save buttons use to
 * close it.
 */
#include "quorvel/module/sale/sale/sale_quick_add.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/order/order_promotions.h"
#include "quorvel/order/order_quantities.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/schemas.h"

#include "base/src/navigation/navigation_context.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_modal.h"
#include "base/src/widget/base_numeric_field.h"
#include "base/src/widget/base_text_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/text_controller.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sale {

namespace {

// Any line whose item carries this id counts as a deposit line, whatever its version.
constexpr qint64 kDepositItemId = 1;

// Lines without an item are skipped; the first deposit line found ends the search.
bool holdsDeposit(const Order& order)
{
    for (const OrderDetail& line : order.details()) {
        if (line.item() && line.item()->id() == kDepositItemId)
            return true;
    }
    return false;
}

// The stock the server reports: a number, or text holding a plain decimal number; anything
// else counts as none.
double stockOf(const api::ApiResponse& answer)
{
    // A JSON number is taken as it is. Otherwise the body text is parsed: " 12.5 " gives 12.5,
    // while "n/a" or an empty body gives 0.
    if (answer.bodyKind == api::ApiResponse::BodyKind::Json && answer.json.is_number())
        return answer.json.get<double>();
    bool ok = false;
    const double value = answer.bodyText().trimmed().toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

// With no open order the deposit tile is off and every other tile is on. A deposit-id item whose
// version is not 0 falls through to the general rule.
bool addEnabled(const Item& item, const Order* order)
{
    if (item.id() == kDepositItemId && item.version() == 0) {
        // Needs an open order with no lines and a customer. The customer must also have a server
        // id that CustomerDao reports as a member.
        if (!order || !order->details().isEmpty() || !order->customer())
            return false;
        const auto serverId = order->customer()->serverId();
        return serverId && CustomerDao::hasMembership(serverId);
    }
    return !order || !holdsDeposit(*order);
}

std::optional<qsizetype> mergeableLine(const Order& order, const Item& item, double price)
{
    // The price is converted once, so it can be compared exactly with the stored line prices. A
    // line priced 5 with a normal price of 6 never matches.
    const objectdb::Decimal128 plain(price);
    for (qsizetype i = 0; i < order.details().size(); ++i) {
        const OrderDetail& line = order.details()[i];
        // The first qualifying line wins. A line with a temporary id is never merged into.
        if (line.item() && line.item()->id() == item.id() && !line.temporaryId() && line.price() == plain
            && line.normalPrice() == plain && line.note().value_or(QString()).isEmpty() && line.staffs().isEmpty()
            && line.modifiers().isEmpty())
            return i;
    }
    return std::nullopt;
}

QCoro::Task<bool> quickSave(Item item, api::ChannelItem channel)
{
    // The unit price is the item's price on this channel, read as a number.
    const double price = Formats::tryParseNumber(ItemExtension::itemPrice(item, channel.id));
    std::optional<qsizetype> existing;
    double quantity = 1;
    // Without an open order there is nothing to merge into, so the quantity stays 1. If the
    // matched line holds 2, the new quantity is 3.
    if (const Order* order = Orders::getInstance().currentOrder()) {
        existing = mergeableLine(*order, item, price);
        if (existing)
            quantity = Formats::tryParseNumber(order->details()[*existing].quantity()) + 1;
    }
    // The first argument is the price times the new quantity: 2.50 × 3 gives 7.50. The unit price
    // is also passed as the normal price, so the line stays mergeable for the next scan.
    QCoro::Task<bool> saved = Orders::getInstance().saveLine(price * quantity, channel, item, price, QString(),
                                                             existing, price, quantity, {}, {});
    co_return co_await std::move(saved);
}

QCoro::Task<std::optional<QString>> addByCode(QString code, api::ChannelItem channel, OpenEditor openEditor)
{
    // An unknown code returns none, so the continuous scanner shows nothing.
    const std::optional<Item> found = ItemDao::findByCode(code);
    if (!found)
        co_return std::nullopt;
    Item item = *found;
    // The editor is awaited, but none is still returned: no confirmation is shown for an edited
    // line.
    if (item.serialized() || ItemExtension::requireModifierSelected(item)) {
        if (openEditor) {
            QCoro::Task<void> editing = openEditor(item, channel);
            co_await std::move(editing);
        }
        co_return std::nullopt;
    }
    if (item.forbidMinusStock()) {
        double stock = 0;
        try {
            QCoro::Task<api::ApiResponse> check = api::ApiManager::checkStock(item.id());
            const api::ApiResponse answer = co_await std::move(check);
            // A status other than 200, or an empty body, leaves the stock at 0 and the item is not
            // added.
            if (answer.statusCode == 200 && answer.hasBody())
                stock = stockOf(answer);
        } catch (const std::exception&) {
            // No answer at all: as good as no stock, and the scanner stays open for a retry.
            stock = 0;
        }
        // A stock of exactly 0 also refuses the add.
        if (stock <= 0)
            co_return std::nullopt;
    }
    QCoro::Task<bool> saved = quickSave(item, channel);
    // The item's code is the confirmation text shown by the scanner.
    if (co_await std::move(saved))
        co_return item.code();
    co_return std::nullopt;
}

namespace {

// The deposit dialog's panel: 400 wide, and never wider than a narrow window leaves room for,
// where a fixed width would run its fields and button off the edge.
class DepositPanel : public QFrame {
public:
    // The panel asks for 400 pixels. A wide window gives it exactly that; a narrow one may shrink
    // it.
    DepositPanel() { setMaximumWidth(kWidth); }
    QSize sizeHint() const override { return {kWidth, QFrame::sizeHint().height()}; }

private:
    static constexpr int kWidth = 400;
};

} // namespace

QCoro::Task<void> depositDialog(api::ChannelItem channel)
{
    router::Navigator* context = NavigationContext::context();
    if (!context)
        co_return;
    // The buttons reach the route only through self, which is filled once the page is pushed
    // further down.
    BaseModal::Self self = BaseModal::makeSelf();

    auto* panel = new DepositPanel;
    panel->setObjectName(QStringLiteral("depositDialog"));
    panel->setProperty("kit", QStringLiteral("dialog"));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* close = new QPushButton(panel);
    close->setObjectName(QStringLiteral("close"));
    close->setProperty("kit", QStringLiteral("icon"));
    close->setIcon(BaseIcons::icon(BaseIcon::cancel, AppColors::onSurface(), 24));
    close->setToolTip(i18n::tr(QStringLiteral("close")));
    header->addWidget(close);
    header->addWidget(BaseTheme::label(i18n::tr(QStringLiteral("deposit")), 18, 700), 1);
    column->addLayout(header);

    auto* form = new BaseForm(panel);
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(12);
    auto* amountText = new TextController(form);
    auto* noteText = new TextController(form);
    // The validator rejects an empty amount and any amount of 0 or below, such as -5.
    auto* amount = new BaseNumericField({.controller = amountText,
                                         .mandatory = true,
                                         .label = i18n::tr(QStringLiteral("deposit_amount")),
                                         .validator = [](std::optional<double> value) -> std::optional<QString> {
                                             if (!value || *value <= 0)
                                                 return i18n::tr(QStringLiteral("this_field_is_required"));
                                             return std::nullopt;
                                         }},
                                        form);
    amount->setObjectName(QStringLiteral("depositAmount"));
    auto* note
        = new BaseTextField({.controller = noteText, .label = i18n::tr(QStringLiteral("note")), .maxLines = 2}, form);
    note->setObjectName(QStringLiteral("depositNote"));
    formColumn->addWidget(amount);
    formColumn->addWidget(note);
    column->addWidget(form);

    auto* save = new QPushButton(i18n::tr(QStringLiteral("save")).toUpper(), panel);
    save->setObjectName(QStringLiteral("save"));
    save->setProperty("kit", QStringLiteral("filled"));
    save->setDefault(true);
    save->setIcon(BaseIcons::namedIcon(QStringLiteral("save"), AppColors::onPrimary(), 18));
    column->addWidget(save);

    QObject::connect(close, &QPushButton::clicked, close, [self] {
        if (auto route = self->lock())
            route->close();
    });
    QObject::connect(save, &QPushButton::clicked, save, [self, form, amountText, noteText, save, channel] {
        if (!form->validate())
            return;
        const double value = Formats::tryParseNumber(amountText->text());
        const QString noteValue = noteText->text();
        // Save is disabled while saving, so a second tap cannot add a second line. It is
        // re-enabled afterwards, whatever the result, if the button still exists.
        save->setEnabled(false);
        QPointer<QPushButton> button(save);
        // The coroutine takes everything by value. Its parameters live in its own frame, so they
        // stay valid after this click handler returns.
        auto saveDeposit = [](BaseModal::Self self, QPointer<QPushButton> button, api::ChannelItem channel,
                              double value, QString noteValue) -> QCoro::Task<void> {
            // Saved as a single new line of the deposit top-up item. The amount, the unit price
            // and the normal price are all the entered value, and the quantity is 1.
            QCoro::Task<bool> saved = Orders::getInstance().saveLine(value, channel, Item::depositTopUp(), value,
                                                                     noteValue, std::nullopt, value, 1, {}, {});
            const bool ok = co_await std::move(saved);
            if (button)
                button->setEnabled(true);
            if (ok) {
                // The route is closed with true only on success. On failure the dialog stays open
                // with its values, ready for another tap.
                if (auto route = self->lock())
                    route->close(true);
            }
        };
        // Runs on the global task runner, so the save goes on after the click handler returns.
        bloc::TaskRunner::global().run(saveDeposit(self, button, channel, value, noteValue),
                                       QStringLiteral("sale/deposit"));
    });

    QWidget* page = BaseModal::centered(panel);
    router::PageOptions options = router::PageOptions::modal(QColor(0, 0, 0, 138), true, router::Transition::fade, 150);
    router::RouteHandle route = context->push(router::Page(page, options, QStringLiteral("DepositDialog")));
    *self = route;
    // Completes when the route yields its result, that is, when either button closes the dialog.
    co_await router::awaitResult(route);
}

} // namespace sale
