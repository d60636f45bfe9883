// A shift closed as a cashier closes it: cash in and out recorded on the cash in/out screens,
// "recap_now" on the closed-shift list, the preview, "save"; the server records one closing
// with every stored entry, even when "save" is pressed twice or the answer is lost and the
// cashier tries again; a retry sends what the preview shows: the stored entries anew when the
// earlier attempt cannot be on the server, else that attempt, looked for in the server's list
// first and sent exactly as it was only when the server does not hold it, also after a restart; the closed shift comes
// back through the download and its report prints on the shift-report printer, and a printer that does not print is
// named.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"
#include "tests/support/fake_printer/escpos_decoder.h"
#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/order_lines.h"

#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_page.h"
#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_page.h"
#include "quorvel/module/cash/cash_recapitulation_detail/cash_recapitulation_detail_page.h"
#include "quorvel/module/cash/cash_recapitulation_list/cash_recapitulation_list_page.h"

#include "quorvel/constant/preference_key.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/orders.h"
#include "quorvel/peripheral/order_receipts.h"
#include "quorvel/realm/cash_in_out_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/printer_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_bloc.h"

#include "base/src/list/list_roles.h"
#include "base/src/list/live_list_model.h"
#include "base/src/util/jiffy.h"
#include "base/src/widget/pull_to_refresh.h"
#include "base/src/widget/radio_group.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <ctime>

using testsupport::FakePrinter;
using D = Decimal128Extension;

namespace {

const QString kClosings = QStringLiteral("/apis/v1/cash-recapitulations");

// The machine's zone for as long as it lives; the earlier one afterwards.
class MachineZone {
public:
    explicit MachineZone(const char* zone) : m_earlier(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_earlier.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_earlier);
        tzset();
    }
    MachineZone(const MachineZone&) = delete;
    MachineZone& operator=(const MachineZone&) = delete;

private:
    QByteArray m_earlier;
};

std::vector<CashInOut> entriesShiftClosingRoad()
{
    return Realms::get().list<CashInOut>(QStringLiteral("TRUEPREDICATE"));
}

Printer shiftReportPrinter(const QString& address)
{
    return Printer(
        objectdb::ObjectId::generate(), 58, 32, QStringLiteral("FONT_A"), false, 0, 0, false, QStringLiteral("STYLE_1"),
        true, false, QStringLiteral("EACH_CATEGORY"), QStringLiteral("ALWAYS"), false, 40, 30, 10, 20, 12,
        {.name = QStringLiteral("Kasir"), .interface = QStringLiteral("ETHERNET"), .address = address, .param1 = 2000});
}

