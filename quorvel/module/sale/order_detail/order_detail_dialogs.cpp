/*
 * Builds the modal dialogs of the open order's detail screen: print options, due date, status
 * update, WhatsApp message and deposit line. makeDialog lays out a fixed-width panel with a header
 * and a body. push centres that panel on a fading modal route of the navigation context and stores
 * the route handle in the dialog's shared self, so buttons wired earlier can close it. Each public
 * function then awaits the route's result. The callers' callbacks do the real work, and a dialog
 * closes itself only when a callback that returns bool reports success. Without a navigation
 * context the panel is deleted and the function returns its empty result at once.
 */
#include "quorvel/module/sale/order_detail/order_detail_dialogs.h"

#include "quorvel/helper/format/formats.h"

#include "base/src/navigation/navigation_context.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_modal.h"
#include "base/src/widget/base_numeric_field.h"
#include "base/src/widget/base_spinner_field.h"
#include "base/src/widget/base_text_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/check_tile.h"
#include "base/src/widget/text_controller.h"
#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using i18n::tr;
using OrderDetailRules::PrintChoices;

namespace OrderDetailDialogs {

namespace {

// Copies share one self, so a copy captured by a button before push can still close the route that
// push records later. The body layout and every child widget belong to panel.
struct Dialog {
    QFrame* panel = nullptr;
    QVBoxLayout* body = nullptr;
    BaseModal::Self self;

    // Once the route is gone, lock fails and nothing happens. The value passed here becomes the
    // awaited route result.
    void close(router::Value value = {}) const
    {
        if (auto route = self->lock())
            route->close(std::move(value));
    }
};

// A 400-wide panel: close button and bold title, a divider, then the body.
Dialog makeDialog(const QString& objectName, const QString& title, QWidget* trailing = nullptr)
{
    Dialog d;
    d.self = BaseModal::makeSelf();
    d.panel = new QFrame;
    d.panel->setObjectName(objectName);
    d.panel->setProperty("kit", QStringLiteral("dialog"));
    // 400 wide, or the window's width less the margins on a narrower window.
    const router::Navigator* context = NavigationContext::context();
    // For example, a window 420 wide gives a panel 372 wide, while 600 gives 400. With no context,
    // or a width of zero, the panel is 400.
    d.panel->setFixedWidth(context && context->width() > 0 ? std::min(400, context->width() - 48) : 400);
    auto* column = new QVBoxLayout(d.panel);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 16, 0);
    auto* close = new QPushButton(d.panel);
    close->setObjectName(QStringLiteral("close"));
    close->setProperty("kit", QStringLiteral("icon"));
    close->setIcon(BaseIcons::namedIcon(QStringLiteral("close"), AppColors::onSurface(), 22));
    close->setToolTip(tr("close"));
    close->setFixedSize(40, 40);
    header->addWidget(close);
    QLabel* titleLabel = BaseTheme::label(title, 18, 700);
    titleLabel->setObjectName(QStringLiteral("title"));
    header->addWidget(titleLabel, 1);
    if (trailing)
        header->addWidget(trailing);
    column->addLayout(header);
    auto* divider = new QFrame(d.panel);
    divider->setProperty("kit", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    d.body = new QVBoxLayout;
    d.body->setContentsMargins(16, 8, 16, 0);
    d.body->setSpacing(12);
    column->addLayout(d.body);
    BaseModal::Self self = d.self;
    // Captures the shared self rather than d, because d is returned by copy. This close passes no
    // value.
    QObject::connect(close, &QPushButton::clicked, close, [self] {
        if (auto route = self->lock())
            route->close();
    });
    return d;
}

// self is filled only after the route exists. If there is no context, the panel is deleted and an
// empty handle is returned, which every caller checks before awaiting.
router::RouteHandle push(const Dialog& d, const QString& name)
{
    router::Navigator* context = NavigationContext::context();
    if (!context) {
        delete d.panel;
        return {};
    }
    QWidget* page = BaseModal::centered(d.panel);
    const router::PageOptions options
        = router::PageOptions::modal(QColor(0, 0, 0, 222), true, router::Transition::fade, 150);
    router::RouteHandle route = context->push(router::Page(page, options, name));
    *d.self = route;
    return route;
}

// The text is upper-cased. An empty icon name, as the due date's OK button passes, leaves the
// button without an icon.
QPushButton* wideButton(const QString& objectName, const QString& text, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(text.toUpper(), parent);
    button->setObjectName(objectName);
    button->setProperty("kit", QStringLiteral("filled"));
    if (!icon.isEmpty())
        button->setIcon(BaseIcons::namedIcon(icon, AppColors::onPrimary(), 20));
    button->setMinimumHeight(44);
    // Each dialog has one such action: Enter takes it.
    button->setDefault(true);
    return button;
}

// One tile of the print options: icon, bold title and, while chosen, a check at the right.
class ChoiceTile : public QPushButton {
public:
    ChoiceTile(const QString& objectName, const QString& icon, const QString& title, QWidget* parent)
        : QPushButton(parent)
    {
        setObjectName(objectName);
        setProperty("kit", QStringLiteral("row"));
        setCheckable(true);
        setMinimumHeight(48);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->addWidget(new NamedIconView(
            icon, [] { return AppColors::onSurface(); }, 22, this));
        row->addWidget(BaseTheme::label(title, 15, 700), 1);
        m_check = new NamedIconView(
            QStringLiteral("check_circle"), [] { return AppColors::primary(); }, 22, this);
        row->addWidget(m_check);
    }
    // Keeps the checked state and the check icon in step; redraw calls this for every tile.
    void show(bool chosen)
    {
        setChecked(chosen);
        m_check->setVisible(chosen);
    }

private:
    NamedIconView* m_check;
};

// The text goes through tr, so callers pass a translation key. The stylesheet takes its colours
// once, when the button is built.
QPushButton* toggle(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(tr(text), parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setMinimumHeight(36);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 10px; padding: 0 12px;"
                                         " background: transparent; color: %2; }"
                                         "QPushButton:checked { background: %3; color: %4; font-weight: 700; }")
                              .arg(AppColors::outline().name(), AppColors::onSurface().name(),
                                   AppColors::primaryContainer().name(), AppColors::onPrimaryContainer().name()));
    return button;
}

} // namespace

