/*
 * Builds the shift-closing screen: a paper-style preview of the server's sales, deposit top-ups
 * and payments plus the cash in/out details, and a "save" that asks for confirmation and hands a
 * closing to the app-wide controller. The cash details come from closingDetails, which prefers a
 * closing the controller still keeps as possibly sent over the stored entries. A live model over
 * the stored entries, carrying only their keys, serves to signal changes; any insert, removal,
 * reset, data change or theme change rebuilds the page. Controller states are forwarded to the
 * save flow only while a save is running.
 */
#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_page.h"

#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_bloc.h"

#include "quorvel/constant/enums.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/other/paper_both_side_clipper.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/list/live_list_model.h"
#include "base/src/page/request_view.h"
#include "base/src/page/save_flow.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/extra.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Options = ReceiptDesigners::OneColumnOptions;

// Same rule as the list page: only the KELUAR type string is cash out, every other type is cash
// in.
bool isCashOut(const api::AddCashRecapitulationDetail& detail)
{
    return detail.type == enumName(CashRecapitulationType::KELUAR);
}

// A stored entry as the closing sends it.
api::AddCashRecapitulationDetail detailOf(const CashInOut& e)
{
    api::AddCashRecapitulationDetail detail;
    detail.type = e.type();
    // The entry stores its amount as text; it is parsed into a number for the request.
    detail.amount = api::Number(Formats::tryParseNumber(e.amount()));
    detail.note = e.note().value_or(QString());
    // The stored date is turned into local time before it is sent and shown.
    detail.date = e.date().toLocal();
    return detail;
}

QString money(double value)
{
    return Formats::spell(value);
}

// A sale's or top-up's date in the machine's own locale; cash entries keep the Indonesian form.
QString shownDate(const std::optional<QDateTime>& value)
{
    // An absent or invalid date is formatted as an empty value rather than passed on.
    return Formats::dateTime(value && value->isValid() ? std::optional<Jiffy>(Jiffy(*value)) : std::nullopt);
}

QString inParentheses(double value)
{
    // Cash-out figures are shown wrapped in parentheses, e.g. 5000 becomes "(" + spell(5000) +
    // ")".
    return QStringLiteral("(") + money(value) + QStringLiteral(")");
}

// The paper's lines, laid out for the screen.
class Paper {
public:
    explicit Paper(QVBoxLayout* rows) : m_rows(rows) {}
    void add(ReceiptPiece piece)
    {
        // Pieces without a widget are skipped; the layout takes ownership of the released widget.
        if (piece.widget)
            m_rows->addWidget(piece.widget.release());
    }
    void title(const QString& text) { add(ReceiptDesigners::oneColumn(text)); }
    void bold(const QString& text)
    {
        add(ReceiptDesigners::oneColumn(text, Options{.bold = true, .textAlign = ReceiptTextAlign::LEFT}));
    }
    void left(const QString& text)
    {
        add(ReceiptDesigners::oneColumn(text, Options{.textAlign = ReceiptTextAlign::LEFT}));
    }
    void two(const QString& l, const QString& r) { add(ReceiptDesigners::twoColumn(l, r)); }
    void divider() { add(ReceiptDesigners::divider()); }
    void space() { add(ReceiptDesigners::space()); }

private:
    QVBoxLayout* m_rows;
};

} // namespace

