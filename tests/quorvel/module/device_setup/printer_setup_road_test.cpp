// Setting up printers: adding a network printer with its roles, paper, font and drawer command,
// test-printing it on a fake printer, editing and deleting it, and the refusals and failures a
// cashier must see.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"
#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/fake_printer/fake_printer.h"

#include "platform/devices/printer_discovery.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/module/device_setup/printer_form/printer_form_page.h"
#include "quorvel/module/device_setup/printer_list/printer_list_page.h"
#include "quorvel/module/device_setup/select_cash_drawer_command/select_cash_drawer_command_page.h"
#include "quorvel/module/device_setup/select_printer/select_printer_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "quorvel/app.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/peripheral/order_receipts.h"
#include "quorvel/peripheral/print_dispatch.h"
#include "quorvel/realm/printer_dao.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/live_list_model.h"
#include "base/src/widget/check_tile.h"
#include "base/src/widget/radio_group.h"
#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using testsupport::EscPosDecoder;
using testsupport::FakePrinter;
using testsupport::PrintedElement;

namespace {

// Drives the printer setup screens through real clicks and typing on top of the catalogue fixture,
// then checks what reaches PrinterDao, a FakePrinter listening on a local port, and the widgets
// themselves. visibleInPrinterSetupRoad returns the first child of type T with that object name
// that is visible, or null, so an existing but hidden page or button never counts. Each road test
// opens the app, goes to a route, acts, and then waits for the next page, overlay or signal,
// because navigation, saving and printing finish asynchronously. Pickers get a FakeDiscovery
// through setInstance before the app opens, so they list only what a test reports. One test with
// no fixture checks that the form's drawer command check and the byte conversion used for printing
// agree on every input.
template <class T> T* visibleInPrinterSetupRoad(QWidget* root, const QString& name)
{
    for (T* w : root->findChildren<T*>(name)) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

// Scrolls the form so that the widget is on screen, as a cashier does before tapping it.
void bringIntoViewPrinterSetupRoad(QWidget* w)
{
    // Walks up the parents and stops at the nearest QScrollArea; a widget with no scroll area
    // above it is left where it is.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
            scroll->ensureWidgetVisible(w);
            return;
        }
    }
}

// Each call gets a freshly generated ObjectId, so two stored printers built here never share an
// id. The record is an Ethernet printer in RECEIPT mode; the tests change its interface or flags
// afterwards with setters rather than through these positional values.
Printer storedPrinter(const QString& name, const QString& address)
{
    return Printer(objectdb::ObjectId::generate(), 58, 32, QStringLiteral("FONT_A"), false, 0, 0, true,
                   QStringLiteral("STYLE_1"), false, false, QStringLiteral("EACH_CATEGORY"), QStringLiteral("ALWAYS"),
                   true, 0, 0, 0, 0, 0,
                   Printer::Named{.name = name,
                                  .interface = QStringLiteral("ETHERNET"),
                                  .address = address,
                                  .mode = QStringLiteral("RECEIPT"),
                                  .param1 = 1000,
                                  .param2 = 1000,
                                  .imageMode = QStringLiteral("NONE")});
}

// The discovery as the pickers see it: reports only what a test hands it.
class FakeDiscovery : public devices::PrinterDiscoveryPort {
public:
    // Answers available() for every kind except Usb; tests set it before the picker asks.
    bool bluetooth = true;
    // Answers available() for Usb only; the no-print-system test sets it to false before the app
    // opens.
    bool printSystem = true;
    // Each start() call is appended in order, so a test can check that opening a picker began
    // exactly one search of the right kind.
    QList<Kind> starts;
    // Counts stop() calls, so a test can check the search ended when the picker closed.
    int stops = 0;
    bool available(Kind kind) const override { return kind == Kind::Usb ? printSystem : bluetooth; }
    void start(Kind kind) override { starts << kind; }
    void stop() override { ++stops; }
    // Emits devicesChanged directly, so the pickers receive the list before report returns; any
    // filtering or merging of the list is left to them.
    void report(const QList<devices::DiscoveredPrinter>& list) { emit devicesChanged(list); }
};

// The name fills both the identifier and the name; with "N/A" as the last field, the USB test
// expects a chosen "POS 80" to give the address "POS 80:N/A".
devices::DiscoveredPrinter usbPrinter(const QString& name)
{
    return {devices::DiscoveredPrinter::Kind::Usb, name, name, true, name, QStringLiteral("N/A")};
}
// The address and the shown name are separate, so a test can report the same address twice under
// two names and check that the picker keeps one row per address.
devices::DiscoveredPrinter blePrinter(const QString& address, const QString& name)
{
    return {devices::DiscoveredPrinter::Kind::BluetoothLowEnergy, address, name, false, {}, {}};
}

} // namespace

