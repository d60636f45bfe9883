/*
 * Builds and runs the side sheet that collects the serial numbers for one item. A typed number and
 * a number from the continuous scanner both go through accept, which asks Privates::validateSn
 * about it for m_itemId before listing it. Each change to the list goes through redraw, which
 * rebuilds the rows and enables Save only while canSave holds, that is while the count equals the
 * quantity. Delete and Save ask for confirmation first; Save hands the list to the onSave callback
 * and pops the sheet from the router. Coroutines hold the sheet through a QPointer and stop if it
 * was destroyed while a dialog, a server check or the scanner was pending.
 */
#include "quorvel/module/payment/payment/serial_number_sheet.h"

#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/widget/no_serial_number_notice.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SerialNumberSheet::SerialNumberSheet(QStringList numbers, qint64 itemId, double quantity,
                                     std::function<void(const QStringList&)> onSave, QWidget* parent)
    : QWidget(parent), m_numbers(std::move(numbers)), m_itemId(itemId), m_quantity(quantity),
      m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("serialNumberSheet"));
    // Keeps each number once, so {A, A, B} becomes {A, B}; canSave then counts distinct numbers
    // only.
    m_numbers.removeDuplicates();
    auto* column = new QVBoxLayout(this);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("serialNumberField"));
    column->addWidget(payment_roads::fieldBox(m_field));
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // The task is started and dropped: a QCoro task runs at once up to its first suspension
        // and then goes on by itself.
        auto task = add(m_field->text());
        Q_UNUSED(task);
    });
    auto* hint = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(BaseIcons::named(QStringLiteral("info"), AppColors::onSurfaceVariant(), 16));
    hint->addWidget(icon);
    QLabel* hintText = BaseTheme::label(i18n::tr("serial_number_input_hint"), 12, 400, QStringLiteral("variant"));
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1);
    column->addLayout(hint);
    auto* scan = new QPushButton(i18n::tr("or_add_with_scan_method").toUpper());
    scan->setObjectName(QStringLiteral("scanSerialNumbers"));
    scan->setMinimumHeight(40);
    connect(scan, &QPushButton::clicked, this, [this] {
        auto* router = router::Router::of(this);
        if (!router)
            return;
        // The scanner route can outlive the sheet, so the callback holds a QPointer and answers
        // none once the sheet is gone.
        QPointer<SerialNumberSheet> self(this);
        std::function<QCoro::Task<std::optional<QString>>(QString)> onSuccess
            = [self](QString code) -> QCoro::Task<std::optional<QString>> {
            if (!self)
                co_return std::nullopt;
            co_return co_await self->scanned(std::move(code));
        };
        // In continuous mode each code goes through scanned, and the answer is the code when it
        // was listed and none otherwise.
        router->pushRoute(routes::sale::scanner,
                          router::Extra{{QStringLiteral("mode"), QStringLiteral("continuous")},
                                        {QStringLiteral("onSuccess"), onSuccess}});
    });
    column->addWidget(scan);
    m_listBox = new QWidget;
    m_list = new QVBoxLayout(m_listBox);
    m_list->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listBox->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->setWidget(m_listBox);
    column->addWidget(scroll, 1);
    m_save = new QPushButton(i18n::tr("save"));
    m_save->setObjectName(QStringLiteral("saveSerialNumbers"));
    m_save->setMinimumHeight(44);
    BaseTheme::setRole(m_save, QStringLiteral("filled"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The flow takes a QPointer instead of capturing this, so it can check that the sheet
        // still exists after the dialog.
        auto flow = [](QPointer<SerialNumberSheet> self) -> QCoro::Task<> {
            QCoro::Task<bool> asked = BaseDialogs::ask(i18n::tr(QStringLiteral("are_you_sure_want_to_save_this_data")));
            const bool yes = co_await std::move(asked);
            // canSave is checked again here, not only through the button's enabled state.
            if (!yes || !self || !self->canSave())
                co_return;
            self->m_onSave(self->m_numbers);
            router::Router::popFrom(self);
        };
        auto task = flow(this);
        Q_UNUSED(task);
    });
    column->addWidget(m_save, 0, Qt::AlignRight);
    redraw();
}

