/*
 * Builds, edits and shows a production document, driven by the ProductionFormBloc the page
 * connects to. The constructor sends View for a stored id or Load for a new document, and onState
 * turns the states into m_loading, m_items and m_document before calling rebuild(). For a new
 * document the first row of productionViewResponseDetails is the source item and the rows after it
 * are its materials; for a stored one the rows are split by the sign of their quantity. The
 * controls edit m_document in place and rebuild, and save validates the form, asks for
 * confirmation through SaveFlow and sends a copy of the document.
 */
#include "quorvel/module/stock/production_form/production_form_page.h"

#include "quorvel/module/stock/common/document_fields.h"
#include "quorvel/module/stock/common/quantity_text.h"
#include "quorvel/module/stock/production_form/production_form_bloc.h"
#include "quorvel/module/stock/serial_number_form/serial_number_form_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/widget/no_serial_number_notice.h"

#include "base/src/page/request_view.h"
#include "base/src/page/save_flow.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_side_sheet.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A row without a quantity counts as 0, so it is neither source nor material in a stored document
// and cannot pass canProcess.
double quantityOf(const api::ProductionDetail& row)
{
    return row.quantity ? row.quantity->toDouble() : 0.0;
}

QLabel* headingProductionForm(const QString& key)
{
    // The object name is the translation key, so each heading can be found by its key whatever the
    // language.
    QLabel* l = BaseTheme::label(i18n::tr(key), 18, 700);
    l->setObjectName(key);
    return l;
}

} // namespace

ProductionFormPage::ProductionFormPage(bool unkitting, std::optional<QString> id, QWidget* parent)
    : Page(parent), m_unkitting(unkitting), m_id(std::move(id)), m_bloc(bloc::controller<ProductionFormBloc>()),
      m_request(new RequestView(this)), m_save(new SaveFlow(this, m_request)), m_number(new TextController(this)),
      m_note(new TextController(this)), m_itemName(new TextController(this)), m_quantity(new TextController(this))
{
    setObjectName(QStringLiteral("ProductionFormPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Connected before the first event is added, so the first loading state is not missed; theme
    // changes rebuild the whole page.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &ProductionFormPage::onState);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
    if (m_id)
        m_bloc.add(ProductionFormView{*m_id, m_unkitting});
    else
        m_bloc.add(ProductionFormLoad{});
}

ProductionFormPage::~ProductionFormPage() = default;

// A new document always uses its first row. A stored one uses the first row with a positive
// quantity for kitting or a negative one for unkitting. For example, kitting rows with quantities
// 5, -2 and -3 give the row with 5, and null when no row has the right sign.
const api::ProductionDetail* ProductionFormPage::sourceRow() const
{
    if (!m_document || m_document->productionViewResponseDetails.empty())
        return nullptr;
    const auto& rows = m_document->productionViewResponseDetails;
    if (!m_id)
        return &rows.front();
    for (const auto& row : rows) {
        const double q = quantityOf(row);
        if (m_unkitting ? q < 0 : q > 0)
            return &row;
    }
    return nullptr;
}

// The counterpart of sourceRow. For a new document it is every row after the first; for a stored
// one it is every row whose sign is opposite to the source's, so with 5, -2 and -3 it is the -2
// and -3 rows. Zero-quantity rows appear in neither.
std::vector<const api::ProductionDetail*> ProductionFormPage::materialRows() const
{
    std::vector<const api::ProductionDetail*> out;
    if (!m_document)
        return out;
    const auto& rows = m_document->productionViewResponseDetails;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!m_id) {
            if (i > 0)
                out.push_back(&rows[i]);
            continue;
        }
        const double q = quantityOf(rows[i]);
        if (m_unkitting ? q > 0 : q < 0)
            out.push_back(&rows[i]);
    }
    return out;
}

