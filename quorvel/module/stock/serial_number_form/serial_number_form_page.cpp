/*
 * Builds the serial-number entry page: a text field, a hint, a scanner button, a slot holding the
 * current list and a save bar. The entries live in m_numbers. Typing, scanning and deleting all
 * change that list and then call showNumbers, which swaps the widget in m_listSlot for a freshly
 * built one. save hands a copy of the list to onSave and pops the page with true only when the
 * answer is true.
 */
#include "quorvel/module/stock/serial_number_form/serial_number_form_page.h"

#include "quorvel/module/sale/scanner/scanner_route.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/widget/no_serial_number_notice.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

SerialNumberFormPage::SerialNumberFormPage(OnSave onSave, QWidget* parent)
    : QWidget(parent), m_onSave(std::move(onSave)), m_input(new TextController(this))
{
    setObjectName(QStringLiteral("SerialNumberFormPage"));
    setProperty("kit", QStringLiteral("page"));
    // WA_StyledBackground lets a stylesheet background be painted on this plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    BaseAppBar::Options bar;
    bar.title = i18n::tr("serial_number");
    auto* appBar = new BaseAppBar(std::move(bar));

    auto* body = new QWidget;
    body->setProperty("kit", QStringLiteral("scrollBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);
    BaseTextField::Options field;
    field.controller = m_input;
    BaseTextField* input = BaseWidgets::text(std::move(field));
    input->setObjectName(QStringLiteral("serial_number"));
    // Kept so the inner line edit can be refocused after each entry.
    m_field = input;
    // Enter is wired only if the field holds a QLineEdit; the current text is taken as it stands.
    if (auto* line = input->findChild<QLineEdit*>())
        connect(line, &QLineEdit::returnPressed, this, [this] { addSerialNumber(m_input->text()); });
    column->addWidget(input);

    auto* hint = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(BaseIcons::namedIcon(QStringLiteral("info"), AppColors::onSurfaceVariant(), 14).pixmap(14, 14));
    hint->addWidget(icon);
    QLabel* hintText = BaseTheme::label(i18n::tr("serial_number_input_hint"), 12);
    hintText->setWordWrap(true);
    hint->addWidget(hintText, 1);
    column->addLayout(hint);

    auto* scanButton = new QPushButton(i18n::tr("or_add_with_scan_method").toUpper());
    scanButton->setObjectName(QStringLiteral("scanSerialNumbers"));
    scanButton->setProperty("kit", QStringLiteral("outlined"));
    scanButton->setCursor(Qt::PointingHandCursor);
    connect(scanButton, &QPushButton::clicked, this, &SerialNumberFormPage::scan);
    column->addWidget(scanButton);

    // A layout of its own, so showNumbers can replace the list without touching the widgets around
    // it; the stretch after it keeps the list at the top.
    m_listSlot = new QVBoxLayout;
    m_listSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_listSlot);
    column->addStretch(1);
    // Builds the first list, which is the empty notice since m_numbers starts empty.
    showNumbers();

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With widgetResizable on and no horizontal bar, the body follows the viewport's width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);

    auto* saveButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save").toUpper(), QStringLiteral("save"),
                                           QStringLiteral("saveSerialNumbers"));
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [scroll] { return scroll; };
    options.bottomNavigationBar = new BaseBottomBar({saveButton}, true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BaseScaffold(std::move(options)));
    // Divider and delete-icon colours are fixed when built, so a theme change rebuilds the list.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, &SerialNumberFormPage::showNumbers);
}

void SerialNumberFormPage::addSerialNumber(const QString& text)
{
    // No check here: empty and repeated texts are appended too.
    m_numbers << text;
    m_input->setText(QString());
    showNumbers();
    // Focus returns to the field so the next number can be typed at once.
    if (auto* line = m_field->findChild<QLineEdit*>())
        line->setFocus();
}

QWidget* SerialNumberFormPage::buildList()
{
    if (m_numbers.isEmpty()) {
        auto* box = new NoSerialNumberNotice(true);
        box->setFixedHeight(200);
        return box;
    }
    auto* box = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 10);
    box->setObjectName(QStringLiteral("serialNumberList"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(10, 4, 4, 4);
    rows->setSpacing(0);
    // A divider goes before every row but the first, so n entries give n-1 dividers.
    for (int i = 0; i < m_numbers.size(); ++i) {
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1").arg(AppColors::outlineVariant().name()));
            rows->addWidget(divider);
        }
        auto* row = new QHBoxLayout;
        QLabel* number = BaseTheme::label(m_numbers.at(i), 14);
        number->setObjectName(QStringLiteral("serialNumberRow"));
        row->addWidget(number, 1);
        auto* remove = new QPushButton;
        remove->setObjectName(QStringLiteral("removeSerialNumber"));
        remove->setProperty("kit", QStringLiteral("icon"));
        remove->setFixedSize(36, 36);
        remove->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 20));
        // The index is captured at build time; it matches m_numbers because every change to the
        // list rebuilds these rows.
        connect(remove, &QPushButton::clicked, this, [this, i] { this->remove(i); });
        row->addWidget(remove);
        rows->addLayout(row);
    }
    return box;
}

void SerialNumberFormPage::showNumbers()
{
    if (m_list) {
        // Out of the layout at once, so the new list takes its place rather than a gap.
        m_listSlot->removeWidget(m_list);
        m_list->hide();
        // deleteLater defers destruction to the event loop, so the old list is not destroyed while
        // a signal from one of its buttons is still being handled.
        m_list->deleteLater();
    }
    m_list = buildList();
    m_listSlot->addWidget(m_list);
}

QCoro::Task<> SerialNumberFormPage::remove(int row)
{
    QPointer<SerialNumberFormPage> self(this);
    QCoro::Task<bool> dialog = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_proceed"));
    const bool confirmed = co_await std::move(dialog);
    // By the time the dialog closes the page may be gone or the list shorter; the size check keeps
    // removeAt in range.
    if (!self || !confirmed || row >= m_numbers.size())
        co_return;
    m_numbers.removeAt(row);
    showNumbers();
}

void SerialNumberFormPage::scan()
{
    // Without a router the button does nothing.
    auto* router = router::Router::of(this);
    if (!router)
        return;
    QPointer<SerialNumberFormPage> self(this);
    // The scanner route may outlive the page, so the callback checks the QPointer before
    // appending; repeated codes are appended too.
    ScannerCallback onCode = [self](QString code) -> QCoro::Task<std::optional<QString>> {
        if (self) {
            self->m_numbers << code;
            self->showNumbers();
        }
        // The code is handed back whether or not the page was still there to store it.
        co_return code;
    };
    router->pushRoute(routes::sale::scanner, ScannerRoute::extraOf(ScannerMode::continuous, std::move(onCode)));
}

QCoro::Task<> SerialNumberFormPage::save()
{
    // m_saving blocks a second save while onSave is pending; without an onSave there is no one to
    // hand the list to.
    if (m_saving || !m_onSave)
        co_return;
    m_saving = true;
    QPointer<SerialNumberFormPage> self(this);
    // A copy, so onSave sees the list as it was when save was pressed.
    const QStringList numbers = m_numbers;
    QCoro::Task<bool> answer = m_onSave(numbers);
    const bool accepted = co_await std::move(answer);
    if (!self)
        co_return;
    // Cleared before the check, so after a false answer the page stays open and save can be
    // pressed again.
    m_saving = false;
    if (accepted)
        router::Router::popFrom(this, true);
}
