/*
 * Builds the stock-opname form screen in both modes and keeps it in step with the controller's
 * states. The constructor starts the request that fits the mode, and onState records the answers
 * in m_loading, m_document, m_items and m_lines and then calls rebuild. Each rebuild recreates the
 * whole widget tree from those fields through build, buildForm and buildLines. Lines are shared
 * pointers, so the detail sheet edits a line in place and this page only has to learn of new
 * lines. Save copies the note and lines into the document only after the user confirms, and
 * SaveFlow then follows the save states to the end.
 */
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_page.h"

#include "quorvel/module/stock/common/document_fields.h"
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_bloc.h"
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_detail_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"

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

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A square 36 by 36 icon button for the add, edit and remove controls; `enabled` false keeps the
// button visible but inert.
QPushButton* iconButtonStockOpnameForm(const QString& name, const QString& icon, bool enabled)
{
    auto* b = new QPushButton;
    b->setObjectName(name);
    b->setProperty("kit", QStringLiteral("icon"));
    b->setFixedSize(36, 36);
    b->setIcon(BaseIcons::namedIcon(icon, AppColors::onSurface(), 20));
    b->setEnabled(enabled);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A line of the narrow layout: a tap opens it for editing.
class TappableRow : public QWidget {
public:
    // An empty onTap, as in view mode, leaves the row inert with a plain arrow cursor.
    explicit TappableRow(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The tap fires only when the release lands inside the row, so a press dragged off the row
        // does nothing.
        if (m_onTap && rect().contains(event->position().toPoint()))
            m_onTap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

// The serial numbers joined for display, e.g. {"A1","A2"} gives "A1, A2"; a line with none gives
// an empty string.
QString joined(const std::optional<QStringList>& numbers)
{
    return numbers ? numbers->join(QStringLiteral(", ")) : QString();
}

} // namespace

StockOpnameFormPage::StockOpnameFormPage(std::optional<QString> id, QWidget* parent)
    : Page(parent), m_id(std::move(id)), m_bloc(bloc::controller<StockOpnameFormBloc>()),
      m_request(new RequestView(this)), m_save(new SaveFlow(this, m_request)), m_number(new TextController(this)),
      m_status(new TextController(this)), m_note(new TextController(this))
{
    setObjectName(QStringLiteral("StockOpnameFormPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Every state the controller emits comes through onState, including states of the other mode,
    // which onState filters out.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &StockOpnameFormPage::onState);
    // A theme change rebuilds the tree so that colours and icons taken at build time are read
    // again.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
    // Exactly one request starts here: a stored document is fetched by its id, while a new one
    // first needs the countable items.
    if (m_id)
        m_bloc.add(StockOpnameFormView{*m_id});
    else
        m_bloc.add(StockOpnameFormLoad{});
}

StockOpnameFormPage::~StockOpnameFormPage() = default;

QWidget* StockOpnameFormPage::buildDesktop()
{
    return build(true);
}

QWidget* StockOpnameFormPage::buildMobile()
{
    return build(false);
}

QWidget* StockOpnameFormPage::build(bool framed)
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr(m_id ? "detail_stockopname" : "add_stockopname");
    // Beside the list there is no step back: the control closes the document, leaving the pane
    // empty.
    bar.close = [this] {
        if (auto* router = router::Router::of(this))
            router->go(routes::stock::stockOpnames);
    };
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("stockOpnameFormBar"));

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [this]() -> QWidget* {
        // The shimmer replaces the whole body while a request is in flight.
        if (m_loading)
            return BaseWidgets::shimmer();
        // View mode needs only the fetched document; create mode also needs the items the detail
        // sheet chooses from. Anything else after loading, such as a failed request, shows the
        // failure body.
        if ((m_id && m_document) || (!m_id && m_items && m_document))
            return buildForm();
        StatusBody* fail = BaseWidgets::loadingFail();
        fail->setObjectName(QStringLiteral("stockOpnameFormLoadingFail"));
        return fail;
    };
    // Only a new document gets a save button; a stored one is read-only.
    if (!m_id) {
        auto* save = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save"), QStringLiteral("save"),
                                         QStringLiteral("save"));
        // The button stays disabled until the load has succeeded and an empty document exists.
        save->setEnabled(!m_loading && m_document.has_value());
        connect(save, &QPushButton::clicked, this, &StockOpnameFormPage::save);
        options.bottomNavigationBar = new BaseBottomBar({save}, true);
    }
    auto* scaffold = new BaseScaffold(std::move(options));
    // The narrow layout uses the scaffold as it is; the wide one wraps it in a card.
    if (!framed)
        return scaffold;
    auto* frame = BaseWidgets::card(scaffold, QStringLiteral("stockOpnameFormFrame"));
    return frame;
}

QWidget* StockOpnameFormPage::buildForm()
{
    // Each rebuild replaces m_form; being a QPointer, it lets save tell when the form from an
    // earlier build is gone.
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("stockOpnameForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);
    const bool view = m_id.has_value();

    // Number and status come from the server, so only a stored document shows them, always
    // read-only; number takes twice the width of status.
    if (view) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        for (const auto& [name, controller, stretch] :
             {std::tuple{"number", m_number, 2}, std::tuple{"status", m_status, 1}}) {
            BaseTextField::Options field;
            field.controller = controller;
            field.readOnly = true;
            field.label = i18n::tr(name);
            BaseTextField* f = BaseWidgets::text(std::move(field));
            f->setObjectName(QString::fromLatin1(name));
            row->addWidget(f, stretch);
        }
        column->addLayout(row);
    }

    // A picked date goes through pickDate; in view mode the date and note are shown read-only.
    stock_fields::addDateAndNote(column, m_document->date, view, m_note, [this](const QDate& day) { pickDate(day); });

    column->addWidget(BaseTheme::label(i18n::tr("detail"), 18, 700));
    column->addWidget(buildLines());
    column->addStretch(1);

    auto* scroll = BaseWidgets::scrollBody(m_form);
    return scroll;
}

QWidget* StockOpnameFormPage::buildLines()
{
    const bool view = m_id.has_value();
    // The narrow layout stacks tappable rows; the wide one is a table under a header row.
    if (isMobileLayout()) {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // With no lines the rounded box is left out, so only the add button shows.
        if (!m_lines.empty()) {
            auto* box = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 10);
            box->setObjectName(QStringLiteral("stockOpnameLines"));
            auto* rows = new QVBoxLayout(box);
            rows->setContentsMargins(8, 4, 12, 4);
            rows->setSpacing(0);
            bool first = true;
            for (const Line& line : m_lines) {
                // Dividers go between rows only, never above the first row.
                if (!first) {
                    auto* divider = new QFrame;
                    divider->setFrameShape(QFrame::HLine);
                    divider->setStyleSheet(QStringLiteral("color: %1").arg(AppColors::outlineVariant().name()));
                    rows->addWidget(divider);
                }
                first = false;
                // In create mode a tap reopens this same line in the sheet; the task addRow
                // returns is not kept and runs on by itself.
                auto* row = new TappableRow(view ? std::function<void()>() : [this, line] { addRow(line); });
                row->setObjectName(QStringLiteral("stockOpnameLine"));
                auto* h = new QHBoxLayout(row);
                h->setContentsMargins(0, 6, 0, 6);
                if (!view) {
                    QPushButton* remove
                        = iconButtonStockOpnameForm(QStringLiteral("removeLine"), QStringLiteral("backspace"), true);
                    connect(remove, &QPushButton::clicked, this, [this, line] { removeRow(line); });
                    h->addWidget(remove);
                }
                auto* texts = new QVBoxLayout;
                QLabel* name = BaseTheme::label(Formats::spell(line->name), 14, 700);
                name->setWordWrap(true);
                texts->addWidget(name);
                // The serial-number caption appears only when the line has at least one number.
                if (line->serialNumbers && !line->serialNumbers->isEmpty()) {
                    QLabel* numbers = BaseTheme::label(joined(line->serialNumbers), 12);
                    numbers->setWordWrap(true);
                    texts->addWidget(numbers);
                }
                h->addLayout(texts, 1);
                QString quantity = Formats::spell(line->quantityActual.toDouble());
                // When the unit is known it follows the quantity after a space.
                if (line->uom)
                    quantity += QLatin1Char(' ') + *line->uom;
                h->addWidget(BaseTheme::label(quantity, 14, 700));
                rows->addWidget(row);
            }
            layout->addWidget(box);
        }
        if (!view) {
            if (!m_lines.empty())
                layout->addSpacing(15);
            auto* add = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("add"), QStringLiteral("add"),
                                            QStringLiteral("addLine"));
            connect(add, &QPushButton::clicked, this, [this] { addRow(); });
            layout->addWidget(add);
        }
        return column;
    }
    auto* box = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 10);
    box->setObjectName(QStringLiteral("stockOpnameLines"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(4);

    auto* header = new QHBoxLayout;
    // In view mode the controls are built disabled rather than left out, so the columns stay
    // aligned with the header.
    QPushButton* add = iconButtonStockOpnameForm(QStringLiteral("addLine"), QStringLiteral("add"), !view);
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });
    header->addWidget(add);
    for (const char* name : {"item", "quantity", "serial_number"})
        header->addWidget(BaseTheme::label(i18n::tr(name).toUpper(), 12, 700), 1);
    rows->addLayout(header);

    for (const Line& line : m_lines) {
        auto* row = new QHBoxLayout;
        QPushButton* edit = iconButtonStockOpnameForm(QStringLiteral("editLine"), QStringLiteral("edit"), !view);
        QPushButton* remove
            = iconButtonStockOpnameForm(QStringLiteral("removeLine"), QStringLiteral("backspace"), !view);
        connect(edit, &QPushButton::clicked, this, [this, line] { addRow(line); });
        connect(remove, &QPushButton::clicked, this, [this, line] { removeRow(line); });
        row->addWidget(edit);
        row->addWidget(remove);
        QLabel* name = BaseTheme::label(Formats::spell(line->name), 14, 600);
        name->setWordWrap(true);
        row->addWidget(name, 1);
        // The quantity is shown through its double value.
        row->addWidget(BaseTheme::label(Formats::spell(line->quantityActual.toDouble()), 14, 700), 1);
        QLabel* numbers = BaseTheme::label(joined(line->serialNumbers), 12);
        numbers->setWordWrap(true);
        row->addWidget(numbers, 1);
        rows->addLayout(row);
    }
    return box;
}