QCoro::Task<void> printOptions(std::function<QCoro::Task<void>(PrintChoices)> print)
{
    // Every handler below edits this one shared PrintChoices, and the print callback receives a
    // copy of it as it stands at the click.
    auto choices = std::make_shared<PrintChoices>();
    // Built with an empty callback; its checkbox is wired further down.
    auto* all = new CheckTile(tr("print_all"), std::function<void(bool)>(), false, false, false);
    all->setObjectName(QStringLiteral("printAll"));
    Dialog d = makeDialog(QStringLiteral("printOptionDialog"), tr("print_option"), all);
    QWidget* panel = d.panel;

    auto* receipt = new ChoiceTile(QStringLiteral("receiptTile"), QStringLiteral("receipt"), tr("receipt"), panel);
    d.body->addWidget(receipt);

    struct Pair {
        ChoiceTile* tile;
        QPushButton* all;
        QPushButton* fresh;
    };
    // Object names derive from the key, for example "labelTile", "labelAll" and "labelNew". As
    // redraw reads it, the field means 0 for none, 1 for all and 2 for new.
    auto pairRow = [&](const QString& key, const QString& icon) {
        auto* row = new QHBoxLayout;
        Pair p{new ChoiceTile(key + QStringLiteral("Tile"), icon, tr(key), panel),
               toggle(key + QStringLiteral("All"), QStringLiteral("all"), panel),
               toggle(key + QStringLiteral("New"), QStringLiteral("new"), panel)};
        row->addWidget(p.tile, 1);
        row->addWidget(p.all);
        row->addWidget(p.fresh);
        d.body->addLayout(row);
        return p;
    };
    const Pair checklist = pairRow(QStringLiteral("checklist_paper"), QStringLiteral("task_alt"));
    const Pair label = pairRow(QStringLiteral("label"), QStringLiteral("label"));
    QPushButton* printButton = wideButton(QStringLiteral("print"), tr("print"), QStringLiteral("print"), panel);
    d.body->addWidget(printButton);

    // Every widget is derived again from choices, so handlers only change choices and then call
    // this. This overrides the toggled state Qt gives a checkable button on its own click; for
    // example, clicking an already-checked "all" toggle keeps it checked.
    auto redraw = [=] {
        receipt->show(choices->receipt > 0);
        checklist.tile->show(choices->checklist > 0);
        checklist.all->setChecked(choices->checklist == 1);
        checklist.fresh->setChecked(choices->checklist == 2);
        label.tile->show(choices->label > 0);
        label.all->setChecked(choices->label == 1);
        label.fresh->setChecked(choices->label == 2);
        all->setValue(choices->all());
    };
    redraw();
    QObject::connect(receipt, &QPushButton::clicked, panel, [=] {
        // The receipt flips between 0 and 1.
        choices->receipt = choices->receipt > 0 ? 0 : 1;
        redraw();
    });
    // A member pointer lets one wiring serve both checklist and label. The tile passes the current
    // value through PrintChoices::tapTile, while the toggles set 1 or 2 directly.
    auto wirePair = [&](const Pair& p, int PrintChoices::*field) {
        QObject::connect(p.tile, &QPushButton::clicked, panel, [=] {
            (*choices).*field = PrintChoices::tapTile((*choices).*field);
            redraw();
        });
        QObject::connect(p.all, &QPushButton::clicked, panel, [=] {
            (*choices).*field = 1;
            redraw();
        });
        QObject::connect(p.fresh, &QPushButton::clicked, panel, [=] {
            (*choices).*field = 2;
            redraw();
        });
    };
    wirePair(checklist, &PrintChoices::checklist);
    wirePair(label, &PrintChoices::label);
    // The tile asks for the opposite of what it shows.
    QObject::connect(all->checkBox(), &QCheckBox::clicked, panel, [=](bool) {
        // setAll gets the negation of all(), and redraw then syncs the checkbox to the outcome.
        choices->setAll(!choices->all());
        redraw();
    });
    // The print task is started but not awaited, and the dialog stays open; only the close button
    // ends it.
    QObject::connect(printButton, &QPushButton::clicked, panel, [=] {
        auto task = print(*choices);
        Q_UNUSED(task);
    });
    router::RouteHandle route = push(d, QStringLiteral("PrintOptionDialog"));
    if (!route)
        co_return;
    // The route's result is not used.
    co_await router::awaitResult(route);
}