class PrinterRoad : public CatalogueRoad {
protected:
    // The base setup runs first, then order receipts are installed on top of it.
    void SetUp() override
    {
        CatalogueRoad::SetUp();
        OrderReceipts::install();
    }
    // Resets the print-documents and discovery singletons after the base teardown, so a
    // FakeDiscovery one test set with setInstance does not reach the next test.
    void TearDown() override
    {
        CatalogueRoad::TearDown();
        PrintDocuments::resetInstance();
        devices::PrinterDiscoveryPort::resetInstance();
    }

    // Null while the form is not shown; tests wait on this to know navigation to or from the form
    // has finished.
    PrinterFormPage* form()
    {
        return visibleInPrinterSetupRoad<PrinterFormPage>(app.get(), QStringLiteral("PrinterFormPage"));
    }
    PrinterListPage* list()
    {
        return visibleInPrinterSetupRoad<PrinterListPage>(app.get(), QStringLiteral("PrinterListPage"));
    }
    QAbstractButton* button(const QString& name) { return visibleInPrinterSetupRoad<QAbstractButton>(app.get(), name); }
    // A missing button records a failure and counts as disabled, so an EXPECT_FALSE on a button
    // that is not there does not pass silently.
    bool enabled(const QString& name)
    {
        QAbstractButton* b = button(name);
        if (!b)
            ADD_FAILURE() << "no button " << name.toStdString();
        return b && b->isEnabled();
    }
    void tick(const QString& checkTile)
    {
        auto* tile = visibleInPrinterSetupRoad<CheckTile>(app.get(), checkTile);
        // ASSERT_TRUE in a void helper returns only from this helper; the calling test carries on
        // after the recorded failure.
        ASSERT_TRUE(tile) << checkTile.toStdString();
        bringIntoViewPrinterSetupRoad(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        pause();
    }
    void choose(const QString& radioGroup, int index)
    {
        auto* group = visibleInPrinterSetupRoad<RadioGroup>(app.get(), radioGroup);
        ASSERT_TRUE(group) << radioGroup.toStdString();
        bringIntoViewPrinterSetupRoad(group);
        // Chips are counted from 0, so index 1 is the second choice; an index past the last chip
        // is out of range for at().
        QTest::mouseClick(group->chips().at(index), Qt::LeftButton);
        pause();
    }
    void tapRow(const QString& listName, int row)
    {
        auto* view = visibleInPrinterSetupRoad<BaseListView>(app.get(), listName);
        ASSERT_TRUE(view) << listName.toStdString();
        // Clicks the centre of the row's rectangle on the viewport, as a finger would, so the row
        // must already be laid out in the view.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        pause();
    }
    // Closes the visible overlay of that name and answers its message; none when none is shown.
    std::optional<QString> closeOverlay(const QString& name)
    {
        QWidget* overlay = visibleInPrinterSetupRoad<QWidget>(app.get(), name);
        if (!overlay)
            return std::nullopt;
        QString message;
        // The message stays empty when the overlay has no label named "message"; the close button
        // is clicked only if present.
        if (auto* label = overlay->findChild<QLabel*>(QStringLiteral("message")))
            message = label->text();
        if (auto* close = overlay->findChild<QAbstractButton*>(QStringLiteral("close")))
            QTest::mouseClick(close, Qt::LeftButton);
        pause();
        // Returning an optional lets a waitFor loop retry until the overlay appears and keep its
        // text in the same step.
        return message;
    }
    // A new printer with a name and the address, the rest as the form makes it.
    void startNewPrinter(const QString& address)
    {
        openApp();
        go(routes::device_setup::printers);
        press(QStringLiteral("addPrinter"));
        // The form must be on screen before typing, since type() looks up fields on the visible
        // page.
        ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
        type(QStringLiteral("name"), QStringLiteral("Kasir depan"));
        type(QStringLiteral("address"), address);
    }
};

TEST_F(PrinterRoad, ANewNetworkPrinterIsTestPrintedWithItsSettingsStoredAndListed)
{
    FakePrinter printer;
    openApp();
    go(routes::device_setup::printers);
    ASSERT_TRUE(list());
    // With nothing stored the list shows its empty state.
    EXPECT_TRUE(list()->showsEmptyState());

    press(QStringLiteral("addPrinter"));
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    PrinterFormPage* page = form();
    // A new printer starts as an Ethernet receipt printer.
    EXPECT_EQ(page->printer()->interface(), QStringLiteral("ETHERNET"));
    EXPECT_EQ(page->printer()->mode(), QStringLiteral("RECEIPT"));
    // A printer not yet stored has no delete button.
    EXPECT_FALSE(button(QStringLiteral("deletePrinter")));
    // Without a name and an address neither saving nor test printing is possible, and the label
    // section is off for a receipt printer.
    EXPECT_FALSE(enabled(QStringLiteral("save")));
    EXPECT_FALSE(enabled(QStringLiteral("testPrint")));
    EXPECT_FALSE(enabled(QStringLiteral("section_label")));

    type(QStringLiteral("name"), QStringLiteral("Kasir depan"));
    // A name alone is not enough to save; the address is required too.
    EXPECT_FALSE(enabled(QStringLiteral("save")));
    type(QStringLiteral("address"), printer.address());
    EXPECT_TRUE(enabled(QStringLiteral("save")));

    // Paper 80 mm in font B: 64 characters a line.
    press(QStringLiteral("section_receipt"));
    // The second paper size is 80 mm: with the first font that gives 48 characters a line, and
    // switching to the second font raises it to 64 while the width stays 80.
    choose(QStringLiteral("paper_size"), 1);
    EXPECT_EQ(page->printer()->maxCharactersInOneLine(), 48);
    choose(QStringLiteral("font_type"), 1);
    EXPECT_EQ(page->printer()->paperWidth(), 80);
    EXPECT_EQ(page->printer()->maxCharactersInOneLine(), 64);
    type(QStringLiteral("delay"), QStringLiteral("2.000"));
    // The delay typed as "2.000" is stored in param1 as 2000.
    EXPECT_EQ(page->printer()->param1(), 2000);

    // The drawer command chosen by name in the picker.
    press(QStringLiteral("section_cash_drawer"));
    tick(QStringLiteral("use_cash_drawer"));
    // Ticking the drawer with no command yet makes the form invalid, so save turns off until a
    // command is chosen.
    EXPECT_FALSE(enabled(QStringLiteral("save"))) << "a drawer without a command";
    press(QStringLiteral("searchCommand"));
    ASSERT_TRUE(waitFor([&] {
        return visibleInPrinterSetupRoad<SelectCashDrawerCommandPage>(app.get(),
                                                                      QStringLiteral("SelectCashDrawerCommandPage"));
    }));
    // Taking the first row of the command picker returns to the form with that command filled in
    // and no error under the field.
    tapRow(QStringLiteral("cashDrawerCommandList"), 0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_EQ(form()->printer()->cashDrawerCommand(), QStringLiteral("27;112;0;60;255"));
    EXPECT_EQ(errorOf(QStringLiteral("command")), QString());

    // Roles: receipts in style 2 and the shift report.
    press(QStringLiteral("section_function"));
    // A new printer starts with receipts off, so the tick turns them on; choice 1 is the second
    // receipt style, stored below as STYLE_2.
    tick(QStringLiteral("receiptEnabled"));
    choose(QStringLiteral("receiptStyle"), 1);
    tick(QStringLiteral("cashRecapitulationEnabled"));

    // The spy is created before the press so the end signal cannot be missed.
    QSignalSpy ended(form(), &PrinterFormPage::testPrintEnded);
    press(QStringLiteral("testPrint"));
    // The job must reach the fake printer before the page reports its result.
    ASSERT_TRUE(printer.waitForJobs(1));
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
    // The signal's first argument is true on success, and no error overlay is left on screen.
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_FALSE(visibleInPrinterSetupRoad<QWidget>(app.get(), QStringLiteral("errorOverlay")));
    const QList<PrintedElement> paper = EscPosDecoder::decode(printer.jobs().first());
    bool pulse = false, fontB = false;
    for (const PrintedElement& e : paper) {
        // Every decoded element must be recognised; an unknown one is reported with its bytes in
        // hex.
        EXPECT_NE(e.kind, PrintedElement::Unknown) << e.data.toHex().toStdString();
        // The pulse must carry exactly the chosen command's numbers as bytes: 27, 112, 0, 60 and
        // 255 are 0x1b, 0x70, 0x00, 0x3c and 0xff.
        pulse = pulse || (e.kind == PrintedElement::Pulse && e.data == QByteArray("\x1b\x70\x00\x3c\xff", 5));
        // Text printed with font 1 counts as the font chosen on the form.
        fontB = fontB || (e.kind == PrintedElement::Text && e.font == 1);
    }
    EXPECT_TRUE(pulse) << "the drawer kick of the chosen command ends the test page";
    EXPECT_TRUE(fontB);
    EXPECT_TRUE(EscPosDecoder::readable(printer.jobs().first()).join('\n').contains(QStringLiteral("TRX")));
    // A test print sends a page but writes nothing to the store.
    EXPECT_TRUE(PrinterDao::all().isEmpty()) << "a test print stores nothing";

    // Saving asks for confirmation, then shows a success overlay, then returns to the list.
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeSuccess(); }));
    ASSERT_TRUE(waitFor([&] { return form() == nullptr && list() != nullptr; }));

    const QList<Printer> stored = PrinterDao::all();
    ASSERT_EQ(stored.size(), 1);
    const Printer& p = stored.first();
    EXPECT_EQ(p.name(), QStringLiteral("Kasir depan"));
    EXPECT_EQ(p.address(), printer.address());
    EXPECT_EQ(p.paperWidth(), 80);
    EXPECT_EQ(p.fontType(), QStringLiteral("FONT_B"));
    EXPECT_EQ(p.maxCharactersInOneLine(), 64);
    EXPECT_EQ(p.param1(), 2000);
    EXPECT_TRUE(p.cashDrawerEnabled());
    EXPECT_EQ(p.cashDrawerCommand(), QStringLiteral("27;112;0;60;255"));
    EXPECT_TRUE(p.receiptEnabled());
    EXPECT_EQ(p.receiptStyle(), QStringLiteral("STYLE_2"));
    EXPECT_TRUE(p.cashRecapitulationEnabled());
    // A role not ticked on the form is stored off.
    EXPECT_FALSE(p.checklistPaperEnabled());
    EXPECT_FALSE(list()->showsEmptyState());
    EXPECT_EQ(list()->model()->rowCount(), 1);
}