class ShiftClosingRoad : public CatalogueRoad {
protected:
    void SetUp() override
    {
        CatalogueRoad::SetUp();
        // As the program's start-up does: the documents the printing builds.
        OrderReceipts::install();
    }
    template <class T> T* shown(const QString& name = {})
    {
        for (auto* w : app->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    std::optional<QString> overlayMessage(const QString& kind)
    {
        auto* overlay = shown<QWidget>(kind);
        if (!overlay)
            return std::nullopt;
        auto* message = overlay->findChild<QLabel*>(QStringLiteral("message"));
        return message ? std::optional<QString>(message->text()) : std::optional<QString>(QString());
    }
    void closeOverlay(const QString& kind)
    {
        auto* overlay = shown<QWidget>(kind);
        ASSERT_TRUE(overlay);
        QTest::mouseClick(overlay->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
        pause();
    }
    // Records one entry through "add" of the cash in/out list on screen.
    void record(int typeIndex, const QString& amount, const QString& note)
    {
        press(QStringLiteral("add"));
        ASSERT_TRUE(waitFor([&] { return shown<CashInOutFormPage>() != nullptr; }));
        auto* group = shown<CashInOutFormPage>()->findChild<RadioGroup*>(QStringLiteral("type"));
        ASSERT_TRUE(group);
        QWidget* radio = group->radios().at(typeIndex);
        QTest::mouseClick(radio, Qt::LeftButton, Qt::KeyboardModifiers(), QPoint(8, radio->height() / 2));
        pause();
        type(QStringLiteral("amount"), amount);
        type(QStringLiteral("note"), note);
        press(QStringLiteral("save"));
        ASSERT_TRUE(answerConfirmation(true));
        ASSERT_TRUE(closeSuccess());
        ASSERT_TRUE(waitFor([&] { return location() == routes::cash::cashInOuts; }));
    }
    // From the closed-shift list: the cash in/out screens, two entries, and back.
    void recordShift()
    {
        go(routes::cash::cashRecapitulations);
        press(QStringLiteral("cashInOut"));
        ASSERT_EQ(location(), routes::cash::cashInOuts);
        record(0, QStringLiteral("100000"), QStringLiteral("modal awal"));
        record(1, QStringLiteral("25000"), QStringLiteral("beli es"));
        router().pop();
        ASSERT_TRUE(waitFor([&] { return location() == routes::cash::cashRecapitulations; }));
    }
    // "recap_now", then the closing screen with the server's open-shift figures.
    CashRecapitulationAddPage* openClosing()
    {
        press(QStringLiteral("recapNow"));
        if (!waitFor([&] { return shown<CashRecapitulationAddPage>() != nullptr; }))
            return nullptr;
        return shown<CashRecapitulationAddPage>();
    }
    QPushButton* saveButton()
    {
        auto* page = shown<CashRecapitulationAddPage>();
        return page ? page->findChild<QPushButton*>(QStringLiteral("save")) : nullptr;
    }
    // The lines of the closing's preview, top to bottom.
    QStringList previewTexts()
    {
        QStringList texts;
        if (auto* preview = shown<QWidget>(QStringLiteral("cashRecapitulationPreview")))
            for (auto* label : preview->findChildren<QLabel*>())
                texts << label->text();
        return texts;
    }
    // A sale through the order engine: `quantity` of the first item, paid with the payment type
    // so named with `change` over the total tendered, or with no type a bill saved open; stored
    // and queued for upload as the payment screens leave it.
    Order sell(const std::optional<QString>& paymentType, int quantity, double change = 0)
    {
        Orders& orders = Orders::getInstance();
        orders.setCurrentOrder(orders.create());
        const Item item = Realms::get().list<Item>(QStringLiteral("TRUEPREDICATE SORT(id ASC)")).front();
        orders.currentOrder()->details().append(testsupport::plainLine(item, quantity));
        OrderExtension::calculate(*orders.currentOrder());
        Order order = OrderDao::unmanaged(*orders.currentOrder());
        if (!paymentType) {
            EXPECT_TRUE(QCoro::waitFor(orders.save(order)).stored());
            return order;
        }
        OrderExtension::PricingInputs in;
        for (const PaymentType& type : Realms::get().list<PaymentType>(QStringLiteral("name == $0"), {*paymentType}))
            in.paymentTypes.append(type);
        EXPECT_EQ(in.paymentTypes.size(), 1) << paymentType->toStdString();
        OrderExtension::calculate(order, in);
        EXPECT_TRUE(
            QCoro::waitFor(orders.singlePay(order, D::numValue(order.total()) + change, QStringLiteral("REF-1")))
                .stored());
        return order;
    }
};

} // namespace

TEST_F(ShiftClosingRoad, ADoublePressedClosingSendsThisShiftsEntriesOnceAndItsReportPrints)
{
    // A till seven hours east of UTC, so that a date sent in UTC cannot pass for local text.
    const MachineZone jakarta("Asia/Jakarta");
    ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 7 * 3600);
    const qint64 began = QDateTime::currentMSecsSinceEpoch();
    // An entry recorded before this shift began (the entries outlive a new sign-in, which moves
    // the start) goes with this closing too.
    const qint64 shiftStart = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, shiftStart);
    const CashInOut earlier(objectdb::ObjectId::generate(), QStringLiteral("MASUK"), objectdb::Decimal128(999),
                            objectdb::Timestamp::fromMillis(shiftStart - 60000), {.note = QStringLiteral("lama")});
    CashInOutDao::insertOrUpdate(earlier);
    server.dataset().openShift["payments"]
        = fakeserver::Json::array({{{"name", "Tunai"}, {"received", 80000}, {"returned", 5000}}});

