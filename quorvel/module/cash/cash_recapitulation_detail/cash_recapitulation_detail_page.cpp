/*
 * Shows one stored shift closing as its printed report and prints it again on request. The
 * constructor reads the record once by its integer id; buildDesktop wraps the preview in a
 * scaffold with a single print button, and the scaffold is told the body is empty when that first
 * lookup found nothing. Pressing print goes through print, which raises m_printing, and then the
 * printAll coroutine, which reads the record again, awaits the print and lowers the flag. That
 * flag is the only state shared between a press and the running print, so a second press is
 * dropped until the first one ends.
 */
#include "quorvel/module/cash/cash_recapitulation_detail/cash_recapitulation_detail_page.h"

#include "platform/bloc/provider.h"
#include "quorvel/module/cash/cash_recapitulation_detail/cash_recapitulation_detail_bloc.h"

#include "quorvel/holder/cash_recapitulation_print_holder.h"
#include "quorvel/other/paper_both_side_clipper.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/realms.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

CashRecapitulationDetailPage::CashRecapitulationDetailPage(qint64 id, QWidget* parent) : Page(parent), m_id(id)
{
    setObjectName(QStringLiteral("CashRecapitulationDetailPage"));
    bloc::controller<CashRecapitulationDetailBloc>(); // the screen builds under its controller, whose state never
                                                      // changes
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The preview is built from this copy only, so later changes to the stored record do not show
    // until the page is constructed again.
    m_record = Realms::get().find<CashRecapitulation>(objectdb::Value(id));
    // The paper colour is read from AppColors only when the preview is built, so a new theme
    // reaches it only through this rebuild.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

CashRecapitulationDetailPage::~CashRecapitulationDetailPage() = default;

QWidget* CashRecapitulationDetailPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("view_cash_recapitulation");
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("cashRecapitulationDetailBar"));

    auto* printButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("print"), QStringLiteral("print"),
                                            QStringLiteral("print"));
    connect(printButton, &QPushButton::clicked, this, &CashRecapitulationDetailPage::print);

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [this] { return buildPreview(); };
    // Decided by the lookup made in the constructor: a missing record gives the empty body.
    options.status = [this] { return m_record ? BaseBodyStatus::loaded : BaseBodyStatus::empty; };
    options.bottomNavigationBar = new BaseBottomBar({printButton}, true);
    return new BaseScaffold(std::move(options));
}

QWidget* CashRecapitulationDetailPage::buildPreview()
{
    QWidget* paper = nullptr;
    try {
        // The ticket widget is created before the release below, so if build throws, nothing is
        // left half-owned and paper stays null.
        std::unique_ptr<QWidget> ticket = CashRecapitulationPrintHolder::build(*m_record).ticketWidget();
        // Ownership passes to the holder's layout when paper is added below; paper is added
        // whenever it is non-null.
        paper = ticket.release();
    } catch (const std::exception&) {
        // A closing the report cannot head (no staff, outlet, device or dates) shows no paper;
        // printing it names the failure.
    }
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("cashRecapitulationDetailHolder"));
    holder->setProperty("kit", QStringLiteral("scrollBody"));
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(15, 15, 15, 15);
    // Equal zero-factor stretches on both sides with factor 1 on the paper let it grow to its 400
    // px cap and then centre it, so on an 1000 px wide body the leftover 600 px is split between
    // the two stretches.
    centre->addStretch(0);
    if (paper) {
        paper->setMaximumWidth(400);
        paper->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        paper->setAutoFillBackground(true);
        QPalette palette = paper->palette();
        palette.setColor(QPalette::Window, AppColors::surfaceContainerLowest());
        paper->setPalette(palette);
        PaperBothSidesClipper::install(paper);
        centre->addWidget(paper, 1, Qt::AlignTop);
    }
    centre->addStretch(0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("cashRecapitulationDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The holder follows the viewport's width, so only a tall ticket scrolls, and only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(holder);
    return scroll;
}

void CashRecapitulationDetailPage::print()
{
    // A press made while a print is still running does nothing.
    if (m_printing)
        return;
    m_printing = true;
    // The returned task is not kept, so the coroutine runs on its own and the flag is lowered from
    // inside it.
    printAll();
}

QCoro::Task<> CashRecapitulationDetailPage::printAll()
{
    // The page can be closed while the print is awaited, and this pointer turns null when that
    // happens.
    QPointer<CashRecapitulationDetailPage> self(this);
    // The record's current content at the press.
    const std::optional<CashRecapitulation> record = Realms::get().find<CashRecapitulation>(objectdb::Value(m_id));
    bool failed = false;
    // A record deleted since the page opened prints nothing and shows nothing, but the flag is
    // still lowered below.
    if (record) {
        try {
            QCoro::Task<void> printing = CashRecapitulationExtension::print(*record);
            co_await std::move(printing);
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (failed)
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    // Touching m_printing after the page is gone would write to freed memory, so the flag is
    // cleared only while the page is alive.
    if (self)
        m_printing = false;
}