TEST_F(PrinterRoad, AStoredPrinterIsEditedFromTheListThenDeleted)
{
    // The stored record gives the edit a known starting state: name "Dapur" and receipt mode.
    const Printer original = storedPrinter(QStringLiteral("Dapur"), QStringLiteral("127.0.0.1:9101"));
    PrinterDao::save(original);
    openApp();
    go(routes::device_setup::printers);
    ASSERT_TRUE(list());
    ASSERT_EQ(list()->model()->rowCount(), 1);

    // Back without saving keeps the stored printer as it was.
    tapRow(QStringLiteral("printerList"), 0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    type(QStringLiteral("name"), QStringLiteral("Dibuang"));
    press(QStringLiteral("printerFormBack"));
    ASSERT_TRUE(waitFor([&] { return form() == nullptr; }));
    EXPECT_EQ(PrinterDao::find(original.id()).name(), QStringLiteral("Dapur"));

    tapRow(QStringLiteral("printerList"), 0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    auto* title = visibleInPrinterSetupRoad<QLabel>(app.get(), QStringLiteral("printerFormTitle"));
    ASSERT_TRUE(title);
    // Opening a stored printer shows the edit title instead of the new-printer title.
    EXPECT_EQ(title->text(), i18n::tr("edit_printer"));
    type(QStringLiteral("name"), QStringLiteral("Dapur belakang"));
    // Switching to a label printer: the receipt sections close and the label needs its data.
    choose(QStringLiteral("mode"), 1);
    EXPECT_FALSE(enabled(QStringLiteral("section_receipt")));
    EXPECT_FALSE(enabled(QStringLiteral("save")));
    press(QStringLiteral("section_label"));
    type(QStringLiteral("paper_width"), QStringLiteral("40"));
    type(QStringLiteral("paper_height"), QStringLiteral("30"));
    tick(QStringLiteral("labelColumn_ITEM_NAME"));
    // A label printer needs at least one category as well as its size and columns.
    EXPECT_FALSE(enabled(QStringLiteral("save"))) << "no category yet";
    // select_all ticks the categories, which is what makes the form valid here.
    tick(QStringLiteral("select_all"));
    ASSERT_TRUE(enabled(QStringLiteral("save")));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeSuccess(); }));
    ASSERT_TRUE(waitFor([&] { return form() == nullptr; }));

    Printer edited = PrinterDao::find(original.id());
    EXPECT_EQ(edited.name(), QStringLiteral("Dapur belakang"));
    EXPECT_EQ(edited.mode(), QStringLiteral("LABEL_TSPL"));
    EXPECT_EQ(edited.labelWidth(), 40);
    EXPECT_EQ(edited.labelHeight(), 30);
    EXPECT_EQ(edited.labelColumns(), QStringList{QStringLiteral("ITEM_NAME")});
    EXPECT_FALSE(edited.categories().isEmpty());
    // Switching mode does not clear the receipt settings already on the record.
    EXPECT_TRUE(edited.receiptEnabled()) << "receipt settings stay with the record";
    // Editing updates the same record instead of adding a second one.
    EXPECT_EQ(PrinterDao::all().size(), 1);

    tapRow(QStringLiteral("printerList"), 0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    press(QStringLiteral("deletePrinter"));
    // Refusing the deletion prompt keeps the printer.
    ASSERT_TRUE(answerConfirmation(false));
    EXPECT_EQ(PrinterDao::all().size(), 1);
    press(QStringLiteral("deletePrinter"));
    ASSERT_TRUE(answerConfirmation(true));
    // After a confirmed deletion the form closes, the store is empty and the list shows its empty
    // state again.
    ASSERT_TRUE(waitFor([&] { return form() == nullptr && list() != nullptr; }));
    EXPECT_TRUE(PrinterDao::all().isEmpty());
    EXPECT_TRUE(list()->showsEmptyState());
}