// Only a new document whose source row holds a chosen item can be processed.
bool ProductionFormPage::canProcess() const
{
    const api::ProductionDetail* source = sourceRow();
    if (m_id || !source || source->id == QLatin1String("null"))
        return false;
    // A listed serial number counts as one unit; otherwise the typed quantity is used. With stock
    // 10, three serial numbers give 3 and pass, while a typed 12 fails.
    const double amount = source->serialNumbers && !source->serialNumbers->isEmpty()
        ? double(source->serialNumbers->size())
        : quantityOf(*source);
    return amount > 0 && amount <= source->stock.toDouble();
}

QWidget* ProductionFormPage::buildDesktop()
{
    return build(true);
}

QWidget* ProductionFormPage::buildMobile()
{
    return build(false);
}

// The title key depends on both the view/new mode and the kind. Desktop frames the scaffold in a
// card, and mobile uses it bare.
QWidget* ProductionFormPage::build(bool framed)
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr(m_id ? (m_unkitting ? "view_document_unkitting" : "view_document_kitting")
                              : (m_unkitting ? "create_document_unkitting" : "create_document_kitting"));
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("productionFormBar"));

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [this]() -> QWidget* {
        // The body is a shimmer while loading and the form once a document exists (for a new one,
        // also the item list). Otherwise, for example after a failed fetch, it is the failure
        // body.
        if (m_loading)
            return BaseWidgets::shimmer();
        if (m_document && (m_id || m_items))
            return buildForm();
        StatusBody* fail = BaseWidgets::loadingFail();
        fail->setObjectName(QStringLiteral("productionFormLoadingFail"));
        return fail;
    };
    // Only a new document gets a save button.
    if (!m_id) {
        auto* save = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save"), QStringLiteral("save"),
                                         QStringLiteral("save"));
        connect(save, &QPushButton::clicked, this, &ProductionFormPage::save);
        options.bottomNavigationBar = new BaseBottomBar({save}, true);
    }
    auto* scaffold = new BaseScaffold(std::move(options));
    if (!framed)
        return scaffold;
    auto* frame = BaseWidgets::card(scaffold, QStringLiteral("productionFormFrame"));
    return frame;
}