QCoro::Task<> StockOpnameFormPage::addRow(Line line)
{
    // A stored document's lines cannot change, and without the item list the sheet would have
    // nothing to choose from.
    if (m_id || !m_items)
        co_return;
    // The page may close while the sheet is open; the guard stops the code after the await from
    // touching a deleted page.
    QPointer<StockOpnameFormPage> self(this);
    // A null line asks the sheet for a new line; a given line is edited in place by the sheet when
    // the save there is confirmed.
    auto* sheet = new StockOpnameFormDetailPage(line, *m_items);
    QCoro::Task<router::Value> flow = BaseSideSheet::rightFlow(sheet);
    const router::Value result = co_await std::move(flow);
    if (!self)
        co_return;
    // Only a non-null Line result counts, so leaving the sheet by its back control adds nothing. A
    // returned line already in m_lines, compared by pointer, is an edit and is not added twice;
    // any other returned line is appended.
    if (const auto* returned = std::any_cast<Line>(&result); returned && *returned) {
        if (std::find(m_lines.begin(), m_lines.end(), *returned) == m_lines.end())
            m_lines.push_back(*returned);
    }
    // The page rebuilds in every case, so an in-place edit is shown as well.
    rebuild();
}

QCoro::Task<> StockOpnameFormPage::removeRow(Line line)
{
    if (m_id)
        co_return;
    QPointer<StockOpnameFormPage> self(this);
    QCoro::Task<bool> dialog = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_proceed"));
    const bool confirmed = co_await std::move(dialog);
    // Nothing is removed when the page is gone or the user declines.
    if (!self || !confirmed)
        co_return;
    // Removal compares pointers, so only this line goes, even when another line counts the same
    // item.
    m_lines.erase(std::remove(m_lines.begin(), m_lines.end(), line), m_lines.end());
    rebuild();
}