// What the form accepts is exactly what the printing can send: the bytes of an accepted command,
// the entry that cannot be sent named in the form's message.
TEST(CashDrawerCommand, ByteValuesPassEmptyEntriesAreSkippedAndABadEntryIsNamed)
{
    // bytes is empty exactly in the refused cases; badEntry is null for accepted cases and "" when
    // the refusal names no entry.
    const struct {
        const char* command;
        QList<int> bytes; // sent when accepted
        const char* badEntry;
    } cases[] = {
        {"27;112;0;60;255", {27, 112, 0, 60, 255}, nullptr},
        {"27;112;0;60;255;", {27, 112, 0, 60, 255}, nullptr},
        {";27;;112; ;0;", {27, 112, 0}, nullptr},
        {"16;20;0;0;0", {16, 20, 0, 0, 0}, nullptr},
        {" 27 ; 112;0 ;60; 255 ", {27, 112, 0, 60, 255}, nullptr},
        {"7", {7}, nullptr},
        {"007;255", {7, 255}, nullptr},
        {"27,112,0,60,255", {}, "27,112,0,60,255"},
        {"27;256;0", {}, "256"},
        {"27;-1;0", {}, "-1"},
        {"27;+5", {}, "+5"},
        {"0x1b;112", {}, "0x1b"},
        {"abc", {}, "abc"},
        {"27;1000;0", {}, "1000"},
        {"27 112 0", {}, "27 112 0"},
        {"27;1e2", {}, "1e2"},
        {"27;99999999999", {}, "99999999999"},
        {"", {}, ""},
        {" ; ;", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const QString command = QString::fromLatin1(c.command);
        const std::optional<QString> problem = PrinterFormPage::commandProblem(command);
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(problem, std::nullopt);
            // Accepted commands must convert to the same bytes the table lists, so the form never
            // accepts what printing could not send.
            EXPECT_EQ(StringExtension::decimalToBytes(command), c.bytes);
            continue;
        }
        // Every refused command must also make the conversion throw, so printing fails on the same
        // inputs the form refuses.
        EXPECT_THROW(StringExtension::decimalToBytes(command), FormatException)
            << "the print fails as the form refuses";
        ASSERT_TRUE(problem.has_value());
        // QByteArrayView of "" is empty, which selects the general message; otherwise the message
        // carries the bad entry as its argument.
        if (QByteArrayView(c.badEntry).isEmpty())
            EXPECT_EQ(*problem, i18n::tr(QStringLiteral("invalid_cash_drawer_command")));
        else
            EXPECT_EQ(*problem,
                      i18n::tr(QStringLiteral("invalid_cash_drawer_command_entry"), {QString::fromLatin1(c.badEntry)}));
    }
}

