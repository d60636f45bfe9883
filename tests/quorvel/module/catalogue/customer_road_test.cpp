// The customer form as a cashier uses it, against the fake server: a new customer is stored with
// its upload entry, goes up once under its temporary id and gets the server's id; the checks of
// the form hold back what is invalid; an edit made while the upload lands keeps the server id;
// a double press saves once; a member's barcode is read back from the drawn form.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"

#include "quorvel/module/catalogue/customer_form/customer_form_page.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "quorvel/constant/preference_key.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/realm/sync_queue_dao.h"

#include "base/src/widget/barcode_view.h"
#include "base/src/widget/base_side_sheet.h"
#include "platform/barcode/barcode_reader.h"
#include "platform/i18n/translator.h"

#include <QDateTime>
#include <QLabel>
#include <QTest>

namespace {

std::vector<Customer> customersNamed(const QString& name)
{
    return Realms::get().list<Customer>(QStringLiteral("name == $0"), {name});
}

qsizetype queued()
{
    return SyncQueueDao::all().size();
}

// The outlet's setting as the version check stores it: the session reads the stored outlet again.
void demandCustomerInfo(bool on)
{
    auto json
        = nlohmann::ordered_json::parse(Preferences::getString(PreferenceKey::OUTLET).value_or("{}").toStdString());
    json["customerInfoMandatory"] = on;
    Preferences::setString(PreferenceKey::OUTLET, QString::fromStdString(json.dump()));
    api::OutletItem outlet;
    outlet.parse(json);
    Privates::setCurrentOutlet(outlet);
}

// One row of pixels across a drawn barcode, cut into runs of dark and light.
struct BarRun {
    bool dark;
    int length;
};

QList<BarRun> runsOf(const QImage& picture, int y, int left, int right)
{
    QList<BarRun> runs;
    for (int x = left; x <= right; ++x) {
        const bool dark = qGray(picture.pixel(x, y)) < 128;
        if (runs.isEmpty() || runs.last().dark != dark)
            runs.append({dark, 0});
        ++runs.last().length;
    }
    return runs;
}

class CustomerRoad : public CatalogueRoad {
protected:
    CustomerFormPage* form() { return find<CustomerFormPage>(QStringLiteral("CustomerFormPage")); }
};

} // namespace

