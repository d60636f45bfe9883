/*
 * Edits one line of a stock opname: an item picked from m_items, then either a quantity or serial
 * numbers, depending on whether the item is serialized. A null line means adding and a new detail
 * is created; a given line means editing, and its values prefill the form while edits stay in
 * m_item, m_quantity and m_serialNumbers until saving. save validates and asks for confirmation,
 * then writes everything into the line and pops the page with it. Choosing an item, changing
 * serial numbers and theme changes all end in rebuild.
 */
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_detail_page.h"

#include "quorvel/module/stock/common/quantity_text.h"
#include "quorvel/module/stock/serial_number_form/serial_number_form_page.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/widget/no_serial_number_notice.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

StockOpnameFormDetailPage::StockOpnameFormDetailPage(Line stockOpnameDetail, std::vector<api::StockOpnameItem> items,
                                                     QWidget* parent)
    : Page(parent), m_line(std::move(stockOpnameDetail)), m_items(std::move(items)),
      m_quantity(new TextController(this))
{
    setObjectName(QStringLiteral("StockOpnameFormDetailPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Read back by buildDesktop to pick the title.
    const bool editing = m_line != nullptr;
    setProperty("editing", editing);
    if (!m_line) {
        m_line = std::make_shared<api::StockOpnameDetail>();
    } else {
        // An item is pieced together from the line, counted as serialized when the line holds a
        // serial-number list at all, even an empty one; so m_serialNumbers is present whenever the
        // item is serialized.
        m_quantity->setText(Formats::spell(m_line->quantityActual.toDouble()));
        api::StockOpnameItem item;
        item.id = m_line->itemId;
        item.name = m_line->name;
        item.uom = m_line->uom;
        item.stock = m_line->quantityExpected;
        item.serialized = m_line->serialNumbers.has_value();
        m_item = item;
        // A copy: removals and additions leave the line untouched until save.
        m_serialNumbers = m_line->serialNumbers;
    }
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

QWidget* StockOpnameFormDetailPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr(property("editing").toBool() ? "edit" : "add");
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("stockOpnameDetailBar"));

    auto* save = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save").toUpper(), QStringLiteral("save"),
                                     QStringLiteral("saveLine"));
    connect(save, &QPushButton::clicked, this, &StockOpnameFormDetailPage::save);

    BaseScaffold::Options options;
    options.appBar = appBar;
    // The form is built anew each time the body is built, and m_form points at the latest one.
    options.bodyBuilder = [this] { return buildForm(); };
    options.bottomNavigationBar = new BaseBottomBar({save}, true);
    return new BaseScaffold(std::move(options));
}

QWidget* StockOpnameFormDetailPage::buildForm()
{
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("stockOpnameDetailForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);

    SpinnerItems entries;
    for (const api::StockOpnameItem& item : m_items)
        entries << SpinnerItem::make(item.id, Formats::spell(item.name));
    BaseSpinnerField::Options pick;
    pick.mandatory = true;
    pick.items = entries;
    // Preselects the item when editing or after choose.
    if (m_item)
        pick.value = m_item->id;
    pick.label = i18n::tr("item");
    pick.onChanged = [this](const SpinnerItemPtr& chosen) { choose(chosen->value.toString()); };
    BaseSpinnerField* itemField = BaseWidgets::spinner(std::move(pick));
    itemField->setObjectName(QStringLiteral("item"));
    column->addWidget(itemField);

    // Until an item is chosen only the picker shows; a serialized item gets the serial-number
    // section instead of a quantity.
    if (m_item && !m_item->serialized) {
        BaseNumericField::Options quantity;
        quantity.controller = m_quantity;
        quantity.mandatory = true;
        quantity.label = i18n::tr("quantity");
        if (m_item->uom)
            quantity.suffix = *m_item->uom;
        // Counts may be fractional (kilograms, litres); what does not read as a number is refused
        // rather than sent as 0.
        quantity.validator = [this](std::optional<double>) { return stock::quantityProblem(m_quantity->text()); };
        BaseNumericField* field = BaseWidgets::numeric(std::move(quantity));
        field->setObjectName(QStringLiteral("quantity"));
        column->addWidget(field);
    } else if (m_item) {
        column->addWidget(buildSerialNumbers());
    }
    column->addStretch(1);

    auto* scroll = BaseWidgets::scrollBody(m_form);
    return scroll;
}

QWidget* StockOpnameFormDetailPage::buildSerialNumbers()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("serialNumberSection"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(BaseTheme::label(i18n::tr("serial_number"), 12, 700));

    auto* list = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 10);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(10, 10, 10, 10);
    // m_serialNumbers is present here: this section is built only for serialized items, for which
    // choose and the constructor both set it.
    if (m_serialNumbers->isEmpty()) {
        list->setMinimumHeight(200);
        rows->addWidget(new NoSerialNumberNotice(false), 1);
    } else {
        for (qsizetype i = 0; i < m_serialNumbers->size(); ++i) {
            auto* row = new QHBoxLayout;
            row->addWidget(BaseTheme::label(m_serialNumbers->at(i), 14), 1);
            auto* remove = new QPushButton;
            remove->setObjectName(QStringLiteral("removeSerialNumber"));
            remove->setProperty("kit", QStringLiteral("icon"));
            remove->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 18));
            // Bounds-checked because the captured index dates from when the list was built.
            connect(remove, &QPushButton::clicked, this, [this, i] {
                if (m_serialNumbers && i < m_serialNumbers->size())
                    m_serialNumbers->removeAt(i);
                rebuild();
            });
            row->addWidget(remove);
            rows->addLayout(row);
        }
    }
    column->addWidget(list);

    auto* add = new QPushButton(i18n::tr("add"));
    add->setObjectName(QStringLiteral("addSerialNumbers"));
    add->setProperty("kit", QStringLiteral("filled"));
    add->setIcon(BaseIcons::namedIcon(QStringLiteral("add"), AppColors::onPrimary(), 18));
    connect(add, &QPushButton::clicked, this, [this] { addSerialNumbers(); });
    column->addWidget(add);
    return box;
}