QCoro::Task<std::optional<QDate>> dueDate(QDate first, QDate initial)
{
    Dialog d = makeDialog(QStringLiteral("dueDateDialog"), tr("set_due_date"));
    auto* calendar = new QCalendarWidget(d.panel);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(QDate(2099, 12, 31));
    calendar->setSelectedDate(initial);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    d.body->addWidget(calendar);
    QPushButton* ok = wideButton(QStringLiteral("ok"), tr("ok"), {}, d.panel);
    d.body->addWidget(ok);
    const Dialog copy = d;
    // OK closes with the selected date, while the close button closes without a value.
    QObject::connect(ok, &QPushButton::clicked, ok, [copy, calendar] { copy.close(calendar->selectedDate()); });
    router::RouteHandle route = push(d, QStringLiteral("DueDateDialog"));
    if (!route)
        co_return std::nullopt;
    const router::Value result = co_await router::awaitResult(route);
    co_return router::resultAs<QDate>(result);
}

QCoro::Task<bool> updateStatus(QStringList statuses, std::function<QCoro::Task<bool>(QString, QString)> save)
{
    Dialog d = makeDialog(QStringLiteral("updateStatusDialog"), tr("update_status"));
    auto chosen = std::make_shared<QString>();
    SpinnerItems items;
    for (const QString& status : statuses)
        items.append(SpinnerItem::make(status, status));
    auto* saveButton = wideButton(QStringLiteral("save"), tr("save"), QStringLiteral("save"), d.panel);
    // Stays disabled until a status is picked.
    saveButton->setEnabled(false);
    // The onChanged callback is built before the field exists, so it reaches the field through
    // this slot, which is filled right after construction. The QPointer skips a field that has
    // been destroyed.
    auto fieldSlot = std::make_shared<QPointer<BaseSpinnerField>>();
    auto* field = new BaseSpinnerField(
        BaseSpinnerField::Options{.mandatory = true,
                                  .onChanged =
                                      [chosen, fieldSlot, saveButton](const SpinnerItemPtr& item) {
                                          // A null item is ignored and keeps the earlier choice.
                                          if (!item)
                                              return;
                                          *chosen = item->value.toString();
                                          if (*fieldSlot)
                                              (*fieldSlot)->setValue(item->value);
                                          saveButton->setEnabled(true);
                                      },
                                  .items = items,
                                  .label = tr("status")});
    field->setObjectName(QStringLiteral("status"));
    *fieldSlot = field;
    auto* note = new TextController(d.panel);
    d.body->addWidget(field);
    auto* noteField = new BaseTextField(BaseTextField::Options{
        .controller = note, .label = tr("note"), .maxLines = 2, .textInputType = TextInputType::multiline});
    noteField->setObjectName(QStringLiteral("note"));
    d.body->addWidget(noteField);
    d.body->addWidget(saveButton);
    // Shared with the save coroutine, so after the route ends the function can report whether a
    // store succeeded. Closing with the close button leaves it false.
    auto saved = std::make_shared<bool>(false);
    const Dialog copy = d;
    QObject::connect(saveButton, &QPushButton::clicked, saveButton, [=] {
        // An immediately invoked coroutine lambda that takes its state as parameters, so the
        // copies live in the coroutine frame rather than in the connection's captures.
        [](Dialog dialog, std::shared_ptr<QString> status, TextController* noteText,
           std::function<QCoro::Task<bool>(QString, QString)> store, std::shared_ptr<bool> done) -> QCoro::Task<void> {
            // The note controller belongs to the panel, which may be gone once the confirmation is
            // answered; alive is checked before the text is read.
            QPointer<TextController> alive(noteText);
            const router::RouteHandle confirm
                = BaseDialogs::showConfirmation(tr("are_you_sure_want_to_save_this_data"));
            if (!confirm)
                co_return;
            const router::Value yes = co_await router::awaitResult(confirm);
            // Anything but an explicit true stops here, and so does a destroyed note controller.
            if (!router::resultAs<bool>(yes).value_or(false) || !alive)
                co_return;
            const QString text = noteText->text();
            QCoro::Task<bool> storing = store(*status, text);
            const bool ok = co_await std::move(storing);
            // A failed store leaves the dialog open for another try.
            if (ok) {
                *done = true;
                dialog.close(true);
            }
        }(copy, chosen, note, save, saved);
    });
    router::RouteHandle route = push(d, QStringLiteral("UpdateStatusDialog"));
    if (!route)
        co_return false;
    co_await router::awaitResult(route);
    co_return *saved;
}

