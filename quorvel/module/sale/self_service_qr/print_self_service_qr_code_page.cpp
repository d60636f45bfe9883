/*
 * Builds the page where a printer and, optionally, a facility are chosen and the self-service QR
 * code is printed. The scaffold calls buildBody to lay the form out from the page's own state:
 * m_printer, m_facility and m_withFacility. Each choice setter stores its value and queues a
 * rebuild, so the form is always made anew from that state and never edited in place. The print
 * button starts print(), which checks the form and the stored choices before handing them to
 * Printers::printSelfServiceQrCode.
 */
#include "quorvel/module/sale/self_service_qr/print_self_service_qr_code_page.h"

#include "quorvel/helper/session/privates.h"
#include "quorvel/peripheral/printers.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/printer_dao.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_spinner_field.h"
#include "base/src/widget/check_tile.h"
#include "platform/i18n/translator.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

PrintSelfServiceQrCodePage::PrintSelfServiceQrCodePage(const router::RouteState&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("printSelfServiceQrCodePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* printButton = new QPushButton(i18n::tr("print"));
    printButton->setObjectName(QStringLiteral("print"));
    printButton->setProperty("kit", QStringLiteral("filled"));
    printButton->setIcon(BaseIcons::namedIcon(QStringLiteral("print"), AppColors::onPrimary(), 20));
    printButton->setMinimumHeight(44);
    // The click starts the coroutine and does not wait for it; its true or false answer is not
    // used here.
    connect(printButton, &QPushButton::clicked, this, [this] {
        auto task = print();
        Q_UNUSED(task);
    });
    // The body is built lazily by the scaffold through buildBody, both at first and on each
    // scaffold rebuild.
    m_scaffold = new BaseScaffold(BaseScaffold::Options{
        .bodyBuilder = [this] { return buildBody(); },
        .appBar = new BaseAppBar(BaseAppBar::Options{.title = i18n::tr("print_web_order_code")}),
        .bottomNavigationBar = new BaseBottomBar({printButton}, false),
    });
    column->addWidget(m_scaffold);
}

// The scaffold is held through a QPointer and is also the timer's context, so a queued rebuild
// whose scaffold is already gone does nothing.
void PrintSelfServiceQrCodePage::rebuild()
{
    // Later: the field that asked for it is still handing over its choice.
    QTimer::singleShot(0, m_scaffold, [scaffold = QPointer<BaseScaffold>(m_scaffold)] {
        if (scaffold)
            scaffold->rebuild();
    });
}

void PrintSelfServiceQrCodePage::choosePrinter(const std::optional<Printer>& printer)
{
    m_printer = printer;
    rebuild();
}

void PrintSelfServiceQrCodePage::chooseFacility(const std::optional<Facility>& facility)
{
    m_facility = facility;
    rebuild();
}

void PrintSelfServiceQrCodePage::setWithFacility(bool on)
{
    m_withFacility = on;
    rebuild();
}

// Each call makes a fresh form and points m_form at it, so print() always validates the form
// currently shown.
QWidget* PrintSelfServiceQrCodePage::buildBody()
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("selfServiceForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // Printers are keyed by their id in hex; the field's value below uses the same key, so the
    // chosen printer stays selected after a rebuild.
    SpinnerItems printers;
    for (const Printer& p : PrinterDao::all())
        printers.append(SpinnerItem::make(p.id().toHex(), p.name().value_or(QString()), std::nullopt, p));
    auto* printerField = new BaseSpinnerField(
        BaseSpinnerField::Options{.mandatory = true,
                                  .onChanged =
                                      [this](const SpinnerItemPtr& item) {
                                          // A null item, such as a cleared field, leaves m_printer
                                          // as it was.
                                          if (item)
                                              choosePrinter(std::any_cast<Printer>(item->data));
                                      },
                                  .items = printers,
                                  .value = m_printer ? QVariant(m_printer->id().toHex()) : QVariant(),
                                  .label = i18n::tr("printer"),
                                  .defaultDescription = i18n::tr("select_something", {i18n::tr("printer")})});
    printerField->setObjectName(QStringLiteral("printer"));
    column->addWidget(printerField);

    const QString facilityWord = Privates::facilityLabel();
    // Toggling the tile goes through setWithFacility, whose rebuild adds or removes the facility
    // field below.
    auto* check = new CheckTile(
        i18n::tr("with_something", {facilityWord}), [this](bool on) { setWithFacility(on); }, false, m_withFacility,
        false);
    check->setObjectName(QStringLiteral("withFacility"));
    column->addWidget(check);

    // Unchecking hides the facility field but keeps m_facility, so checking again shows the
    // earlier choice.
    if (m_withFacility) {
        SpinnerItems facilities;
        // Facilities are keyed by their id wrapped in a QVariant, matched against m_facility's id
        // the same way for the field's value.
        for (const Facility& f : FacilityDao::all())
            facilities.append(
                SpinnerItem::make(QVariant::fromValue(f.id()), f.name().value_or(QString()), std::nullopt, f));
        auto* facilityField = new BaseSpinnerField(
            BaseSpinnerField::Options{.mandatory = true,
                                      .onChanged =
                                          [this](const SpinnerItemPtr& item) {
                                              if (item)
                                                  chooseFacility(std::any_cast<Facility>(item->data));
                                          },
                                      .items = facilities,
                                      .value = m_facility ? QVariant::fromValue(m_facility->id()) : QVariant(),
                                      .label = facilityWord,
                                      .defaultDescription = i18n::tr("select_something", {facilityWord})});
        facilityField->setObjectName(QStringLiteral("facility"));
        column->addWidget(facilityField);
    }
    column->addStretch(1);
    m_form->setProperty("kit", QStringLiteral("scrollBody"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(m_form);
    return scroll;
}

// Validation comes first, so mandatory fields left empty are marked on the form before anything
// else is checked.
QCoro::Task<bool> PrintSelfServiceQrCodePage::print()
{
    if (!m_form || !m_form->validate())
        co_return false;
    // The stored state is checked too: for example, the facility check on with no facility chosen
    // answers false without printing.
    if (!m_printer || (m_withFacility && !m_facility))
        co_return false;
    // A facility chosen earlier is sent only while the check is on; otherwise the sheet is printed
    // without one.
    const std::optional<Facility> facility = m_withFacility ? m_facility : std::nullopt;
    // The printer is copied before the await, so a choice made while printing does not change the
    // job already started.
    const Printer printer = *m_printer;
    QCoro::Task<void> printing = Printers::printSelfServiceQrCode(facility, printer);
    co_await std::move(printing);
    co_return true;
}