QWidget* ProductionFormPage::buildForm()
{
    // A fresh form is made on every rebuild; m_form is a QPointer, so save() finds it null if the
    // old one has been deleted.
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("productionForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);
    const bool view = m_id.has_value();
    if (view) {
        BaseTextField::Options number;
        number.controller = m_number;
        number.readOnly = true;
        number.label = i18n::tr("number");
        BaseTextField* f = BaseWidgets::text(std::move(number));
        f->setObjectName(QStringLiteral("number"));
        column->addWidget(f);
    }
    stock_fields::addDateAndNote(column, m_document->date, view, m_note, [this](const QDate& day) { pickDate(day); });

    buildSections(m_form);
    column->addStretch(1);

    auto* scroll = BaseWidgets::scrollBody(m_form);
    return scroll;
}

// Expects parent's layout to be a QVBoxLayout, as buildForm sets up. Once material rows exist the
// document is locked: the item, its quantity and its source serial numbers become read-only, and
// PROCESS turns into RESET.
QWidget* ProductionFormPage::buildSections(QWidget* parent)
{
    auto* column = static_cast<QVBoxLayout*>(parent->layout());
    const bool view = m_id.has_value();
    const api::ProductionDetail* source = sourceRow();
    const std::vector<const api::ProductionDetail*> materials = materialRows();
    const bool locked = !materials.empty();

    // 1. The item to be produced (or broken down).
    column->addWidget(headingProductionForm(QStringLiteral("item_to_be_produced")));
    if (view) {
        BaseTextField::Options name;
        name.controller = m_itemName;
        name.readOnly = true;
        BaseTextField* f = BaseWidgets::text(std::move(name));
        f->setObjectName(QStringLiteral("itemName"));
        column->addWidget(f);
    } else {
        SpinnerItems entries;
        // m_items is engaged here because the body builder only builds the form for a new document
        // once the items have arrived.
        for (const api::ProductionItem& item : *m_items)
            entries << SpinnerItem::make(item.id, Formats::spell(item.name));
        BaseSpinnerField::Options pick;
        pick.mandatory = true;
        pick.items = entries;
        // Only a real item is preselected; a blank source row leaves the spinner empty.
        if (source && source->id != QLatin1String("null"))
            pick.value = source->id;
        pick.readOnly = locked;
        pick.onChanged = [this](const SpinnerItemPtr& chosen) { choose(chosen->value.toString()); };
        BaseSpinnerField* itemField = BaseWidgets::spinner(std::move(pick));
        itemField->setObjectName(QStringLiteral("item"));
        column->addWidget(itemField);
    }

    // 2. Its quantity, or its serial numbers.
    const bool hasItem = source && source->id != QLatin1String("null");
    // A serialized item, whose row holds an engaged serial list, gets the serial number section; a
    // stored document shows it only when numbers were saved. Any other item gets the quantity
    // field.
    if (hasItem && source->serialNumbers && (!view || !source->serialNumbers->isEmpty())) {
        column->addWidget(headingProductionForm(QStringLiteral("serial_number_to_be_produced")));
        auto* box = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 10);
        box->setObjectName(QStringLiteral("sourceSerialNumbers"));
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(10, 6, 6, 6);
        if (source->serialNumbers->isEmpty()) {
            box->setMinimumHeight(100);
            rows->addWidget(new NoSerialNumberNotice(false), 1);
        }
        for (qsizetype i = 0; i < source->serialNumbers->size(); ++i) {
            auto* row = new QHBoxLayout;
            row->addWidget(BaseTheme::label(source->serialNumbers->at(i), 14), 1);
            if (!view && !locked) {
                auto* remove = new QPushButton;
                remove->setObjectName(QStringLiteral("removeSourceSerialNumber"));
                remove->setProperty("kit", QStringLiteral("icon"));
                remove->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 18));
                const QString number = source->serialNumbers->at(i);
                // The page may be destroyed while the dialog waits, so the QPointer is checked
                // after it. The number is removed from the first row, which is the source row
                // because this button exists only for a new document.
                connect(remove, &QPushButton::clicked, this, [this, number]() -> QCoro::Task<> {
                    QPointer<ProductionFormPage> self(this);
                    QCoro::Task<bool> dialog = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_proceed"));
                    const bool yes = co_await std::move(dialog);
                    if (!self || !yes || !m_document)
                        co_return;
                    auto& list = m_document->productionViewResponseDetails.front().serialNumbers;
                    if (list)
                        list->removeOne(number);
                    rebuild();
                });
                row->addWidget(remove);
            }
            rows->addLayout(row);
        }
        column->addWidget(box);
        if (!view && !locked) {
            auto* add = new QPushButton(i18n::tr("add"));
            add->setObjectName(QStringLiteral("addSourceSerialNumbers"));
            add->setProperty("kit", QStringLiteral("outlined"));
            add->setIcon(BaseIcons::namedIcon(QStringLiteral("add"), AppColors::primary(), 18));
            connect(add, &QPushButton::clicked, this, [this] { addSourceSerialNumbers(); });
            column->addWidget(add);
        }
    } else if (hasItem) {
        column->addWidget(headingProductionForm(QStringLiteral("quantity_to_be_produced")));
        if (!view) {
            // Both labels show the source row's stock figure, next to its unit.
            const QString label = i18n::tr(m_unkitting ? "quantity_that_can_be_produced" : "current_stock");
            column->addWidget(BaseTheme::label(label + QStringLiteral(" : ") + Formats::spell(source->stock.toDouble())
                                                   + QLatin1Char(' ') + Formats::spell(source->uom),
                                               14));
        }
        BaseNumericField::Options quantity;
        quantity.controller = m_quantity;
        quantity.mandatory = true;
        quantity.readOnly = view || locked;
        // The parsed argument is ignored, and the raw text is checked again so that empty,
        // non-numeric and negative entries each get their message.
        quantity.validator = [this](std::optional<double>) { return stock::quantityProblem(m_quantity->text()); };
        // Text that cannot be read stores 0 in the source row, which keeps PROCESS disabled;
        // "1.250" stores 1250 and "2,5" stores 2.5.
        quantity.onChanged = [this](const QString& text) {
            if (!m_document || m_document->productionViewResponseDetails.empty())
                return;
            const std::optional<double> read = stock::parseQuantity(text);
            m_document->productionViewResponseDetails.front().quantity = api::Number(read.value_or(0.0));
            // Only the PROCESS button depends on the figure: no rebuild under the caret.
            if (auto* button = findChild<QPushButton*>(QStringLiteral("process")))
                button->setEnabled(canProcess());
        };
        BaseNumericField* field = BaseWidgets::numeric(std::move(quantity));
        field->setObjectName(QStringLiteral("quantity"));
        column->addWidget(field);
    }

    // 3. PROCESS or RESET.
    if (!view && (locked || hasItem)) {
        // The label, object name, icon and slot all follow the lock. RESET is always enabled,
        // while PROCESS is enabled only while canProcess holds.
        auto* button = new QPushButton(i18n::tr(locked ? "reset" : "process").toUpper());
        button->setObjectName(QString::fromLatin1(locked ? "reset" : "process"));
        button->setProperty("kit", QStringLiteral("filled"));
        button->setIcon(
            BaseIcons::namedIcon(QString::fromLatin1(locked ? "refresh" : "lightbulb"), AppColors::onPrimary(), 18));
        button->setEnabled(locked || canProcess());
        connect(button, &QPushButton::clicked, this,
                locked ? &ProductionFormPage::reset : &ProductionFormPage::process);
        column->addWidget(button);
    }

    // 4. The materials.
    if (!materials.empty()) {
        column->addWidget(headingProductionForm(QStringLiteral("item_to_be_processed")));
        auto* box = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 10);
        box->setObjectName(QStringLiteral("materials"));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(10, 8, 10, 8);
        grid->setHorizontalSpacing(12);
        grid->addWidget(BaseTheme::label(i18n::tr("item"), 14, 700), 0, 0);
        grid->addWidget(BaseTheme::label(i18n::tr("quantity"), 14, 700), 0, 1);
        grid->addWidget(BaseTheme::label(i18n::tr("serial_number"), 14, 700), 0, 2);
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const api::ProductionDetail& row = *materials[i];
            // Grid row 0 holds the column headings, so material i goes on row i + 1.
            const int line = int(i) + 1;
            QLabel* name = BaseTheme::label(Formats::spell(row.name), 14);
            name->setObjectName(QStringLiteral("materialName"));
            grid->addWidget(name, line, 0);
            // Stored material rows carry the opposite sign to the source, so the magnitude is
            // shown: -4 appears as 4.
            QString amount = Formats::spell(std::fabs(quantityOf(row)));
            if (row.uom && isMobileLayout())
                amount += QLatin1Char(' ') + *row.uom;
            QLabel* quantity = BaseTheme::label(amount, 14, isMobileLayout() ? 700 : 400);
            quantity->setObjectName(QStringLiteral("materialQuantity"));
            grid->addWidget(quantity, line, 1);
            auto* serial = new QHBoxLayout;
            // Only serialized materials get a serial cell, and in a stored document only when
            // numbers were saved.
            if (row.serialNumbers && (!view || !row.serialNumbers->isEmpty())) {
                if (!view) {
                    auto* input = new QPushButton(i18n::tr("input").toUpper());
                    input->setObjectName(QStringLiteral("inputMaterialSerialNumbers"));
                    input->setProperty("kit", QStringLiteral("text"));
                    input->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 12px")
                                             .arg(AppColors::warning().name()));
                    // i indexes the material list; inputMaterialSerialNumbers adds 1 to reach the
                    // document row, which holds only for a new document, the only case that shows
                    // this button.
                    connect(input, &QPushButton::clicked, this, [this, i] { inputMaterialSerialNumbers(int(i)); });
                    serial->addWidget(input);
                }
                QLabel* numbers = BaseTheme::label(row.serialNumbers->join(QStringLiteral(", ")), 12);
                numbers->setStyleSheet(QStringLiteral("color: %1").arg(AppColors::primary().name()));
                numbers->setWordWrap(true);
                serial->addWidget(numbers, 1);
            }
            grid->addLayout(serial, line, 2);
        }
        grid->setColumnStretch(2, 1);
        column->addWidget(box);
    }
    return parent;
}