QCoro::Task<void> message(QString name, QString phone, std::function<QCoro::Task<void>(QString, QString)> send)
{
    Dialog d = makeDialog(QStringLiteral("messageDialog"), tr("whatsapp_message"));
    auto* nameText = new TextController(name, d.panel);
    auto* phoneText = new TextController(phone, d.panel);
    auto* nameField = new BaseTextField(BaseTextField::Options{
        .controller = nameText, .mandatory = true, .label = tr("name"), .textInputType = TextInputType::name});
    nameField->setObjectName(QStringLiteral("name"));
    auto* phoneField = new BaseTextField(BaseTextField::Options{.controller = phoneText,
                                                                .mandatory = true,
                                                                .label = tr("phone_number"),
                                                                .textInputType = TextInputType::phone});
    phoneField->setObjectName(QStringLiteral("phone"));
    d.body->addWidget(nameField);
    d.body->addWidget(phoneField);
    QPushButton* sendButton = wideButton(QStringLiteral("send"), tr("send"), QStringLiteral("send"), d.panel);
    d.body->addWidget(sendButton);
    // The send task is not awaited, and the dialog does not close itself after sending.
    QObject::connect(sendButton, &QPushButton::clicked, sendButton, [=] {
        auto task = send(nameText->text(), phoneText->text());
        Q_UNUSED(task);
    });
    router::RouteHandle route = push(d, QStringLiteral("MessageDialog"));
    if (!route)
        co_return;
    co_await router::awaitResult(route);
}