TEST_F(CustomerRoad, ANewCustomerWithOnlyANameIsUploadedOnceAndKeepsTheServersId)
{
    openApp();
    go(routes::catalogue::customers);
    press(QStringLiteral("add"));
    ASSERT_EQ(location(), routes::catalogue::customerCreate);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    type(QStringLiteral("name"), QStringLiteral("Rina Baru"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(closeSuccess());
    // The pane beside the list is empty again; the list shows the new customer.
    EXPECT_EQ(location(), routes::catalogue::customers);

    auto stored = customersNamed(QStringLiteral("Rina Baru"));
    ASSERT_EQ(stored.size(), 1u);
    const Customer c = stored.front();
    EXPECT_EQ(c.gender(), QStringLiteral("Laki-laki"));
    EXPECT_FALSE(c.phone().has_value());
    EXPECT_FALSE(c.membership());
    EXPECT_FALSE(c.serverId().has_value());
    ASSERT_TRUE(c.temporaryId().has_value());
    EXPECT_GE(*c.temporaryId(), before - 60000); // the form was opened just before
    EXPECT_LE(*c.temporaryId(), QDateTime::currentMSecsSinceEpoch());
    EXPECT_EQ(queued(), 1);

    upload();
    const QString path = QStringLiteral("/rest/api/v4/customers/") + QString::number(*c.temporaryId());
    ASSERT_EQ(server.requests("POST", path).size(), 1);
    EXPECT_EQ(server.requests("POST", path).front().json().value("name", std::string()), "Rina Baru");
    EXPECT_EQ(queued(), 0);
    const auto uploaded = CustomerDao::find(c.id());
    ASSERT_TRUE(uploaded && uploaded->serverId());
    const qint64 serverId = *uploaded->serverId();

    // Nothing more goes up, and the server's listing of the customer matches the stored one
    // (by its temporary id) instead of adding a second.
    upload();
    EXPECT_EQ(server.requests("POST", path).size(), 1);
    checkVersion();
    stored = customersNamed(QStringLiteral("Rina Baru"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().id(), c.id());
    EXPECT_EQ(stored.front().serverId(), serverId);
}

// What the form lets through, by the outlet's demand for customer information.
TEST_F(CustomerRoad, ChecksShowTheirMessagesUnderTheFieldAndStoreNothingInvalid)
{
    struct Case {
        const char* what;
        bool infoMandatory;
        const char* name;
        const char* nik;
        const char* npwp;
        const char* phone;
        const char* nameError;
        const char* nikError;
        const char* npwpError;
        std::optional<const char*> storedPhone; // when saved
    };
    const Case cases[] = {
        {"no name", false, "", "", "", "", "this_field_is_required", "", "", std::nullopt},
        {"neither NIK nor NPWP", true, "Ani", "", "", "", "", "npwp_or_nik_is_required", "", std::nullopt},
        {"NIK of 15", true, "Ani", "320123456789012", "", "", "", "nik_must_be_16_digits", "", std::nullopt},
        {"NPWP of 14 with a good NIK", true, "Ani", "3201234567890123", "12345678901234", "", "", "",
         "npwp_must_be_15_digits", std::nullopt},
        {"NIK of 16 alone", true, "Ani", "3201234567890123", "", "81234567", "", "", "", "+6281234567"},
        {"NPWP of 15 alone", true, "Ani", "", "123456789012345", "", "", "", "", nullptr},
        {"any NIK when not demanded", false, "Ani", "123", "", "0812", "", "", "", "+620812"},
    };
    openApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        demandCustomerInfo(c.infoMandatory);
        go(routes::catalogue::customers);
        go(routes::catalogue::customerCreate);
        ASSERT_TRUE(form());
        const qsizetype customers = Realms::get().count<Customer>();
        type(QStringLiteral("name"), QString::fromLatin1(c.name));
        type(QStringLiteral("nik"), QString::fromLatin1(c.nik));
        type(QStringLiteral("npwp"), QString::fromLatin1(c.npwp));
        type(QStringLiteral("phone"), QString::fromLatin1(c.phone));
        press(QStringLiteral("save"));
        const auto expected = [](const char* key) { return *key ? i18n::tr(QString::fromLatin1(key)) : QString(); };
        EXPECT_EQ(errorOf(QStringLiteral("name")), expected(c.nameError));
        EXPECT_EQ(errorOf(QStringLiteral("nik")), expected(c.nikError));
        EXPECT_EQ(errorOf(QStringLiteral("npwp")), expected(c.npwpError));
        if (!c.storedPhone) {
            EXPECT_FALSE(answerConfirmation(true)) << "an invalid form asked to save";
            EXPECT_EQ(Realms::get().count<Customer>(), customers);
            continue;
        }
        ASSERT_TRUE(answerConfirmation(true));
        ASSERT_TRUE(closeSuccess());
        const auto all
            = Realms::get().list<Customer>(QStringLiteral("nik == $0 AND name == 'Ani'"), {QString::fromLatin1(c.nik)});
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all.front().npwp(), QString::fromLatin1(c.npwp));
        if (*c.storedPhone)
            EXPECT_EQ(all.front().phone(), QString::fromLatin1(*c.storedPhone));
        else
            EXPECT_FALSE(all.front().phone().has_value());
        Realms::get().write([&] { Realms::get().remove(all.front()); });
    }
}

TEST_F(CustomerRoad, AnEditSavedAfterTheUploadLandedKeepsTheServerId)
{
    // A customer made on this device, its upload still waiting.
    Customer made(objectdb::ObjectId::generate(), 0, false,
                  {.temporaryId = 1765000000123,
                   .name = QStringLiteral("Budi Lama"),
                   .gender = QStringLiteral("Laki-laki"),
                   .phone = QStringLiteral("+6281299990000")});
    CustomerDao::save(made);
    openApp();
    go(routes::catalogue::customers + QLatin1Char('/') + made.id().toHex());
    ASSERT_TRUE(form());
    type(QStringLiteral("name"), QStringLiteral("Budi Baru"));

    // The upload lands while the form is open and stores the server's id.
    upload();
    const auto landed = CustomerDao::find(made.id());
    ASSERT_TRUE(landed && landed->serverId());
    const qint64 serverId = *landed->serverId();

    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(closeSuccess());
    const auto saved = CustomerDao::find(made.id());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name(), QStringLiteral("Budi Baru"));
    EXPECT_EQ(saved->serverId(), serverId);
    EXPECT_EQ(saved->temporaryId(), made.temporaryId());
    // The untouched phone is saved as it was stored.
    EXPECT_EQ(saved->phone(), QStringLiteral("+6281299990000"));

    // The edit goes up as a change of the server's customer, not as a second new one.
    upload();
    EXPECT_EQ(server.requests("POST", QStringLiteral("/rest/api/v4/customers/1765000000123")).size(), 1);
    const auto changes = server.requests("PUT", QStringLiteral("/rest/api/v4/customers/") + QString::number(serverId));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.front().json().value("name", std::string()), "Budi Baru");
    EXPECT_EQ(queued(), 0);
}