    openApp();
    recordShift();
    CashRecapitulationAddPage* closing = openClosing();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->closingDetails().size(), 3u);
    ASSERT_TRUE(saveButton() && saveButton()->isEnabled());
    // The preview's grand total: cash in minus cash out.
    bool grandTotalShown = false;
    for (auto* label : closing->findChildren<QLabel*>())
        grandTotalShown |= label->text() == QStringLiteral("75.999");
    EXPECT_TRUE(grandTotalShown);

    // Two presses before the dialog is answered: one dialog, one closing.
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    pause();
    ASSERT_TRUE(answerConfirmation(true));
    EXPECT_FALSE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("successOverlay")).has_value(); }));
    ASSERT_TRUE(closeSuccess());

    const auto& received = server.dataset().receivedRecapitulations;
    ASSERT_EQ(received.size(), 1u);
    const auto& details = received.front()["details"];
    ASSERT_EQ(details.size(), 3u);
    EXPECT_EQ(details[0].value("note", std::string()), "lama");
    EXPECT_EQ(details[1].value("type", std::string()), "MASUK");
    EXPECT_EQ(details[1].value("amount", 0.0), 100000.0);
    EXPECT_EQ(details[1].value("note", std::string()), "modal awal");
    EXPECT_EQ(details[2].value("type", std::string()), "KELUAR");
    EXPECT_EQ(details[2].value("amount", 0.0), 25000.0);
    // Every date as local text without zone, to the millisecond.
    const QString localPattern = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    EXPECT_EQ(QString::fromStdString(details[0].value("date", std::string())),
              QDateTime::fromMSecsSinceEpoch(shiftStart - 60000).toString(localPattern));
    EXPECT_EQ(QString::fromStdString(received.front().value("start", std::string())),
              QDateTime::fromMSecsSinceEpoch(shiftStart).toString(localPattern));
    const qint64 saved = QDateTime::currentMSecsSinceEpoch();
    for (const auto& date : {details[1]["date"], details[2]["date"], received.front()["end"]}) {
        const QString text = QString::fromStdString(date.get<std::string>());
        const QDateTime read = QDateTime::fromString(text, Qt::ISODateWithMs);
        EXPECT_EQ(read.toString(localPattern), text);
        // Read as the machine's own time, it is the moment the entry was recorded or saved.
        EXPECT_GE(read.toMSecsSinceEpoch(), began) << text.toStdString();
        EXPECT_LE(read.toMSecsSinceEpoch(), saved) << text.toStdString();
    }

    // Every sent entry is gone, and the next shift began at the end.
    EXPECT_TRUE(entriesShiftClosingRoad().empty());
    EXPECT_GT(*Preferences::getInt(PreferenceKey::CASH_RECAPITULATION_START), shiftStart);
    EXPECT_EQ(location(), routes::cash::cashRecapitulations);

    // The closed shift arrives with the download; its report prints on the shift-report printer.
    FakePrinter printer;
    PrinterDao::save(shiftReportPrinter(printer.address()));
    checkVersion();
    const auto closings = Realms::get().list<CashRecapitulation>(QStringLiteral("TRUEPREDICATE"));
    ASSERT_EQ(closings.size(), 1u);
    go(routes::cash::cashRecapitulations + QLatin1Char('/') + QString::number(closings.front().id()));
    ASSERT_TRUE(waitFor([&] { return shown<CashRecapitulationDetailPage>() != nullptr; }));
    press(QStringLiteral("print"));
    const bool printed = printer.waitForJobs(1, 10000);
    ASSERT_TRUE(printed) << overlayMessage(QStringLiteral("errorOverlay")).value_or(QStringLiteral("-")).toStdString();
    const QString report = testsupport::EscPosDecoder::lines(printer.jobs().first()).join(QLatin1Char('\n'));
    EXPECT_TRUE(report.contains(QStringLiteral("modal awal"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Kasir Demo"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("75.999"))) << report.toStdString();
    for (const Printer& p : PrinterDao::all())
        PrinterDao::remove(p);
}

TEST_F(ShiftClosingRoad, ALostAnswerThenTryingAgainRecordsOneClosing)
{
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, QDateTime::currentMSecsSinceEpoch() - 60000);
    openApp();
    recordShift();
    ASSERT_TRUE(openClosing());

    // The server records the closing, then the connection drops before its answer.
    server.setBehavior("POST", kClosings, fakeserver::FakeServer::Behavior::dropAnswer(), 1);
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("errorOverlay")).has_value(); }));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(server.dataset().receivedRecapitulations.size(), 1u);
    // Nothing changed on the device: the screen stays with its entries.
    EXPECT_EQ(entriesShiftClosingRoad().size(), 2u);
    ASSERT_TRUE(saveButton() && saveButton()->isEnabled());

    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("successOverlay")).has_value(); }));
    ASSERT_TRUE(closeSuccess());
    // Found in the server's list: not sent again.
    EXPECT_EQ(server.requests("POST", kClosings).size(), 1);
    EXPECT_EQ(server.dataset().receivedRecapitulations.size(), 1u);
    EXPECT_TRUE(entriesShiftClosingRoad().empty());
}