void SerialNumberSheet::redraw()
{
    // Rows are hidden now and deleted later by the event loop. The stretch from the last redraw
    // has no widget and goes with delete item.
    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_numbers.isEmpty()) {
        auto* none = new NoSerialNumberNotice(true);
        none->setMinimumHeight(200);
        m_list->addWidget(none);
    } else {
        for (int i = 0; i < m_numbers.size(); ++i) {
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("serialNumberRow"));
            auto* line = new QHBoxLayout(row);
            line->addWidget(BaseTheme::label(m_numbers.at(i), 14), 1);
            auto* remove = new QPushButton;
            remove->setObjectName(QStringLiteral("deleteSerialNumber"));
            remove->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 18));
            remove->setFlat(true);
            // Each button captures its number, not its index, so removeAll still drops the right
            // entry after other rows have moved.
            const QString number = m_numbers.at(i);
            connect(remove, &QPushButton::clicked, this, [this, number] {
                auto flow = [](QPointer<SerialNumberSheet> self, QString n) -> QCoro::Task<> {
                    QCoro::Task<bool> asked
                        = BaseDialogs::ask(i18n::tr(QStringLiteral("are_you_sure_want_to_proceed")));
                    const bool yes = co_await std::move(asked);
                    if (yes && self) {
                        self->m_numbers.removeAll(n);
                        self->redraw();
                    }
                };
                auto task = flow(this, number);
                Q_UNUSED(task);
            });
            line->addWidget(remove);
            m_list->addWidget(row);
        }
    }
    // The stretch keeps the rows at the top of the scroll area.
    m_list->addStretch(1);
    m_save->setEnabled(canSave());
}

QCoro::Task<bool> SerialNumberSheet::accept(const QString& number)
{
    QPointer<SerialNumberSheet> self(this);
    QCoro::Task<bool> checked = Privates::validateSn(number, this, m_itemId);
    const bool ok = co_await std::move(checked);
    // If the sheet was destroyed during the server check, this returns false without touching any
    // member.
    if (!self)
        co_return false;
    if (!ok) {
        auto shown = BaseOverlays::error(i18n::tr("sn_not_available"));
        Q_UNUSED(shown);
        co_return false;
    }
    // Checked again after the wait: a typed copy and a scanned copy of one number can be in flight
    // together, and the later one is dropped silently.
    if (m_numbers.contains(number))
        co_return false;
    m_numbers.append(number);
    redraw();
    co_return true;
}

QCoro::Task<> SerialNumberSheet::add(QString number)
{
    QPointer<SerialNumberSheet> self(this);
    // A number already listed skips the server check, but the field is still cleared and
    // refocused.
    if (!m_numbers.contains(number)) {
        QCoro::Task<bool> accepted = accept(number);
        co_await std::move(accepted);
    }
    if (!self)
        co_return;
    m_field->clear();
    m_field->setFocus();
}

QCoro::Task<std::optional<QString>> SerialNumberSheet::scanned(QString code)
{
    // A code already listed answers none without asking the server.
    if (m_numbers.contains(code))
        co_return std::nullopt;
    QCoro::Task<bool> accepted = accept(code);
    const bool ok = co_await std::move(accepted);
    co_return ok ? std::optional<QString>(code) : std::nullopt;
}

QCoro::Task<> SerialNumberSheet::open(QStringList numbers, qint64 itemId, double quantity,
                                      std::function<void(const QStringList&)> onSave)
{
    auto* sheet = new SerialNumberSheet(std::move(numbers), itemId, quantity, std::move(onSave));
    QCoro::Task<router::Value> shown = BaseSideSheet::right(sheet, i18n::tr("serial_number"));
    // Completes when the side sheet's task does; its router::Value result is dropped.
    co_await std::move(shown);
}