// Stored documents keep their date. The picked day is stored at midnight.
void ProductionFormPage::pickDate(const QDate& day)
{
    if (m_id || !m_document)
        return;
    m_document->date = QDateTime(day, QTime(0, 0));
    rebuild();
}

// Ignored for a stored document, once materials are fetched, or when the same item is picked
// again.
void ProductionFormPage::choose(const QString& itemId)
{
    if (m_id || !m_document || !m_items || materialRows().size() > 0)
        return;
    api::ProductionDetail& source = m_document->productionViewResponseDetails.front();
    if (source.id == itemId)
        return;
    for (const api::ProductionItem& item : *m_items) {
        if (item.id != itemId)
            continue;
        source.id = item.id;
        source.name = item.name;
        source.stock = item.stock;
        source.uom = item.uom;
        // A serialized item starts with an empty serial list and any other item gets none, which
        // decides whether the serial section or the quantity field is built.
        source.serialNumbers = item.serialized ? std::optional<QStringList>(QStringList()) : std::nullopt;
    }
    rebuild();
}

void ProductionFormPage::process()
{
    // Also guarantees that m_document exists and has a source row before front() is used.
    if (!canProcess())
        return;
    api::ProductionDetail& source = m_document->productionViewResponseDetails.front();
    // For a serialized item the count of serial numbers becomes the quantity sent, so three
    // numbers send 3.
    if (source.serialNumbers)
        source.quantity = api::Number(qint64(source.serialNumbers->size()));
    m_bloc.add(ProductionFormProcess{source.id, quantityOf(source), m_unkitting});
}