void StockOpnameFormPage::pickDate(const QDate& day)
{
    if (m_id || !m_document)
        return;
    // The date is stored at midnight of the chosen day.
    m_document->date = QDateTime(day, QTime(0, 0));
    rebuild();
}

void StockOpnameFormPage::save()
{
    // There is no save for a stored document, while an earlier save is still running, before the
    // load has succeeded, or before a form has been built.
    if (m_id || !m_save->idle() || !m_document || !m_form)
        return;
    // Invalid fields stop the save before the confirmation is asked.
    if (!m_form->validate())
        return;
    m_save->confirmThen(i18n::tr("are_you_sure_want_to_save_this_data"), [this] {
        // The document is filled only after confirmation, from the note field and the current
        // lines, and the old details are cleared first, so a repeated save sends the latest lines
        // once each.
        m_document->note = m_note->text();
        m_document->details.clear();
        for (const Line& line : m_lines)
            m_document->details.push_back(*line);
        m_bloc.add(StockOpnameFormSave{*m_document});
    });
}

void StockOpnameFormPage::onState()
{
    const StockOpnameFormState& state = m_bloc.state();
    // A page with an id reacts only to view states; load and save states leave it unchanged and
    // skip the rebuild.
    if (m_id) {
        if (std::holds_alternative<StockOpnameFormViewLoading>(state)) {
            m_loading = true;
            // The old document is dropped so that a failed fetch shows the failure body instead of
            // stale data.
            m_document.reset();
        } else if (const auto* success = std::get_if<StockOpnameFormViewSuccess>(&state)) {
            m_document = success->stockOpname;
            m_number->setText(Formats::spell(m_document->number));
            m_status->setText(Formats::spell(m_document->status));
            m_note->setText(Formats::spell(m_document->note));
            // Lines are rebuilt as fresh shared copies of the fetched details.
            m_lines.clear();
            for (const api::StockOpnameDetail& detail : m_document->details)
                m_lines.push_back(std::make_shared<api::StockOpnameDetail>(detail));
        } else if (std::holds_alternative<StockOpnameFormViewFinished>(state)) {
            m_loading = false;
        } else {
            return;
        }
        rebuild();
        return;
    }
    if (std::holds_alternative<StockOpnameFormLoadLoading>(state)) {
        m_loading = true;
        m_items.reset();
    } else if (const auto* success = std::get_if<StockOpnameFormLoadSuccess>(&state)) {
        m_items = success->items;
        // Each successful load starts from an empty document with no lines.
        m_document.emplace();
        m_lines.clear();
    } else if (std::holds_alternative<StockOpnameFormLoadFinished>(state)) {
        m_loading = false;
    } else if (m_save->running()) {
        if (std::holds_alternative<StockOpnameFormSaveLoading>(state)) {
            m_save->loading();
        } else if (std::holds_alternative<StockOpnameFormSaveSuccess>(state)) {
            // On success SaveFlow is handed the list route.
            m_save->succeeded(routes::stock::stockOpnames);
        } else if (std::holds_alternative<StockOpnameFormSaveFinished>(state)) {
            m_save->finished();
        }
        return;
    } else {
        return;
    }
    rebuild();
}
