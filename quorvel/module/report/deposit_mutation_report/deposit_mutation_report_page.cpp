/*
 * Shows the server's deposit-mutation report for the current period, optionally filtered by one
 * member customer and one movement type. Each redraw follows the shared bloc's state: a shimmer
 * while loading, a retryable failure view when there are no rows, a retryable no-data view when
 * the list is empty, then tiles on narrow windows or a table on wide ones. The filter dialog keeps
 * its choices to itself until save. Save or reset then reloads the report through the bloc, whose
 * state changes trigger the redraw.
 */
#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_page.h"

#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_bloc.h"

#include "quorvel/constant/enums.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/customer_dao.h"

#include "base/src/navigation/navigation_context.h"
#include "base/src/page/load_state.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_modal.h"
#include "base/src/widget/base_spinner_field.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString amountText(const api::Number& n)
{
    // Amounts pass through double before spelling, so they carry double precision.
    return Formats::spell(n.toDouble());
}

QStringList cellsOf(const DepositMutationReportPage::Row& row)
{
    // The cells follow columnKeys() in order, and both the table and the tiles index into this
    // list.
    return {Formats::spell(row.number), Formats::spell(row.type),     Formats::dateTimeAlternative(row.date),
            Formats::spell(row.outlet), Formats::spell(row.customer), Formats::spell(row.note),
            amountText(row.beginning),  amountText(row.mutation),     amountText(row.ending)};
}