// Replaces every row with one blank source row, which clears the chosen item, its serial numbers
// and the materials and unlocks the form. The date and note stay.
void ProductionFormPage::reset()
{
    if (m_id || !m_document)
        return;
    m_quantity->setText(QString());
    m_document->productionViewResponseDetails.clear();
    m_document->productionViewResponseDetails.emplace_back();
    rebuild();
}

// The sheet's callback appends the entered numbers as given to the source row's list, but only
// when that list is engaged. It always returns true and checks that the page still exists before
// touching it.
QCoro::Task<> ProductionFormPage::addSourceSerialNumbers()
{
    QPointer<ProductionFormPage> self(this);
    auto* form = new SerialNumberFormPage([self](const QStringList& numbers) -> QCoro::Task<bool> {
        if (self && self->m_document && !self->m_document->productionViewResponseDetails.empty()) {
            auto& list = self->m_document->productionViewResponseDetails.front().serialNumbers;
            if (list)
                *list << numbers;
            self->rebuild();
        }
        co_return true;
    });
    QCoro::Task<router::Value> sheet = BaseSideSheet::rightFlow(form);
    co_await std::move(sheet);
}

QCoro::Task<> ProductionFormPage::inputMaterialSerialNumbers(int material)
{
    QPointer<ProductionFormPage> self(this);
    // Materials are the rows after the source row of a new document.
    const std::size_t index = std::size_t(material) + 1;
    auto* form = new SerialNumberFormPage([self, index](const QStringList& numbers) -> QCoro::Task<bool> {
        // A row missing after a reset or a new PROCESS ends the flow without changes.
        if (!self || !self->m_document || index >= self->m_document->productionViewResponseDetails.size())
            co_return true;
        api::ProductionDetail& row = self->m_document->productionViewResponseDetails[index];
        // The number of serials must equal the material's quantity magnitude: a row with -4 needs
        // exactly 4. On a mismatch an error is shown and false is returned, and the row is left
        // untouched.
        if (double(numbers.size()) != std::fabs(quantityOf(row))) {
            QCoro::Task<> overlay = BaseOverlays::error(i18n::tr("quantity_is_not_match_with_serial_number_data"));
            co_await std::move(overlay);
            co_return false;
        }
        // The entered list replaces any previous one rather than adding to it.
        row.serialNumbers = numbers;
        self->rebuild();
        co_return true;
    });
    QCoro::Task<router::Value> sheet = BaseSideSheet::rightFlow(form);
    co_await std::move(sheet);
}