QCoro::Task<void> depositLine(double amount, QString note, std::function<QCoro::Task<bool>(double, QString)> save,
                              std::function<QCoro::Task<bool>()> remove)
{
    Dialog d = makeDialog(QStringLiteral("depositDialog"), tr("deposit"));
    // The amount field starts with the amount as formatted by Formats::spell.
    auto* amountText = new TextController(Formats::spell(amount), d.panel);
    auto* noteText = new TextController(note, d.panel);
    auto* amountField = new BaseNumericField(
        BaseNumericField::Options{.controller = amountText,
                                  .mandatory = true,
                                  .label = tr("deposit_amount"),
                                  .validator = [](std::optional<double> v) -> std::optional<QString> {
                                      // Rejects an empty amount and any amount of zero or less.
                                      if (!v || *v <= 0)
                                          return tr("this_field_is_required");
                                      return std::nullopt;
                                  }});
    amountField->setObjectName(QStringLiteral("depositAmount"));
    auto* noteField
        = new BaseTextField(BaseTextField::Options{.controller = noteText, .label = tr("note"), .maxLines = 2});
    noteField->setObjectName(QStringLiteral("note"));
    d.body->addWidget(amountField);
    d.body->addWidget(noteField);
    auto* removeButton = new QPushButton(tr("remove_from_cart").toUpper(), d.panel);
    removeButton->setObjectName(QStringLiteral("remove"));
    removeButton->setProperty("kit", QStringLiteral("textError"));
    QPushButton* saveButton = wideButton(QStringLiteral("save"), tr("save"), QStringLiteral("save"), d.panel);
    auto* actions = new QHBoxLayout;
    actions->addWidget(removeButton);
    actions->addWidget(saveButton, 1);
    d.body->addLayout(actions);
    const Dialog copy = d;
    // There is no confirmation step; the dialog closes only when remove returns true.
    QObject::connect(removeButton, &QPushButton::clicked, removeButton, [=] {
        [](Dialog dialog, std::function<QCoro::Task<bool>()> run) -> QCoro::Task<void> {
            QCoro::Task<bool> removing = run();
            if (co_await std::move(removing))
                dialog.close();
        }(copy, remove);
    });
    QObject::connect(saveButton, &QPushButton::clicked, saveButton, [=] {
        // Nothing is stored until the amount validates. The value is then parsed again from the
        // text with tryParseNumber, and the dialog closes with true only when save succeeds.
        if (!amountField->validate())
            return;
        [](Dialog dialog, double value, QString text,
           std::function<QCoro::Task<bool>(double, QString)> store) -> QCoro::Task<void> {
            QCoro::Task<bool> storing = store(value, text);
            if (co_await std::move(storing))
                dialog.close(true);
        }(copy, Formats::tryParseNumber(amountText->text()), noteText->text(), save);
    });
    router::RouteHandle route = push(d, QStringLiteral("DepositDialog"));
    if (!route)
        co_return;
    // The route's result is not returned; the callbacks report their own outcome.
    co_await router::awaitResult(route);
}

} // namespace OrderDetailDialogs