QCoro::Task<> StockOpnameFormDetailPage::addSerialNumbers()
{
    QPointer<StockOpnameFormDetailPage> self(this);
    // Every number handed back is appended, duplicates included, and true closes the form; if this
    // page is gone the numbers are dropped but the form still closes.
    auto* form = new SerialNumberFormPage([self](const QStringList& numbers) -> QCoro::Task<bool> {
        if (self && self->m_serialNumbers) {
            *self->m_serialNumbers << numbers;
            self->rebuild();
        }
        co_return true;
    });
    // The sheet's result is not used; the numbers arrive through the callback.
    QCoro::Task<router::Value> sheet = BaseSideSheet::rightFlow(form);
    co_await std::move(sheet);
}

void StockOpnameFormDetailPage::choose(const QString& itemId)
{
    // Linear search by id; an unknown id leaves m_item as it was but still rebuilds.
    for (const api::StockOpnameItem& item : m_items) {
        if (item.id != itemId)
            continue;
        m_item = item;
        // Choosing an item resets the serial numbers: an empty list for a serialized item, none
        // otherwise, so numbers entered for the previous item are dropped.
        m_serialNumbers = item.serialized ? std::optional<QStringList>(QStringList()) : std::nullopt;
        break;
    }
    rebuild();
}

void StockOpnameFormDetailPage::save()
{
    // m_busy stops a second confirmation while one is open; with no form built yet, or invalid
    // input, nothing happens.
    if (m_busy || !m_form || !m_form->validate())
        return;
    m_busy = true;
    // The task is not awaited; confirmAndSave clears m_busy itself.
    confirmAndSave();
}

QCoro::Task<> StockOpnameFormDetailPage::confirmAndSave()
{
    QPointer<StockOpnameFormDetailPage> self(this);
    QCoro::Task<bool> dialog = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_save_this_data"));
    const bool confirmed = co_await std::move(dialog);
    if (!self)
        co_return;
    // Cleared after the dialog whatever the answer, so a declined save can be tried again.
    m_busy = false;
    if (!confirmed || !m_item)
        co_return;
    api::StockOpnameDetail& line = *m_line;
    line.itemId = m_item->id;
    line.name = m_item->name;
    line.quantityExpected = m_item->stock;
    // Serialized lines count their serial numbers, so three numbers give an actual quantity of 3;
    // others use the parsed text, or 0 when it does not parse.
    if (m_serialNumbers)
        line.quantityActual = api::Number(qint64(m_serialNumbers->size()));
    else
        line.quantityActual = api::Number(stock::parseQuantity(m_quantity->text()).value_or(0.0));
    line.uom = m_item->uom;
    // Left empty for items without serial numbers.
    line.serialNumbers = m_serialNumbers;
    // The line m_line points at has been overwritten in place and is handed back as the page's
    // result.
    router::Router::popFrom(this, m_line);
}