TEST_F(CustomerRoad, ADoublePressSavesAndUploadsOneCustomer)
{
    openApp();
    go(routes::catalogue::customerCreate);
    type(QStringLiteral("name"), QStringLiteral("Dobel"));
    press(QStringLiteral("save"));
    press(QStringLiteral("save")); // again while the confirmation is open
    ASSERT_TRUE(answerConfirmation(true));
    EXPECT_FALSE(answerConfirmation(true)) << "a second confirmation was open";
    press(QStringLiteral("save")); // again under the success overlay
    EXPECT_FALSE(answerConfirmation(true));
    ASSERT_TRUE(closeSuccess());
    EXPECT_FALSE(closeSuccess());

    EXPECT_EQ(customersNamed(QStringLiteral("Dobel")).size(), 1u);
    EXPECT_EQ(queued(), 1);
    upload();
    int posts = 0;
    for (const auto& r : server.requests())
        posts += r.method == "POST" && r.path.startsWith(QStringLiteral("/rest/api/v4/customers/"));
    EXPECT_EQ(posts, 1);
}

// The sale screen's road: the form in the right side sheet answers true after a save.
TEST_F(CustomerRoad, InTheSideSheetTheFormClosesAnsweringTrue)
{
    const auto stored = Realms::get().list<Customer>(QStringLiteral("name == 'Pelanggan 3'"));
    ASSERT_EQ(stored.size(), 1u);
    openApp();
    go(routes::shell::home);
    std::optional<router::Value> answer;
    auto flow = [](CustomerFormPage* page, std::optional<router::Value>* out) -> QCoro::Task<void> {
        QCoro::Task<router::Value> sheet = BaseSideSheet::rightFlow(page);
        *out = co_await std::move(sheet);
    }(new CustomerFormPage(stored.front().id().toHex(), true), &answer);
    pause();
    ASSERT_TRUE(form());
    EXPECT_TRUE(form()->isMobileLayout()
                || form()->findChild<QWidget*>(QStringLiteral("customerFormFrame")) == nullptr);
    type(QStringLiteral("email"), QStringLiteral("tiga@demo.test"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(closeSuccess());
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_EQ(router::resultAs<bool>(*answer), true);
    EXPECT_EQ(CustomerDao::find(stored.front().id())->email(), QStringLiteral("tiga@demo.test"));
    // The downloaded customer keeps what the form does not edit.
    EXPECT_EQ(CustomerDao::find(stored.front().id())->serverId(), stored.front().serverId());
    EXPECT_EQ(CustomerDao::find(stored.front().id())->code(), QStringLiteral("C3"));
}

// A member the server does not know yet: the card with 0 points and deposit, no question to the
// server and no menu; without an expiry date the card says "N/A".
TEST_F(CustomerRoad, AMemberWithoutServerIdShowsTheCardAndAsksNothing)
{
    Customer member(objectdb::ObjectId::generate(), 0, true,
                    {.temporaryId = 7, .name = QStringLiteral("Anggota Baru")});
    CustomerDao::save(member);
    openApp();
    server.clearRequests();
    go(routes::catalogue::customers + QLatin1Char('/') + member.id().toHex());
    ASSERT_TRUE(form());
    pause(200);
    EXPECT_TRUE(form()->findChild<QWidget*>(QStringLiteral("membershipCard")));
    EXPECT_FALSE(form()->findChild<QWidget*>(QStringLiteral("customerFormMenu")));
    EXPECT_EQ(form()->point(), 0);
    EXPECT_EQ(form()->deposit(), 0);
    EXPECT_EQ(form()->findChild<QLabel*>(QStringLiteral("expiration_date"))->text(), QStringLiteral("N/A"));
    for (const auto& r : server.requests())
        EXPECT_FALSE(r.path.endsWith(QStringLiteral("/check-point-and-deposit"))) << r.path.toStdString();
}

// The keyboard alone ends a save, as on any desktop: Enter answers the confirmation with its
// positive button and Escape closes the success message, back to the list.
TEST_F(CustomerRoad, ASaveIsConfirmedWithEnterAndItsMessageClosedWithEscape)
{
    openApp();
    go(routes::catalogue::customerCreate);
    ASSERT_TRUE(form());
    type(QStringLiteral("name"), QStringLiteral("Tono Papan Ketik"));
    press(QStringLiteral("save"));
    const auto key = [&](Qt::Key k) {
        QWidget* focused = app->window()->focusWidget();
        QTest::keyClick(focused ? focused : app.get(), k);
        pause();
    };
    const auto shown = [&](const char* name) {
        for (QWidget* w : app->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisible())
                return true;
        return false;
    };
    ASSERT_TRUE(shown("confirmationDialog"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shown("successOverlay"); }));
    EXPECT_EQ(customersNamed(QStringLiteral("Tono Papan Ketik")).size(), 1u);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !shown("successOverlay"); }));
    EXPECT_EQ(location(), routes::catalogue::customers);
}