TEST_F(ShiftClosingRoad, ARefusedClosingChangesNothingAndEmptyShiftCannotBeSaved)
{
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, QDateTime::currentMSecsSinceEpoch() - 60000);
    openApp();
    go(routes::cash::cashRecapitulations);
    ASSERT_TRUE(openClosing());
    ASSERT_TRUE(saveButton());
    EXPECT_FALSE(saveButton()->isEnabled());

    recordShift();
    ASSERT_TRUE(openClosing());
    ASSERT_TRUE(saveButton()->isEnabled());
    const qint64 start = *Preferences::getInt(PreferenceKey::CASH_RECAPITULATION_START);
    server.setBehavior("POST", kClosings,
                       fakeserver::FakeServer::Behavior::status(422, R"({"error":"shift sudah ditutup"})"), 1);
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return server.requests("POST", kClosings).size() == 1; }));
    pause(300);
    EXPECT_FALSE(overlayMessage(QStringLiteral("successOverlay")).has_value());
    EXPECT_TRUE(server.dataset().receivedRecapitulations.empty());
    EXPECT_EQ(entriesShiftClosingRoad().size(), 2u);
    EXPECT_EQ(*Preferences::getInt(PreferenceKey::CASH_RECAPITULATION_START), start);
}

// An attempt that cannot be on the server (no listener took the connection, or the server refused
// the closing) settles nothing: the next "save" sends what is stored then, under a new key.
TEST_F(ShiftClosingRoad, ARetryAfterAnAttemptThatIsNotOnTheServerSendsTheStoredEntries)
{
    using fakeserver::FakeServer;
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, QDateTime::currentMSecsSinceEpoch() - 60000);
    openApp();
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::function<void()> heal;
    };
    const auto listeners = [this](bool down) {
        server.setDown(FakeServer::Role::Primary, down);
        server.setDown(FakeServer::Role::Backup, down);
    };
    const Case cases[] = {
        {"no listener", [&] { listeners(true); }, [&] { listeners(false); }},
        {"refused",
         [&] { server.setBehavior("POST", kClosings, FakeServer::Behavior::status(422, R"({"error":"x"})"), 1); },
         [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recordShift();
        ASSERT_TRUE(openClosing());
        const int posts = server.requests("POST", kClosings).size();
        c.fail();
        press(QStringLiteral("save"));
        ASSERT_TRUE(answerConfirmation(true));
        ASSERT_TRUE(waitFor([&] { return !bloc::controller<CashRecapitulationAddBloc>().isSending(); }));
        pause(200);
        if (overlayMessage(QStringLiteral("errorOverlay")))
            closeOverlay(QStringLiteral("errorOverlay"));
        c.heal();
        EXPECT_FALSE(CashRecapitulationAddBloc::inDoubt());

        // A cash out recorded after the failed attempt shows in the preview and goes with the retry.
        CashInOutDao::insertOrUpdate(CashInOut(objectdb::ObjectId::generate(), QStringLiteral("KELUAR"),
                                               objectdb::Decimal128(5000), objectdb::Timestamp::now(),
                                               {.note = QStringLiteral("parkir")}));
        auto* closing = shown<CashRecapitulationAddPage>();
        ASSERT_TRUE(closing);
        ASSERT_TRUE(waitFor([&] { return closing->closingDetails().size() == 3; }));
        const qint64 retryAt = QDateTime::currentMSecsSinceEpoch();
        press(QStringLiteral("save"));
        ASSERT_TRUE(answerConfirmation(true));
        ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("successOverlay")).has_value(); }));
        ASSERT_TRUE(closeSuccess());

        const auto sent = server.requests("POST", kClosings);
        ASSERT_GT(sent.size(), posts);
        const auto body = sent.last().json();
        ASSERT_EQ(body["details"].size(), 3u);
        EXPECT_EQ(body["details"][2].value("note", std::string()), "parkir");
        const QDateTime end
            = QDateTime::fromString(QString::fromStdString(body["end"].get<std::string>()), Qt::ISODateWithMs);
        EXPECT_GE(end.toMSecsSinceEpoch(), retryAt);
        EXPECT_TRUE(entriesShiftClosingRoad().empty());
    }
    EXPECT_EQ(server.dataset().receivedRecapitulations.size(), 2u);
}