TEST_F(PrinterRoad, AMalformedDrawerCommandIsRefusedWithItsMessageAndNothingIsStoredOrPrinted)
{
    FakePrinter printer;
    startNewPrinter(printer.address());
    press(QStringLiteral("section_cash_drawer"));
    tick(QStringLiteral("use_cash_drawer"));
    // Commas are not separators, so the whole text counts as one bad entry.
    type(QStringLiteral("command"), QStringLiteral("27,112,0,60,255"));
    // From another section SAVE brings the drawer section back with the message.
    press(QStringLiteral("section_general"));
    // Saving from another section jumps back to the drawer section, where the message is shown.
    press(QStringLiteral("save"));
    // A malformed command stops the save before any confirmation is shown.
    EXPECT_FALSE(answerConfirmation(true)) << "no confirmation for a malformed command";
    EXPECT_EQ(form()->section(), PrinterFormPage::CashDrawer);
    EXPECT_EQ(errorOf(QStringLiteral("command")),
              i18n::tr(QStringLiteral("invalid_cash_drawer_command_entry"), {QStringLiteral("27,112,0,60,255")}));
    // The test print is refused too: after 300 ms the fake printer still has no connection.
    press(QStringLiteral("testPrint"));
    pause(300);
    EXPECT_EQ(printer.connections(), 0);
    EXPECT_TRUE(PrinterDao::all().isEmpty());

    // A trailing ";" as printer manuals often write it is no fault.
    type(QStringLiteral("command"), QStringLiteral("27;112;0;60;255;"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return closeSuccess(); }));
    ASSERT_EQ(PrinterDao::all().size(), 1);
    EXPECT_EQ(PrinterDao::all().first().cashDrawerCommand(), QStringLiteral("27;112;0;60;255;"));
}