QFrame* hairline()
{
    auto* line = new QFrame;
    line->setProperty("kit", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

// The member customers the filter offers: stored, with a server id, by name.
SpinnerItems memberItems()
{
    SpinnerItems items;
    for (const Customer& c : CustomerDao::all()) {
        // Only customers with a membership and a server id are offered, because the server id is
        // what the filter sends.
        if (!c.membership() || !c.serverId())
            continue;
        items << SpinnerItem::make(QVariant::fromValue(*c.serverId()),
                                   c.phone().value_or(QString()) + QStringLiteral(" - ")
                                       + c.name().value_or(QString()));
    }
    return items;
}

SpinnerItems typeItems()
{
    SpinnerItems items;
    for (DepositMutationType t : {DepositMutationType::TOPUP_DEPOSITO, DepositMutationType::SALES,
                                  DepositMutationType::DEDUCTION_DEPOSITO, DepositMutationType::ADDITION_DEPOSITO}) {
        const QString name = enumName(t);
        // The type's name is both the value sent to the server and the text shown.
        items << SpinnerItem::make(name, name);
    }
    return items;
}

} // namespace

const QStringList& DepositMutationReportPage::columnKeys()
{
    // The keys are static, which is why tiles() can hold a reference to them.
    static const QStringList keys{QStringLiteral("number"),    QStringLiteral("type"),     QStringLiteral("date"),
                                  QStringLiteral("outlet"),    QStringLiteral("customer"), QStringLiteral("note"),
                                  QStringLiteral("beginning"), QStringLiteral("mutation"), QStringLiteral("ending")};
    return keys;
}

DepositMutationReportPage::DepositMutationReportPage(const router::RouteState& state, QWidget* parent)
    : ReportPage(QStringLiteral("depositMutationReportPage"), QDate::currentDate().addMonths(-1), QDate::currentDate(),
                 parent),
      m_bloc(bloc::controller<DepositMutationReportBloc>())
{
    // The customer form hands the customer's server id over as it stores it.
    std::optional<qint64> customer = state.extra.get<qint64>(QStringLiteral("customerId"));
    if (!customer) {
        // The id may also arrive as an int, and it is widened here.
        if (auto small = state.extra.get<int>(QStringLiteral("customerId")))
            customer = *small;
    }
    if (customer) {
        m_customerId = customer;
        // When opened for one customer, the report starts five years back. The range is set
        // quietly because the constructor reloads right after.
        setRangeQuietly(QDate::currentDate().addYears(-5), end());
    }
    // The connection is made before the first reload so the page hears the states of that load.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &DepositMutationReportPage::onState);
    reload();
}

DepositMutationReportPage::~DepositMutationReportPage() = default;

QString DepositMutationReportPage::title() const
{
    return i18n::tr(QStringLiteral("deposit_mutation"));
}

void DepositMutationReportPage::reload()
{
    // Every load carries the current period and both filter values.
    m_bloc.add(DepositMutationReportLoad{start(), end(), m_customerId, m_type});
}

void DepositMutationReportPage::applyFilter(std::optional<qint64> customerId, std::optional<QString> type)
{
    m_customerId = customerId;
    // An empty type string counts as no type, the same as "all".
    m_type = type && !type->isEmpty() ? type : std::nullopt;
    reload();
}

void DepositMutationReportPage::resetFilter()
{
    applyFilter(std::nullopt, std::nullopt);
}

void DepositMutationReportPage::onState()
{
    const DepositMutationReportState& state = m_bloc.state();
    // The page redraws only when applyLoadState, given the state, m_loading, m_rows and a way to
    // take the rows out of a success, returns true.
    if (!applyLoadState<DepositMutationReportLoadLoading, DepositMutationReportLoadSuccess,
                        DepositMutationReportLoadFinished>(
            state, m_loading, m_rows, [](const DepositMutationReportLoadSuccess& s) { return s.rows; }))
        return;
    rebuild();
}

QList<QWidget*> DepositMutationReportPage::actions()
{
    auto* filter = new QPushButton(i18n::tr(QStringLiteral("filter")).toUpper());
    filter->setObjectName(QStringLiteral("filter"));
    filter->setProperty("kit", QStringLiteral("text"));
    filter->setCursor(Qt::PointingHandCursor);
    filter->setIcon(BaseIcons::namedIcon(QStringLiteral("filter_list"), AppColors::primary(), 20));
    // The button is made anew at every redraw, as the frame requires for actions.
    connect(filter, &QPushButton::clicked, this, [this] { openFilter(); });
    return {filter};
}

QWidget* DepositMutationReportPage::buildBody(bool mobile)
{
    // This retry is handed to the failure and no-data views, and it reloads only while the page
    // still exists.
    const auto again = [self = QPointer<DepositMutationReportPage>(this)]() -> QCoro::Task<> {
        if (self)
            self->reload();
        co_return;
    };
    // The checks run in order: loading first, then a failed load (no rows at all), then an empty
    // result.
    if (m_loading) {
        StatusBody* loading = BaseWidgets::shimmer();
        loading->setObjectName(QStringLiteral("loading"));
        return loading;
    }
    if (!m_rows) {
        StatusBody* fail = BaseWidgets::loadingFail(again);
        fail->setObjectName(QStringLiteral("loadingFail"));
        return fail;
    }
    if (m_rows->empty()) {
        StatusBody* none = BaseWidgets::noData(again);
        none->setObjectName(QStringLiteral("noData"));
        return none;
    }
    if (mobile)
        return tiles();
    auto* model = new QStandardItemModel;
    for (const Row& row : *m_rows) {
        auto* item = new QStandardItem;
        item->setEditable(false);
        const QStringList cells = cellsOf(row);
        for (int i = 0; i < cells.size(); ++i)
            item->setData(cells[i], kFirstColumnRole + i);
        model->appendRow(item);
    }
    // Columns from index 2 (the date) onward are aligned to the end.
    QTableView* view = table(model, columnKeys(), kFirstColumnRole, 2);
    // The model is given to the view only after the table is built. The view then owns it, so the
    // next redraw's teardown deletes it.
    model->setParent(view);
    return view;
}

QWidget* DepositMutationReportPage::tiles() const
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("reportList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The tiles always fit the width, so there is no sideways scrolling.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's own surface shows through, light or dark.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("reportTiles"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    content->setAutoFillBackground(false);
    content->setStyleSheet(QStringLiteral("#reportTiles { background: transparent; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QStringList& keys = columnKeys();
    // number, type | outlet, customer | note, date | beginning, mutation, ending
    const QList<QList<int>> lines{{0, 1}, {3, 4}, {5, 2}, {6, 7, 8}};
    bool first = true;
    for (const Row& row : *m_rows) {
        // A hairline separates tiles and never comes before the first one.
        if (!first)
            column->addWidget(hairline());
        first = false;
        const QStringList cells = cellsOf(row);
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("reportTile"));
        auto* rowsOfTile = new QVBoxLayout(tile);
        rowsOfTile->setContentsMargins(16, 12, 16, 12);
        rowsOfTile->setSpacing(10);
        for (const QList<int>& line : lines) {
            auto* pairs = new QHBoxLayout;
            pairs->setSpacing(12);
            for (int i = 0; i < line.size(); ++i)
                pairs->addWidget(BaseWidgets::labelValue(i18n::tr(keys[line[i]]), i == 0, cells[line[i]]), 1);
            rowsOfTile->addLayout(pairs);
        }
        column->addWidget(tile);
    }
    // The trailing stretch keeps a short list at the top instead of spreading it out.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

router::RouteHandle DepositMutationReportPage::openFilter()
{
    router::Navigator* context = NavigationContext::context();
    // Without a navigator, no dialog opens and an empty handle is returned.
    if (!context)
        return {};
    // The dialog's choices stay in the dialog until "save".
    struct Choice {
        std::optional<qint64> customerId;
        std::optional<QString> type;
    };
    // The choice starts from the current filter and is shared by the field callbacks and the save
    // button.
    auto choice = std::make_shared<Choice>(Choice{m_customerId, m_type});
    // self gets the route only after the push below, and close() does nothing until then.
    BaseModal::Self self = BaseModal::makeSelf();
    const auto close = [self] {
        if (auto route = self->lock())
            route->close();
    };

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("depositMutationFilter"));
    panel->setProperty("kit", QStringLiteral("dialog"));
    // The panel is 400 pixels wide, or 48 less than the context when that is narrower; for
    // example, a 360-pixel context gives 312.
    panel->setFixedWidth(context->width() > 0 ? std::min(400, context->width() - 48) : 400);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(8, 0, 16, 0);
    auto* closeButton = new QPushButton;
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setProperty("kit", QStringLiteral("icon"));
    closeButton->setIcon(BaseIcons::namedIcon(QStringLiteral("close"), AppColors::onSurface(), 22));
    closeButton->setFixedSize(40, 40);
    connect(closeButton, &QPushButton::clicked, closeButton, close);
    head->addWidget(closeButton);
    QLabel* heading = BaseTheme::label(i18n::tr(QStringLiteral("filter")), 16, 700);
    heading->setObjectName(QStringLiteral("title"));
    head->addWidget(heading, 1);
    column->addLayout(head);
    column->addWidget(hairline());

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->setSpacing(12);
    BaseSpinnerField::Options customer;
    customer.label = i18n::tr(QStringLiteral("customer"));
    customer.items = memberItems();
    // Nothing chosen means every customer (and every type): the field says so.
    customer.defaultDescription = i18n::tr(QStringLiteral("all"));
    // The field opens with the current filter selected, or with none, which shows "all".
    customer.value = m_customerId ? QVariant::fromValue(*m_customerId) : QVariant();
    customer.onChanged = [choice](const SpinnerItemPtr& item) {
        // Clearing the selection sets the choice back to every customer.
        choice->customerId = item ? std::optional<qint64>(item->value.toLongLong()) : std::nullopt;
    };
    BaseSpinnerField* customerField = BaseWidgets::spinner(std::move(customer));
    customerField->setObjectName(QStringLiteral("customer"));
    body->addWidget(customerField);
    BaseSpinnerField::Options type;
    type.label = i18n::tr(QStringLiteral("type"));
    type.items = typeItems();
    type.defaultDescription = i18n::tr(QStringLiteral("all"));
    type.value = m_type ? QVariant(*m_type) : QVariant();
    type.onChanged = [choice](const SpinnerItemPtr& item) {
        choice->type = item ? std::optional<QString>(item->value.toString()) : std::nullopt;
    };
    BaseSpinnerField* typeField = BaseWidgets::spinner(std::move(type));
    typeField->setObjectName(QStringLiteral("type"));
    body->addWidget(typeField);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(i18n::tr(QStringLiteral("reset")).toUpper());
    reset->setObjectName(QStringLiteral("reset"));
    reset->setProperty("kit", QStringLiteral("text"));
    reset->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    auto* save = new QPushButton(i18n::tr(QStringLiteral("save")).toUpper());
    save->setObjectName(QStringLiteral("save"));
    save->setProperty("kit", QStringLiteral("filled"));
    save->setDefault(true);
    save->setCursor(Qt::PointingHandCursor);
    save->setIcon(BaseIcons::namedIcon(QStringLiteral("save"), AppColors::onPrimary(), 20));
    buttons->addWidget(save);
    body->addLayout(buttons);
    column->addLayout(body);

    QPointer<DepositMutationReportPage> page(this);
    // Reset closes the dialog and then clears both filters. The pointer guards against the page
    // being gone by then.
    connect(reset, &QPushButton::clicked, reset, [page, close] {
        close();
        if (page)
            page->resetFilter();
    });
    // Save closes the dialog and applies the kept choices, which triggers a reload.
    connect(save, &QPushButton::clicked, save, [page, close, choice] {
        close();
        if (page)
            page->applyFilter(choice->customerId, choice->type);
    });

    const router::PageOptions options
        = router::PageOptions::modal(QColor(0, 0, 0, 222), true, router::Transition::fade, 150);
    router::RouteHandle route
        = context->push(router::Page(BaseModal::centered(panel), options, QStringLiteral("DepositMutationFilter")));
    *self = route;
    return route;
}