// An attempt whose connection broke after the request went out may be on the server: it is kept,
// across a restart, and the preview shows it (not the entries recorded since). The retry looks for
// it in the server's list of closings first: a closing the server recorded is not sent again (the
// server's contract has no way to tell a resend from a new closing), one that never reached it is
// sent exactly as it was; either way the server holds it once and the later entry waits for the
// next closing.
class ShiftClosingRetry : public ShiftClosingRoad {
protected:
    void retryAcrossARestart(const fakeserver::FakeServer::Behavior& lost, bool reachedServer);
};

void ShiftClosingRetry::retryAcrossARestart(const fakeserver::FakeServer::Behavior& lost, bool reachedServer)
{
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, QDateTime::currentMSecsSinceEpoch() - 60000);
    openApp();
    recordShift();
    ASSERT_TRUE(openClosing());
    server.setBehavior("POST", kClosings, lost, 1);
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("errorOverlay")).has_value(); }));
    closeOverlay(QStringLiteral("errorOverlay"));
    ASSERT_EQ(server.requests("POST", kClosings).size(), 1);
    ASSERT_EQ(server.dataset().receivedRecapitulations.size(), reachedServer ? 1u : 0u);
    const fakeserver::RecordedRequest first = server.requests("POST", kClosings).front();
    ASSERT_EQ(first.json()["details"].size(), 2u);

    const CashInOut later(objectdb::ObjectId::generate(), QStringLiteral("KELUAR"), objectdb::Decimal128(5000),
                          objectdb::Timestamp::now(), {.note = QStringLiteral("parkir")});
    CashInOutDao::insertOrUpdate(later);
    pause();
    const auto showsTheKeptClosing = [&] {
        auto* closing = shown<CashRecapitulationAddPage>();
        if (!closing || closing->closingDetails().size() != 2
            || !shown<QLabel>(QStringLiteral("cashRecapitulationResendHint")))
            return false;
        for (auto* label : closing->findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("parkir"))
                return false;
        return true;
    };
    EXPECT_TRUE(waitFor(showsTheKeptClosing));

    // The program ends and starts again on the same data folder.
    app.reset();
    pause();
    ShellFixture::resetApplicationState();
    Realms::reset();
    prefs::Store::instance().reload();
    openApp();
    go(routes::cash::cashRecapitulations);
    ASSERT_TRUE(openClosing());
    EXPECT_TRUE(waitFor(showsTheKeptClosing));
    const int listPulls = server.requests("GET", kClosings).size();
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("successOverlay")).has_value(); }));
    ASSERT_TRUE(closeSuccess());

    EXPECT_EQ(server.requests("GET", kClosings).size(), listPulls + 1);
    const auto sent = server.requests("POST", kClosings);
    ASSERT_EQ(sent.size(), reachedServer ? 1 : 2);
    EXPECT_EQ(sent.last().json(), first.json());
    ASSERT_EQ(server.dataset().receivedRecapitulations.size(), 1u);
    const auto left = entriesShiftClosingRoad();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().id(), later.id());
    const QString end = QString::fromStdString(first.json()["end"].get<std::string>());
    EXPECT_EQ(*Preferences::getInt(PreferenceKey::CASH_RECAPITULATION_START),
              QDateTime::fromString(end, Qt::ISODateWithMs).toMSecsSinceEpoch());
    EXPECT_FALSE(CashRecapitulationAddBloc::inDoubt());

    // The next closing carries the later entry alone, and goes at once.
    ASSERT_TRUE(openClosing());
    ASSERT_TRUE(waitFor([&] { return shown<CashRecapitulationAddPage>()->closingDetails().size() == 1; }));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("cashRecapitulationResendHint")), nullptr);
    const int pullsBeforeNext = server.requests("GET", kClosings).size();
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("successOverlay")).has_value(); }));
    ASSERT_TRUE(closeSuccess());
    EXPECT_EQ(server.requests("GET", kClosings).size(), pullsBeforeNext);
    ASSERT_EQ(server.dataset().receivedRecapitulations.size(), 2u);
    EXPECT_EQ(server.dataset().receivedRecapitulations.back()["details"].size(), 1u);
    EXPECT_TRUE(entriesShiftClosingRoad().empty());
}

TEST_F(ShiftClosingRetry, AClosingThatNeverReachedTheServerIsSentAgainAsItWasAcrossARestart)
{
    retryAcrossARestart(fakeserver::FakeServer::Behavior::reset(), false);
}