// A section the printer's mode does not use is drawn fainter than one that can be chosen, in
// both themes: measured as how far the button's pixels stand from the page behind the menu.
TEST_F(PrinterRoad, ASectionThatCannotBeChosenIsDrawnFainterThanOneThatCan)
{
    startNewPrinter(QStringLiteral("127.0.0.1:9100"));
    // Screenshots are written only when this directory is set; the measurement runs either way.
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    // Theme mode 1 is traced as light and 2 as dark.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "dark" : "light");
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        pause(300);
        // The form is looked up again after each theme change before its buttons are measured.
        ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
        QAbstractButton* usable = button(QStringLiteral("section_receipt"));
        QAbstractButton* unused = button(QStringLiteral("section_label"));
        ASSERT_TRUE(usable && unused);
        ASSERT_TRUE(usable->isEnabled());
        ASSERT_FALSE(unused->isEnabled());
        const QImage window = app->grab().toImage();
        if (!dir.isEmpty())
            window.save(dir + QStringLiteral("/printer_form_sections_%1.png").arg(mode == 2 ? "dark" : "light"));
        // Widget coordinates are multiplied by the device pixel ratio to address pixels in the
        // grabbed image.
        const qreal ratio = window.devicePixelRatio();
        const auto standOut = [&](QAbstractButton* b) {
            const QRect r(b->mapTo(app.get(), QPoint(0, 0)) * ratio, b->size() * ratio);
            // The background is sampled 4 logical pixels left of the button at its vertical
            // centre, which is taken as the page behind the menu.
            const QColor behind = window.pixelColor(QPoint(r.left() - int(4 * ratio), r.center().y()));
            // Sums the absolute red, green and blue differences per pixel, from 0 to 765: a pixel
            // of (200,200,200) on a (255,255,255) background adds 165; the mean over the button is
            // returned.
            double sum = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = window.pixelColor(x, y);
                    sum += std::abs(c.red() - behind.red()) + std::abs(c.green() - behind.green())
                        + std::abs(c.blue() - behind.blue());
                }
            return sum / (r.width() * r.height());
        };
        // The disabled button must stand out less than 60% as much as the enabled one.
        EXPECT_LT(standOut(unused), standOut(usable) * 0.6);
    }
}

TEST_F(PrinterRoad, ATestPrintThePrinterDoesNotTakeIsShownAsAFailure)
{
    // A port nobody listens on: the connection is refused.
    QTcpServer closed;
    // Listening and then closing yields a local port with no listener, so connecting there is
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 refusedPort = closed.serverPort();
    closed.close();
    FakePrinter hangsUp;
    // This printer accepts the connection and then ends it; the case expects test_print_failed.
    hangsUp.hangUpAfter(0, true);
    FakePrinter stalls;
    // This printer stops taking data; its case also expects test_print_failed.
    stalls.stallAfter(8);

    const struct {
        const char* name;
        QString address;
        const char* message;
    } cases[] = {
        {"refused", QStringLiteral("127.0.0.1:%1").arg(refusedPort), "unable_to_connect"},
        {"closed", hangsUp.address(), "test_print_failed"},
        {"stalled", stalls.address(), "test_print_failed"},
    };
    // The app opens once; each case starts again from the printer list with a new form.
    openApp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        go(routes::device_setup::printers);
        press(QStringLiteral("addPrinter"));
        ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
        type(QStringLiteral("name"), QStringLiteral("Kasir"));
        type(QStringLiteral("address"), c.address);
        // The spy is bound to this case's form, so each case counts its own end signal.
        QSignalSpy ended(form(), &PrinterFormPage::testPrintEnded);
        press(QStringLiteral("testPrint"));
        // While a test print runs its button stays off, so a second press cannot start another.
        EXPECT_FALSE(enabled(QStringLiteral("testPrint"))) << "one test print at a time";
        std::optional<QString> shown;
        // Assigning inside the condition keeps the overlay's message once it appears; closing it
        // in the same step clears the way for the next case.
        ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay(QStringLiteral("errorOverlay"))).has_value(); }));
        EXPECT_EQ(*shown, i18n::tr(c.message));
        ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
        EXPECT_FALSE(ended.first().first().toBool());
        // After a failure the button turns back on, so the cashier can try again.
        EXPECT_TRUE(enabled(QStringLiteral("testPrint")));
        press(QStringLiteral("printerFormBack"));
        ASSERT_TRUE(waitFor([&] { return form() == nullptr; }));
    }
    // No case saved, so nothing is stored.
    EXPECT_TRUE(PrinterDao::all().isEmpty());
}

TEST_F(PrinterRoad, CheckConnectsToTheTypedAddressAndReportsWhatHappened)
{
    FakePrinter printer;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 refusedPort = closed.serverPort();
    closed.close();

    startNewPrinter(printer.address());
    // A valid address with a numeric port makes the check available.
    ASSERT_TRUE(enabled(QStringLiteral("checkConnection")));
    press(QStringLiteral("checkConnection"));
    std::optional<QString> shown;
    ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay(QStringLiteral("successOverlay"))).has_value(); }));
    // The success message is the fixed text "Connected".
    EXPECT_EQ(*shown, QStringLiteral("Connected"));
    EXPECT_TRUE(printer.waitForConnections(1));
    // A check opens a connection but sends no bytes: either no job at all or an empty one.
    EXPECT_TRUE(printer.jobs().isEmpty() || printer.jobs().first().isEmpty()) << "a check sends nothing";

    type(QStringLiteral("address"), QStringLiteral("127.0.0.1:%1").arg(refusedPort));
    press(QStringLiteral("checkConnection"));
    ASSERT_TRUE(waitFor([&] { return (shown = closeOverlay(QStringLiteral("errorOverlay"))).has_value(); }));
    // A refused connection shows an error text starting with "Error: ".
    EXPECT_TRUE(shown->startsWith(QStringLiteral("Error: "))) << shown->toStdString();

    // A port that is not a number cannot be checked.
    type(QStringLiteral("address"), QStringLiteral("127.0.0.1:abc"));
    // A non-numeric port makes the check unavailable before any connection is tried.
    EXPECT_FALSE(enabled(QStringLiteral("checkConnection")));
    EXPECT_TRUE(PrinterDao::all().isEmpty());
}