// The entry model maps each row only to its key; its change signals are all the page uses it for.
CashRecapitulationAddPage::CashRecapitulationAddPage(api::CashRecapitulationDetailResponse response, QWidget* parent)
    : Page(parent), m_response(std::move(response)), m_bloc(bloc::controller<CashRecapitulationAddBloc>()),
      m_request(new RequestView(this)), m_save(new SaveFlow(this, m_request)),
      m_entries(LiveListModel::over(
          Realms::get().all<CashInOut>(),
          [](const CashInOut& e) {
              return LiveListModel::Roles{{ListRole::Key, e.id().toHex()}};
          },
          this))
{
    setObjectName(QStringLiteral("CashRecapitulationAddPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Entries added, edited or deleted on the cash in/out screens redraw the preview at once.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_entries, signal, this, [this] { rebuild(); });
    // A reset, such as a re-run query, rebuilds just as an insert or removal does.
    connect(m_entries, &QAbstractItemModel::modelReset, this, [this] { rebuild(); });
    connect(m_entries, &QAbstractItemModel::dataChanged, this, [this] { rebuild(); });
    // The controller is shared app-wide, so state changes from a save are read in onState.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &CashRecapitulationAddPage::onState);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

CashRecapitulationAddPage::~CashRecapitulationAddPage() = default;

// Reads the figures from the route extras under kExtraKey.
api::CashRecapitulationDetailResponse CashRecapitulationAddPage::responseOf(const router::Extra& extra)
{
    return extra.value<api::CashRecapitulationDetailResponse>(kExtraKey);
}

std::vector<api::AddCashRecapitulationDetail> CashRecapitulationAddPage::closingDetails() const
{
    // Reads the kept closing from the settings on every call, so the result changes as soon as the
    // controller forgets or keeps one.
    if (auto kept = CashRecapitulationAddBloc::inDoubt())
        return std::move(kept->closing.request.details);
    std::vector<api::AddCashRecapitulationDetail> details;
    // TRUEPREDICATE matches every stored entry, in stored order.
    for (const CashInOut& e : Realms::get().list<CashInOut>(QStringLiteral("TRUEPREDICATE")))
        details.push_back(detailOf(e));
    return details;
}

bool CashRecapitulationAddPage::canSave() const
{
    // Reads the settings and the database each time it is asked, both for the button and the body
    // status.
    return !m_response.autos.empty() || !m_response.topupDeposits.empty() || !closingDetails().empty()
        || CashRecapitulationAddBloc::inDoubt().has_value();
}

QWidget* CashRecapitulationAddPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("cash_recapitulation");
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("cashRecapitulationAddBar"));

    QList<QWidget*> buttons;
    // Only the mobile layout gets a button to the cash in/out list.
    if (isMobileLayout()) {
        auto* cashInOut = BaseWidgets::button(QStringLiteral("outlined"), i18n::tr("cash_in_out"),
                                              QStringLiteral("swap_horiz"), QStringLiteral("cashInOut"));
        connect(cashInOut, &QPushButton::clicked, this, [this] {
            if (auto* router = router::Router::of(this))
                router->pushRoute(routes::cash::cashInOuts);
        });
        buttons << cashInOut;
    }
    auto* saveButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save"), QStringLiteral("save"),
                                           QStringLiteral("save"));
    // The enabled state is taken once, when this widget tree is built.
    saveButton->setEnabled(canSave());
    connect(saveButton, &QPushButton::clicked, this, &CashRecapitulationAddPage::save);
    buttons << saveButton;

    BaseScaffold::Options options;
    options.appBar = appBar;
    // The preview is built afresh each time the scaffold asks for a body.
    options.bodyBuilder = [this] { return buildPreview(); };
    // With nothing to close the scaffold shows its empty state instead of the preview.
    options.status = [this] { return canSave() ? BaseBodyStatus::loaded : BaseBodyStatus::empty; };
    options.bottomNavigationBar = new BaseBottomBar(buttons, true);
    return new BaseScaffold(std::move(options));
}