TEST_F(ShiftClosingRetry, AClosingWhoseAnswerWasLostIsFoundOnTheServerAndRecordedOnceAcrossARestart)
{
    retryAcrossARestart(fakeserver::FakeServer::Behavior::dropAnswer(), true);
}

// A printer nobody listens on, and one that stops taking bytes: each is named to the cashier.
TEST_F(ShiftClosingRoad, APrinterThatDoesNotPrintTheReportShowsAFailure)
{
    CashRecapitulation closed(7100, objectdb::Decimal128(50000),
                              {.start = objectdb::Timestamp::fromMillis(1765000000000),
                               .end = objectdb::Timestamp::fromMillis(1765020000000),
                               .staff = QStringLiteral("Kasir Demo"),
                               .outlet = QStringLiteral("Demo"),
                               .terminalId = QStringLiteral("T-01")});
    Realms::get().write([&] { Realms::get().add(closed); });
    openApp();
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "stalled");
        FakePrinter printer;
        printer.stallAfter(0);
        QString address = printer.address();
        if (refused) {
            FakePrinter gone;
            address = gone.address();
        }
        PrinterDao::save(shiftReportPrinter(address));
        go(routes::cash::cashRecapitulations + QStringLiteral("/7100"));
        ASSERT_TRUE(waitFor([&] { return shown<CashRecapitulationDetailPage>() != nullptr; }));
        press(QStringLiteral("print"));
        ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("errorOverlay")).has_value(); }));
        EXPECT_FALSE(overlayMessage(QStringLiteral("errorOverlay"))->isEmpty());
        EXPECT_NE(overlayMessage(QStringLiteral("errorOverlay")),
                  i18n::tr("there_is_something_wrong_please_try_again_later"));
        closeOverlay(QStringLiteral("errorOverlay"));
        for (const Printer& p : PrinterDao::all())
            PrinterDao::remove(p);
        go(routes::cash::cashRecapitulations);
    }
}

// The closed-shift list loads nothing by itself; its pull downloads the closed shifts, and a
// refused "recap_now" leaves the cashier on the list.
TEST_F(ShiftClosingRoad, TheListPullsClosedShiftsAndARefusedRecapOpensNothing)
{
    server.dataset().upsert(QStringLiteral("CRP"),
                            fakeserver::Json{{"id", 7300},
                                             {"staff", "Kasir Pagi"},
                                             {"start", "2026-12-14T08:00:00"},
                                             {"end", "2026-12-14T16:00:00"},
                                             {"amount", 480000}});
    // One closing already stored: with none, the list shows its no-data view without a pull.
    const CashRecapitulation stored(7299, objectdb::Decimal128(1000),
                                    {.staff = QStringLiteral("Kasir Malam"), .outlet = QStringLiteral("Demo")});
    Realms::get().write([&] { Realms::get().add(stored); });
    openApp();
    go(routes::cash::cashRecapitulations);
    auto* list = shown<QWidget>(QStringLiteral("cashRecapitulationList"));
    ASSERT_TRUE(list);
    // A closing without dates shows empty texts around the dash.
    EXPECT_EQ(shown<CashRecapitulationListPage>()->model()->index(0).data(ListRole::Subtitle).toString(),
              QStringLiteral(" - "));
    EXPECT_TRUE(server.requests("GET", kClosings).empty());
    auto* pull = list->findChild<PullToRefresh*>();
    ASSERT_TRUE(pull);
    pull->refresh();
    ASSERT_TRUE(waitFor([] { return Realms::get().count<CashRecapitulation>() == 2; }));
    ASSERT_EQ(server.requests("GET", kClosings).size(), 1);
    EXPECT_EQ(server.requests("GET", kClosings).front().queryValue(QStringLiteral("version")), QStringLiteral("0"));
    auto* model = shown<CashRecapitulationListPage>()->model();
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 2; }));
    EXPECT_EQ(model->index(1).data(ListRole::Title).toString(), QStringLiteral("Kasir Pagi"));
    EXPECT_EQ(model->index(1).data(ListRole::Trailing).toString(), QStringLiteral("480.000"));

    server.setBehavior("PUT", kClosings, fakeserver::FakeServer::Behavior::status(500, R"({"error":"gagal"})"), 1);
    press(QStringLiteral("recapNow"));
    ASSERT_TRUE(waitFor([&] { return server.requests("PUT", kClosings).size() == 1; }));
    pause(300);
    EXPECT_EQ(shown<CashRecapitulationAddPage>(), nullptr);
    EXPECT_EQ(location(), routes::cash::cashRecapitulations);
}