void ProductionFormPage::save()
{
    // A save that SaveFlow is already handling, a stored document, or a missing form stops here.
    if (m_id || !m_save->idle() || !m_document || !m_form)
        return;
    if (!m_form->validate())
        return;
    // The note is read from its field only after confirmation, and the event carries a copy of the
    // document as it is at that moment.
    m_save->confirmThen(i18n::tr("are_you_sure_want_to_save_this_data"), [this] {
        m_document->note = m_note->text();
        m_bloc.add(ProductionFormSave{*m_document});
    });
}

void ProductionFormPage::onState()
{
    const ProductionFormState& state = m_bloc.state();
    // A stored document reacts only to View states; every other state returns without a rebuild.
    if (m_id) {
        if (std::holds_alternative<ProductionFormViewLoading>(state)) {
            m_loading = true;
            // The document is dropped while loading, so a failed fetch ends on the failure body
            // once loading is false.
            m_document.reset();
        } else if (const auto* success = std::get_if<ProductionFormViewSuccess>(&state)) {
            m_document = success->production;
            m_document->unkitting = m_unkitting;
            m_number->setText(Formats::spell(m_document->number));
            m_note->setText(Formats::spell(m_document->note));
            if (const api::ProductionDetail* source = sourceRow()) {
                m_itemName->setText(Formats::spell(source->name));
                // The read-only quantity shows the magnitude, because an unkitting source row is
                // negative.
                m_quantity->setText(Formats::spell(std::fabs(quantityOf(*source))));
            }
        } else if (std::holds_alternative<ProductionFormViewFinished>(state)) {
            m_loading = false;
        } else {
            return;
        }
        rebuild();
        return;
    }
    if (std::holds_alternative<ProductionFormLoadLoading>(state)) {
        m_loading = true;
        m_items.reset();
    } else if (const auto* loaded = std::get_if<ProductionFormLoadSuccess>(&state)) {
        m_items = loaded->items;
        // A new document starts with one blank source row and is marked with the page's kind.
        m_document.emplace();
        m_document->unkitting = m_unkitting;
        m_document->productionViewResponseDetails.emplace_back();
    } else if (std::holds_alternative<ProductionFormLoadFinished>(state)) {
        m_loading = false;
    } else if (std::holds_alternative<ProductionFormProcessLoading>(state)) {
        // Process progress goes to the request overlay and needs no rebuild.
        m_request->loading();
        return;
    } else if (const auto* processed = std::get_if<ProductionFormProcessSuccess>(&state)) {
        if (!m_document || m_document->productionViewResponseDetails.empty())
            return;
        auto& rows = m_document->productionViewResponseDetails;
        // Keeps the source row and drops the materials of any earlier PROCESS before appending the
        // new ones; serialized materials start with an empty list waiting for input.
        rows.resize(1);
        for (const api::ProductionProcessItem& material : processed->response.productionProcessResponseDetails) {
            api::ProductionDetail row;
            row.id = material.id;
            row.name = material.name;
            row.quantity = material.quantity;
            row.stock = material.stock;
            row.uom = material.uom;
            if (material.serialized)
                row.serialNumbers = QStringList();
            rows.push_back(std::move(row));
        }
    } else if (std::holds_alternative<ProductionFormProcessFinished>(state)) {
        m_request->finished();
        return;
    } else if (m_save->running()) {
        if (std::holds_alternative<ProductionFormSaveLoading>(state)) {
            m_save->loading();
        } else if (std::holds_alternative<ProductionFormSaveSuccess>(state)) {
            m_save->succeeded(routes::stock::productions);
        } else if (std::holds_alternative<ProductionFormSaveFinished>(state)) {
            m_save->finished();
        }
        return;
    } else {
        return;
    }
    rebuild();
}