// A member's card carries the membership code as a Code 128 barcode that a scanner at the counter
// reads off the screen, in either theme and on a wide or a narrow window: black bars on white,
// every module the same whole number of pixels (the largest that fits), and ten modules of white
// at least on either side. A reader may forgive a narrow margin or blurred bars; the checks after
// the reading do not.
TEST_F(CustomerRoad, TheMemberBarcodeIsReadOffTheScreenInBothThemesAndWidths)
{
    const QString code = QStringLiteral("MBR-0005-2026");
    const int symbolModules = 167; // start, twelve symbols, check symbol and stop of that code
    const int quietModules = 10;   // of white, the least a Code 128 reader needs on either side
    Customer member = customersNamed(QStringLiteral("Pelanggan 5")).front();
    member.setMembershipCode(code);
    CustomerDao::save(member);
    ShellFixture::tourTaken();
    openApp();
    struct Case {
        int themeMode; // 1 light, 2 dark
        QSize size;
    };
    const Case cases[] = {{1, {1280, 720}}, {2, {1280, 720}}, {1, {400, 800}}, {2, {400, 800}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.themeMode == 2 ? "dark " : "light ") << c.size.width());
        App::controller<MainBloc>().add(MainThemeChanged{c.themeMode});
        app->resize(c.size);
        pause(200);
        go(routes::catalogue::customers + QLatin1Char('/') + member.id().toHex());
        pause(300);
        BarcodeView* barcode = nullptr;
        for (BarcodeView* view : app->findChildren<BarcodeView*>())
            if (view->isVisible())
                barcode = view;
        ASSERT_TRUE(barcode);
        // The card as the screen shows it, read by the program's barcode module.
        const QImage picture = app->grab().toImage();
        const QWidget* card = barcode->parentWidget();
        ASSERT_EQ(card->objectName(), QStringLiteral("membershipCard"));
        EXPECT_EQ(barcode::read(picture.copy(QRect(card->mapTo(app.get(), QPoint()), card->size()))),
                  QStringList{code});

        // Across the middle of the tile: quiet zone, the symbol from its first bar to its last, quiet zone.
        const QRect tile(barcode->mapTo(app.get(), QPoint()), barcode->size());
        const int y = tile.center().y();
        for (int x = tile.left(); x <= tile.right(); ++x) {
            const int grey = qGray(picture.pixel(x, y));
            ASSERT_TRUE(grey <= 16 || grey >= 240) << "a grey pixel at " << x << ": " << grey;
        }
        const QList<BarRun> runs = runsOf(picture, y, tile.left(), tile.right());
        ASSERT_GE(runs.size(), 3);
        ASSERT_FALSE(runs.first().dark);
        ASSERT_FALSE(runs.last().dark);
        const QList<BarRun> symbol = runs.mid(1, runs.size() - 2);
        int module = tile.width();
        int drawn = 0;
        for (const BarRun& r : symbol) {
            module = std::min(module, r.length);
            drawn += r.length;
        }
        for (const BarRun& r : symbol)
            EXPECT_EQ(r.length % module, 0) << "a run of " << r.length << " pixels, module " << module;
        EXPECT_EQ(drawn, module * symbolModules);
        EXPECT_GT((module + 1) * (symbolModules + 2 * quietModules), tile.width())
            << "a wider module would fit, module " << module;
        EXPECT_GE(runs.first().length, quietModules * module);
        EXPECT_GE(runs.last().length, quietModules * module);
    }
}