// The dates of the sales and top-ups on the preview and of the closed shifts in the list follow
// the machine's locale.
TEST_F(ShiftClosingRoad, PreviewAndListDatesFollowTheMachinesLocale)
{
    const QString kept = Jiffy::defaultLocale();
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, QDateTime::currentMSecsSinceEpoch() - 60000);
    server.dataset().openShift = fakeserver::Json{
        {"autos", {{{"number", "ORD-0001"}, {"amount", 45000}, {"date", "2026-12-15T09:15:00"}}}},
        {"topupDeposits",
         {{{"number", "TD-01"}, {"name", "Rina"}, {"paymentAmount", 50000}, {"date", "2026-12-15T10:30:00"}}}},
        {"payments", fakeserver::Json::array()}};
    const CashRecapitulation closed(
        7200, objectdb::Decimal128(1250000),
        {.start = objectdb::Timestamp::fromMillis(QDateTime(QDate(2026, 12, 14), QTime(8, 0)).toMSecsSinceEpoch()),
         .end = objectdb::Timestamp::fromMillis(QDateTime(QDate(2026, 12, 14), QTime(16, 0)).toMSecsSinceEpoch()),
         .staff = QStringLiteral("Kasir Demo"),
         .outlet = QStringLiteral("Demo")});
    Realms::get().write([&] { Realms::get().add(closed); });
    openApp();
    for (const auto& [locale, month] : {std::pair{"en_US", "Dec"}, std::pair{"id_ID", "Des"}}) {
        SCOPED_TRACE(locale);
        Jiffy::setDefaultLocale(QString::fromLatin1(locale));
        go(routes::cash::cashRecapitulations);
        auto* list = shown<CashRecapitulationListPage>();
        ASSERT_TRUE(list);
        list->model()->redecode();
        EXPECT_EQ(list->model()->index(0).data(ListRole::Subtitle).toString(),
                  QStringLiteral("14 %1 '26 08:00 - 14 %1 '26 16:00").arg(QLatin1String(month)));
        CashRecapitulationAddPage* closing = openClosing();
        ASSERT_TRUE(closing);
        QStringList texts;
        for (auto* label : closing->findChildren<QLabel*>())
            texts << label->text();
        for (const char* time : {"09:15", "10:30"})
            EXPECT_TRUE(texts.contains(QStringLiteral("15 %1 '26 %2").arg(QLatin1String(month), QLatin1String(time))))
                << texts.join(QLatin1Char('|')).toStdString();
        router().pop();
        pause(200);
    }
    Jiffy::setDefaultLocale(kept);
}