QWidget* CashRecapitulationAddPage::buildPreview()
{
    auto* paperWidget = new QFrame;
    paperWidget->setObjectName(QStringLiteral("cashRecapitulationPreview"));
    // The paper is capped at 400 pixels wide and centred by the stretches around it.
    paperWidget->setMaximumWidth(400);
    paperWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    paperWidget->setAutoFillBackground(true);
    QPalette palette = paperWidget->palette();
    palette.setColor(QPalette::Window, AppColors::surfaceContainerLowest());
    paperWidget->setPalette(palette);
    auto* rows = new QVBoxLayout(paperWidget);
    rows->setContentsMargins(20, 25, 20, 25);
    rows->setSpacing(2);
    Paper paper(rows);

    const auto& sales = m_response.autos;
    const auto& topups = m_response.topupDeposits;
    const std::vector<api::AddCashRecapitulationDetail> entries = closingDetails();
    // An earlier closing goes again as it was: the cashier sees why later entries are missing.
    if (CashRecapitulationAddBloc::inDoubt()) {
        auto* hint = new QLabel(i18n::tr("recap_resend_hint"));
        hint->setObjectName(QStringLiteral("cashRecapitulationResendHint"));
        hint->setWordWrap(true);
        rows->addWidget(hint);
        paper.space();
    }

    // Each section keeps its own sum, which the grand total below adds up.
    double salesSum = 0;
    if (!sales.empty()) {
        paper.title(i18n::tr("sales"));
        paper.divider();
        for (size_t i = 0; i < sales.size(); ++i) {
            if (i > 0)
                paper.space();
            paper.bold(sales[i].number.value_or(QString()));
            paper.two(shownDate(sales[i].date), money(sales[i].amount.toDouble()));
            salesSum += sales[i].amount.toDouble();
        }
        paper.divider();
        // A zero sum leaves out the section's total line.
        if (salesSum != 0)
            paper.two(i18n::tr("total"), money(salesSum));
    }

    double topupSum = 0;
    if (!topups.empty()) {
        if (!sales.empty())
            paper.space();
        paper.title(i18n::tr("topup_deposit"));
        paper.divider();
        for (size_t i = 0; i < topups.size(); ++i) {
            const auto& t = topups[i];
            if (i > 0)
                paper.space();
            paper.bold(t.number.value_or(QString()));
            QString who = t.name.value_or(QString());
            // The phone number is appended in parentheses only when present and non-empty.
            if (t.phoneNumber && !t.phoneNumber->isEmpty())
                who += QStringLiteral(" (") + *t.phoneNumber + QLatin1Char(')');
            paper.left(who);
            paper.two(shownDate(t.date), money(t.paymentAmount.toDouble()));
            topupSum += t.paymentAmount.toDouble();
        }
        paper.divider();
        if (topupSum != 0)
            paper.two(i18n::tr("total"), money(topupSum));
    }

    // Cash in and cash out are summed apart so both show, then netted.
    double cashIn = 0, cashOut = 0;
    if (!entries.empty()) {
        if (!sales.empty() || !topups.empty())
            paper.space();
        paper.title(i18n::tr("cash_in") + QStringLiteral(" & ") + i18n::tr("cash_out"));
        paper.divider();
        for (size_t i = 0; i < entries.size(); ++i) {
            const api::AddCashRecapitulationDetail& e = entries[i];
            if (i > 0)
                paper.space();
            paper.bold(Formats::dateTimeAlternative(e.date));
            const double amount = e.amount.toDouble();
            // A cash-out detail of 20000 shows as "(20000 spelled)" and is added to cashOut, not
            // cashIn.
            paper.two(e.note.value_or(QString()), isCashOut(e) ? inParentheses(amount) : money(amount));
            (isCashOut(e) ? cashOut : cashIn) += amount;
        }
        paper.divider();
        paper.two(i18n::tr("cash_in"), money(cashIn));
        paper.two(i18n::tr("cash_out"), inParentheses(cashOut));
        // Net cash: e.g. 30000 in and 5000 out gives 25000.
        paper.two(i18n::tr("total"), money(cashIn - cashOut));
    }

    paper.divider();
    // Sales 100000, top-ups 50000, cash in 30000 and cash out 5000 give 100000 + 50000 + 30000 -
    // 5000 = 175000; with no sections at all it is 0.
    paper.two(i18n::tr("grand_total"), money(salesSum + topupSum + cashIn - cashOut));

    if (!m_response.payments.empty()) {
        paper.space();
        paper.title(i18n::tr("payment"));
        paper.divider();
        double all = 0;
        for (size_t i = 0; i < m_response.payments.size(); ++i) {
            const auto& p = m_response.payments[i];
            if (i > 0)
                paper.space();
            paper.bold(p.name.value_or(QString()));
            const double received = p.received.toDouble();
            const double returned = p.returned.toDouble();
            // Received and returned lines show only when non-zero.
            if (received != 0)
                paper.two(i18n::tr("received"), money(received));
            if (returned != 0)
                paper.two(i18n::tr("returned"), money(returned));
            // Each payment's net total shows only when received and returned differ.
            if (received - returned != 0) {
                paper.divider();
                paper.two(i18n::tr("total"), money(received - returned));
            }
            // The payments' grand total is the sum of every payment's received minus returned.
            all += received - returned;
        }
        paper.divider();
        paper.two(i18n::tr("grand_total"), money(all));
    }
    PaperBothSidesClipper::install(paperWidget);

    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("cashRecapitulationPreviewHolder"));
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(15, 15, 15, 15);
    // Equal stretches on both sides keep the paper centred and top-aligned.
    centre->addStretch(0);
    centre->addWidget(paperWidget, 1, Qt::AlignTop);
    centre->addStretch(0);

    auto* scroll = BaseWidgets::scrollBody(holder, QStringLiteral("cashRecapitulationAddScroll"));
    return scroll;
}