TEST_F(PrinterRoad, AUsbPrinterIsChosenFromThePrintSystemsList)
{
    auto owned = std::make_unique<FakeDiscovery>();
    FakeDiscovery* discovery = owned.get();
    // The fake must be set before the app opens, so the pickers get it and the test keeps a raw
    // pointer to drive it.
    devices::PrinterDiscoveryPort::setInstance(std::move(owned));
    startNewPrinter(QStringLiteral("127.0.0.9"));
    // Interface choice 1 is USB, as the assertions below show, so chooseDevice opens the USB
    // picker.
    choose(QStringLiteral("interface"), 1);
    press(QStringLiteral("chooseDevice"));
    SelectUsbPrinterPage* picker = nullptr;
    ASSERT_TRUE(waitFor(
        [&] { return (picker = visibleInPrinterSetupRoad<SelectUsbPrinterPage>(app.get(), "SelectUsbPrinterPage")); }));
    // Opening the USB picker starts exactly one search, for USB.
    EXPECT_EQ(discovery->starts, QList{devices::DiscoveredPrinter::Kind::Usb});
    discovery->report({blePrinter(QStringLiteral("AA"), QStringLiteral("Ble")), usbPrinter(QStringLiteral("POS 80"))});
    pause();
    // Only the USB entry is listed; the Bluetooth one in the same report is left out.
    ASSERT_EQ(picker->devices().size(), 1);
    tapRow(QStringLiteral("printerDeviceList"), 0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_EQ(form()->printer()->interface(), QStringLiteral("USB"));
    EXPECT_EQ(form()->printer()->name(), QStringLiteral("POS 80"));
    // The address is formed from the device name and its last field: "POS 80" and "N/A" give "POS
    // 80:N/A".
    EXPECT_EQ(form()->printer()->address(), QStringLiteral("POS 80:N/A"));
    // Closing the picker by choosing a row stops the search at least once.
    EXPECT_GE(discovery->stops, 1) << "the search ends with the picker";
}

TEST_F(PrinterRoad, TheBluetoothPickerMarksThePrinterBeingEditedAndBackChangesNothing)
{
    auto owned = std::make_unique<FakeDiscovery>();
    FakeDiscovery* discovery = owned.get();
    devices::PrinterDiscoveryPort::setInstance(std::move(owned));
    Printer stored = storedPrinter(QStringLiteral("Bar"), QStringLiteral("BB"));
    // A Bluetooth interface on the stored record makes chooseDevice open the Bluetooth picker.
    stored.setInterface(QStringLiteral("BLUETOOTH"));
    PrinterDao::save(stored);
    openApp();
    go(routes::device_setup::printers);
    tapRow(QStringLiteral("printerList"), 0);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    press(QStringLiteral("chooseDevice"));
    SelectBluetoothPrinterPage* picker = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (picker
                = visibleInPrinterSetupRoad<SelectBluetoothPrinterPage>(app.get(), "SelectBluetoothPrinterPage"));
    }));
    discovery->report({blePrinter(QStringLiteral("AA"), QStringLiteral("Alpha")),
                       blePrinter(QStringLiteral("BB"), QStringLiteral("Bar printer")),
                       blePrinter(QStringLiteral("AA"), QStringLiteral("Alpha again")), usbPrinter("POS")});
    pause();
    // Two reports for AA collapse into one row and the USB entry is dropped, leaving AA and BB.
    ASSERT_EQ(picker->devices().size(), 2) << "one row per address, Bluetooth only";
    auto* view = visibleInPrinterSetupRoad<BaseListView>(app.get(), QStringLiteral("printerDeviceList"));
    ASSERT_TRUE(view);
    // The role at ColumnColors + 21 is true only on the row whose address matches the edited
    // printer's BB.
    EXPECT_FALSE(view->model()->index(0, 0).data(ListRole::ColumnColors + 21).toBool());
    EXPECT_TRUE(view->model()->index(1, 0).data(ListRole::ColumnColors + 21).toBool());
    // "Alpha" was switched off: the next report leaves it out, and so does the list.
    discovery->report({blePrinter(QStringLiteral("BB"), QStringLiteral("Bar printer"))});
    pause();
    ASSERT_EQ(picker->devices().size(), 1);
    EXPECT_EQ(picker->devices().first().address, QStringLiteral("BB"));
    EXPECT_EQ(view->model()->rowCount(), 1);
    // Going back without choosing keeps the form's name and address as they were.
    router().pop();
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    EXPECT_EQ(form()->printer()->name(), QStringLiteral("Bar"));
    EXPECT_EQ(form()->printer()->address(), QStringLiteral("BB"));
}