// The demo server as the README's run command starts it holds in the open shift the sales
// uploaded since the last closing (a saved bill is no sale): a shift closed after selling shows
// each sale with its date and amount and the payments by type, and saves; the next shift starts
// empty and holds only what is sold after.
TEST_F(ShiftClosingRoad, TheDemoShiftHoldsTheSalesUploadedSinceTheLastClosing)
{
    server.dataset().demo.live = true;
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, QDateTime::currentMSecsSinceEpoch() - 60000);
    const Order cash = sell(QStringLiteral("Tunai"), 1, 5000);
    const Order bill = sell(std::nullopt, 3);
    const Order card = sell(QStringLiteral("Debit BCA"), 2);
    upload();
    ASSERT_EQ(server.dataset().receivedOrders.size(), 3u);
    openApp();
    go(routes::cash::cashRecapitulations);

    CashRecapitulationAddPage* closing = openClosing();
    ASSERT_TRUE(closing);
    QStringList texts = previewTexts();
    for (const Order& sale : {cash, card}) {
        const QString number = sale.number().value_or(QString());
        const qsizetype at = texts.indexOf(number);
        ASSERT_GE(at, 0) << number.toStdString() << " in " << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(texts.value(at + 1), Formats::dateTime(Jiffy(sale.date()->toLocal())));
        EXPECT_EQ(texts.value(at + 2), Formats::spell(D::numValue(sale.total())));
    }
    EXPECT_FALSE(texts.contains(bill.number().value_or(QString())));
    const double cashTotal = D::numValue(cash.total());
    const double cardTotal = D::numValue(card.total());
    // Cash: the tendered amount received, the change given back; the card: its total.
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Tunai")), 7),
              (QStringList{QStringLiteral("Tunai"), i18n::tr("received"), Formats::spell(cashTotal + 5000),
                           i18n::tr("returned"), Formats::spell(5000), i18n::tr("total"), Formats::spell(cashTotal)}));
    EXPECT_EQ(texts.mid(texts.indexOf(QStringLiteral("Debit BCA")), 5),
              (QStringList{QStringLiteral("Debit BCA"), i18n::tr("received"), Formats::spell(cardTotal),
                           i18n::tr("total"), Formats::spell(cardTotal)}));
    ASSERT_TRUE(saveButton() && saveButton()->isEnabled());
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return overlayMessage(QStringLiteral("successOverlay")).has_value(); }));
    ASSERT_TRUE(closeSuccess());
    ASSERT_EQ(server.dataset().receivedRecapitulations.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return location() == routes::cash::cashRecapitulations; }));

    // The next shift: nothing sold yet, nothing to close.
    closing = openClosing();
    ASSERT_TRUE(closing);
    EXPECT_FALSE(closing->canSave());
    ASSERT_TRUE(saveButton());
    EXPECT_FALSE(saveButton()->isEnabled());
    go(routes::cash::cashRecapitulations);

    const Order later = sell(QStringLiteral("Tunai"), 1);
    upload();
    ASSERT_TRUE(openClosing());
    texts = previewTexts();
    EXPECT_TRUE(texts.contains(later.number().value_or(QString()))) << texts.join(QLatin1Char('|')).toStdString();
    for (const Order& closed : {cash, card})
        EXPECT_FALSE(texts.contains(closed.number().value_or(QString())));
    EXPECT_TRUE(saveButton()->isEnabled());
}

// With QUORVEL_PICTURES_DIR set: each cash screen in both themes and both layouts, for a look by eye.
TEST_F(ShiftClosingRoad, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR not set";
    Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, QDateTime::currentMSecsSinceEpoch() - 60000);
    const CashInOut in(objectdb::ObjectId::generate(), QStringLiteral("MASUK"), objectdb::Decimal128(100000),
                       objectdb::Timestamp::now(), {.note = QStringLiteral("modal awal")});
    const CashInOut out(objectdb::ObjectId::generate(), QStringLiteral("KELUAR"), objectdb::Decimal128(25000),
                        objectdb::Timestamp::now(), {.note = QStringLiteral("beli es batu")});
    CashInOutDao::insertOrUpdate(in);
    CashInOutDao::insertOrUpdate(out);
    CashRecapitulation closed(7200, objectdb::Decimal128(1250000),
                              {.start = objectdb::Timestamp::fromMillis(1765000000000),
                               .end = objectdb::Timestamp::fromMillis(1765020000000),
                               .staff = QStringLiteral("Kasir Demo"),
                               .outlet = QStringLiteral("Demo"),
                               .terminalId = QStringLiteral("T-01")});
    Realms::get().write([&] { Realms::get().add(closed); });
    server.dataset().openShift = fakeserver::Json{
        {"autos", {{{"number", "ORD-0001"}, {"amount", 45000}, {"date", "2026-12-15T09:15:00"}}}},
        {"topupDeposits", {{{"number", "TD-01"}, {"name", "Rina"}, {"phoneNumber", "0812"}, {"paymentAmount", 50000}}}},
        {"payments", {{{"name", "Tunai"}, {"received", 100000}, {"returned", 5000}}}}};
    ShellFixture::tourTaken();
    openApp();
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            app->resize(size);
            pause(300);
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            const auto snap = [&](const QString& name) {
                pause(300);
                app->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('_') + suffix);
            };
            go(routes::cash::cashRecapitulations);
            snap(QStringLiteral("cash_recapitulation_list"));
            ASSERT_TRUE(openClosing());
            snap(QStringLiteral("cash_recapitulation_add"));
            go(routes::cash::cashRecapitulations + QStringLiteral("/7200"));
            snap(QStringLiteral("cash_recapitulation_detail"));
            go(routes::cash::cashRecapitulations);
            router().pushRoute(routes::cash::cashInOuts);
            snap(QStringLiteral("cash_in_out_list"));
            router().pushRoute(routes::cash::cashInOuts + QLatin1Char('/') + out.id().toHex());
            snap(QStringLiteral("cash_in_out_form"));
            router().pop();
            pause();
            router().pop();
            pause();
        }
    }
}