void CashRecapitulationAddPage::save()
{
    // Guards against a second press while a confirmation or a send is under way, and against
    // saving with nothing to close.
    if (!m_save->idle() || m_bloc.isSending() || !canSave())
        return;
    // When sales are saved locally or still pending, the confirmation uses a different message.
    const bool hint = OrderDao::hasSavedTransaction() || OrderDao::hasPendingTransaction();
    m_save->confirmThen(i18n::tr(hint ? "recap_saved_or_unsync_hint" : "are_you_sure_want_to_save_this_data"), [this] {
        // Built from what is stored at this moment; the controller sends an earlier closing that
        // may be on the server instead, as the preview shows.
        CashRecapitulationAddSave event;
        // The shift start is the start kept in the preferences, which a recorded closing moves to
        // its end.
        const std::optional<qint64> start = Preferences::getInt(PreferenceKey::CASH_RECAPITULATION_START);
        const std::vector<CashInOut> entries = Realms::get().list<CashInOut>(QStringLiteral("TRUEPREDICATE"));
        const QDateTime now = QDateTime::currentDateTime();
        if (start) {
            event.request.start = QDateTime::fromMSecsSinceEpoch(*start);
        } else {
            // No recorded start: the shift began with its first entry, or now.
            QDateTime first = now;
            // Without a kept start the earliest entry wins: entries at 09:00 and 10:30 with now at
            // 17:00 give 09:00; with no entries the start is now.
            for (const CashInOut& e : entries)
                first = std::min(first, e.date().toLocal());
            event.request.start = first;
        }
        // The shift ends at the moment "yes" was pressed.
        event.request.end = now;
        // Details and ids are filled in the same loop, so the ids are exactly the entries the
        // request carries.
        for (const CashInOut& e : entries) {
            event.request.details.push_back(detailOf(e));
            event.entryIds << e.id();
        }
        // The controller may send a kept earlier closing instead of this one.
        m_bloc.add(std::move(event));
    });
}

void CashRecapitulationAddPage::onState()
{
    // States that arrive when no save of this page is running are ignored.
    if (!m_save->running())
        return;
    const CashRecapitulationAddState& state = m_bloc.state();
    if (std::holds_alternative<CashRecapitulationAddSaveLoading>(state)) {
        m_save->loading();
    } else if (std::holds_alternative<CashRecapitulationAddSaveSuccess>(state)) {
        // The sent entries are gone and the next shift has begun before the message shows, so
        // that a closed application cannot send them again with the next closing.
        m_save->succeeded(routes::cash::cashRecapitulations);
    } else if (std::holds_alternative<CashRecapitulationAddSaveFinished>(state)) {
        // The save flow is released whether or not the closing was recorded.
        m_save->finished();
        // A closing that may have reached the server is now what the preview shows, or no longer.
        rebuild();
    }
}