TEST_F(PrinterRoad, WithoutAPrintSystemThePickerSaysSo)
{
    auto owned = std::make_unique<FakeDiscovery>();
    // With no print system, the USB picker must say so instead of searching.
    owned->printSystem = false;
    devices::PrinterDiscoveryPort::setInstance(std::move(owned));
    openApp();
    // The picker is opened directly by route, without going through a form.
    go(routes::device_setup::selectUsbPrinter);
    auto* view = visibleInPrinterSetupRoad<BaseListView>(app.get(), QStringLiteral("printerDeviceList"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->emptyText(), i18n::tr("printer_system_unavailable"));
    EXPECT_TRUE(view->emptyLabel()->isVisible());
}

// With QUORVEL_PICTURES_DIR set: the printer list, every section of the form and the drawer
// command picker in both themes and both layouts.
TEST_F(PrinterRoad, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    // Without the directory the test is skipped instead of writing screenshots nowhere.
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    Printer stored = storedPrinter(QStringLiteral("Kasir depan"), QStringLiteral("127.0.0.1:9100"));
    // The checklist role is ticked so the function section shows a role turned on.
    stored.setChecklistPaperEnabled(true);
    PrinterDao::save(stored);
    // Three stored printers, one per interface, so the list shows each kind.
    Printer usb = storedPrinter(QStringLiteral("Dapur"), QStringLiteral("POS-80:N/A"));
    usb.setInterface(QStringLiteral("USB"));
    PrinterDao::save(usb);
    Printer bluetooth = storedPrinter(QStringLiteral("Bar"), QStringLiteral("66:12:AB:CD:EF:01"));
    bluetooth.setInterface(QStringLiteral("BLUETOOTH"));
    PrinterDao::save(bluetooth);
    auto owned = std::make_unique<FakeDiscovery>();
    FakeDiscovery* discovery = owned.get();
    devices::PrinterDiscoveryPort::setInstance(std::move(owned));
    // The first-use tour was taken already.
    QStringList shown;
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    Preferences::setStrings(shown);
    openApp();
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        // Both a wide and a narrow window size, for each theme.
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            app->resize(size);
            pause(200);
            // For example 1280 by 720 in mode 1 gives the suffix "1280x720_light.png".
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            // Waits 400 ms so the page settles, then saves, e.g. "printer_list_1280x720_light.png"
            // in the directory.
            const auto shoot = [&](const QString& name) {
                pause(400);
                app->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('_') + suffix);
            };
            go(routes::device_setup::printers);
            shoot(QStringLiteral("printer_list"));
            // The form of a stored printer is reached by the route with its id in hex.
            go(QStringLiteral("/printers/") + stored.id().toHex());
            shoot(QStringLiteral("printer_form_general"));
            for (const char* section : {"receipt", "cash_drawer", "function"}) {
                press(QStringLiteral("section_") + QString::fromLatin1(section));
                shoot(QStringLiteral("printer_form_") + QString::fromLatin1(section));
            }
            press(QStringLiteral("section_general"));
            // Mode 2 is chosen before pressing the label section so that it can be shown.
            choose(QStringLiteral("mode"), 2);
            press(QStringLiteral("section_label"));
            shoot(QStringLiteral("printer_form_label"));
            go(routes::device_setup::selectCashDrawerCommand);
            shoot(QStringLiteral("select_cash_drawer_command"));
            // selectedAddress names the stored Bluetooth printer, so its row in the picker is the
            // marked one.
            router().go(routes::device_setup::selectBluetoothPrinter,
                        router::Extra{{QStringLiteral("selectedAddress"), QStringLiteral("66:12:AB:CD:EF:01")}});
            pause();
            discovery->report({blePrinter(QStringLiteral("66:12:AB:CD:EF:01"), QStringLiteral("Bar printer")),
                               blePrinter(QStringLiteral("12:34:56:78:9A:BC"), QStringLiteral("Mini thermal 58"))});
            shoot(QStringLiteral("select_bluetooth_printer"));
            // Turned off only for the unavailable-picker shot and turned back on, so the next size
            // and theme start with it available.
            discovery->printSystem = false;
            go(routes::device_setup::selectUsbPrinter);
            shoot(QStringLiteral("select_usb_printer_unavailable"));
            discovery->printSystem = true;
        }
    }
}
