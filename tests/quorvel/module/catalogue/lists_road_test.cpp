// The customer, staff and promotion lists over the demo outlet's stored records: the customer
// search, the staff and promotion tables and tiles, the promotion tabs, pull-to-refresh, and
// pictures of every catalogue screen for a look by eye.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"
#include "tests/support/language_scope.h"
#include "tests/support/picture_waits.h"

#include "quorvel/module/catalogue/customer_form/customer_form_page.h"
#include "quorvel/module/catalogue/customer_list/customer_list_page.h"
#include "quorvel/module/catalogue/promotion_list/promotion_list_page.h"
#include "quorvel/module/catalogue/staff/staff_bloc.h"
#include "quorvel/module/catalogue/staff/staff_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/widget/status_body.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <new>

namespace {

QStringList column(QAbstractItemModel* model, int role = ListRole::Title)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data(role).toString();
    return out;
}

QStringList tableColumn(QTableView* table, int col)
{
    QStringList out;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        out << table->model()->index(row, col).data().toString();
    return out;
}

} // namespace

TEST_F(CatalogueRoad, CustomerSearchIgnoresCaseAndSpansTheJoinedFields)
{
    openApp();
    go(routes::catalogue::customers);
    auto* page = find<CustomerListPage>(QStringLiteral("customerListPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->model()->rowCount(), 30); // every stored customer, in stored order
    EXPECT_EQ(column(page->model()).first(), QStringLiteral("Pelanggan 1"));

    QLineEdit* search = page->findChild<QLineEdit*>(QStringLiteral("search"));
    ASSERT_TRUE(search);
    const auto typeSearch = [&](const QString& text) {
        search->setFocus();
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        QTest::keyClicks(search, text);
        pause();
    };
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        {"PELANGGAN 2",
         {"Pelanggan 2", "Pelanggan 20", "Pelanggan 21", "Pelanggan 22", "Pelanggan 23", "Pelanggan 24", "Pelanggan 25",
          "Pelanggan 26", "Pelanggan 27", "Pelanggan 28", "Pelanggan 29"}},
        {"n 30812", {"Pelanggan 3"}},         // the end of the name and the start of the phone
        {"PELANGGAN7@DEMO", {"Pelanggan 7"}}, // the e-mail, in capitals
        {"c12", {"Pelanggan 12"}},            // the code
        {"o'brien\" OR 1=1", {}},
    };
    for (const Case& c : cases) {
        typeSearch(QString::fromLatin1(c.text));
        EXPECT_EQ(column(page->model()), c.names) << c.text;
        EXPECT_EQ(page->findChild<StatusBody*>(QStringLiteral("noData"))->isVisible(), c.names.isEmpty()) << c.text;
    }
    // A customer without phone, code or e-mail is found by its name alone.
    CustomerDao::save(Customer(objectdb::ObjectId::generate(), 0, false, {.temporaryId = 1, .name = "Tanpa Kontak"}));
    typeSearch(QStringLiteral("kontak"));
    ASSERT_TRUE(waitFor([&] { return page->model()->rowCount() == 1; }));
    typeSearch(QStringLiteral("kontaknull"));
    EXPECT_EQ(page->model()->rowCount(), 0);

    // A customer saved while the list is open shows at once; a tap opens it in the pane.
    typeSearch(QString());
    CustomerDao::save(Customer(objectdb::ObjectId::generate(), 0, false, {.temporaryId = 2, .name = "Baru Datang"}));
    ASSERT_TRUE(waitFor([&] { return page->model()->rowCount() == 32; }));
    EXPECT_EQ(column(page->model()).last(), QStringLiteral("Baru Datang"));
    EXPECT_EQ(page->model()->index(0, 0).data(ListRole::Badge).toString(), QString());              // 1 is no member
    EXPECT_EQ(page->model()->index(4, 0).data(ListRole::Badge).toString(), i18n::tr("membership")); // 5 is
    page->open(4);
    pause();
    const auto fifth = Realms::get().list<Customer>(QStringLiteral("name == 'Pelanggan 5'")).front();
    EXPECT_EQ(location(), routes::catalogue::customers + QLatin1Char('/') + fifth.id().toHex());
    auto* form = find<CustomerFormPage>(QStringLiteral("CustomerFormPage"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->customer()->name(), QStringLiteral("Pelanggan 5"));
    // A member with a server id shows the card with the server's figures and offers the menu.
    ASSERT_TRUE(waitFor([&] { return form->point() == 120; }));
    EXPECT_EQ(form->deposit(), 50000);
    EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("membershipCard")));
    EXPECT_TRUE(form->findChild<QWidget*>(QStringLiteral("customerFormMenu")));
}

TEST_F(CatalogueRoad, StaffAreATableWhenWideAndTilesWhenNarrowAndRefreshByPulling)
{
    openApp();
    go(routes::catalogue::staffs);
    auto* table = find<QTableView>(QStringLiteral("staffTable"));
    ASSERT_TRUE(table);
    EXPECT_EQ(tableColumn(table, 0), (QStringList{"Andi", "Budi", "Citra", "Dewi"}));
    EXPECT_EQ(tableColumn(table, 1).first(), QStringLiteral("staff1@demo.test"));
    EXPECT_EQ(table->model()->headerData(3, Qt::Horizontal).toString(), i18n::tr("address").toUpper());

    // Pulling down downloads the staff changed on the server since.
    server.dataset().upsert(
        QStringLiteral("USR"),
        {{"id", "staff-9"}, {"email", "eka@demo.test"}, {"name", "Eka"}, {"phone", "0812"}, {"address", "-"}});
    find<StaffPage>(QStringLiteral("staffPage"))->refresh();
    ASSERT_TRUE(waitFor([&] { return table->model()->rowCount() == 5; }));
    EXPECT_EQ(tableColumn(table, 3).last(), QStringLiteral("-"));

    app->resize(400, 800);
    pause();
    auto* list = find<BaseListView>(QStringLiteral("staffList"));
    ASSERT_TRUE(list);
    const QModelIndex eka = list->model()->index(4, 0);
    EXPECT_EQ(eka.data(ListRole::Subtitle).toString(), QStringLiteral("eka@demo.test • 0812"));
    EXPECT_FALSE(eka.data(ListRole::Caption).isValid()); // an address of "-" is left out of the tile
    EXPECT_EQ(list->model()->index(0, 0).data(ListRole::Subtitle).toString(), QStringLiteral("staff1@demo.test"));
}

// A refresh the server does not answer with 200 changes nothing and says nothing (the request
// asks the client for no overlay); one that gets no answer at all says so. The loader goes
// either way.
TEST_F(CatalogueRoad, AFailedRefreshChangesNothing)
{
    struct Case {
        const char* what;
        fakeserver::FakeServer::Behavior behavior;
        bool overlay;
    };
    const Case cases[] = {
        {"status 500", fakeserver::FakeServer::Behavior::status(500, R"({"error":"rusak"})"), false},
        {"connection reset", fakeserver::FakeServer::Behavior::reset(), true},
    };
    openApp();
    go(routes::catalogue::staffs);
    auto* page = find<StaffPage>(QStringLiteral("staffPage"));
    ASSERT_TRUE(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.dataset().upsert(
            QStringLiteral("USR"),
            {{"id", "staff-new"}, {"email", nullptr}, {"name", "Baru"}, {"phone", nullptr}, {"address", nullptr}});
        server.setBehavior("GET", QStringLiteral("/apis/v1/users"), c.behavior);
        const qsizetype before = server.requests("GET", QStringLiteral("/apis/v1/users")).size();
        page->refresh();
        ASSERT_TRUE(waitFor([&] {
            return server.requests("GET", QStringLiteral("/apis/v1/users")).size() > before
                && std::holds_alternative<StaffLoadFinished>(bloc::controller<StaffBloc>().state());
        }));
        pause(100);
        EXPECT_EQ(page->model()->rowCount(), 4);
        EXPECT_EQ(find<QWidget>(QStringLiteral("errorOverlay")) != nullptr, c.overlay);
        auto* loader = find<QWidget>(QStringLiteral("globalLoader"));
        EXPECT_FALSE(loader && loader->isVisible());
        if (QWidget* overlay = find<QWidget>(QStringLiteral("errorOverlay"))) {
            EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("message"))->text(),
                      i18n::tr("there_is_something_wrong_please_try_again_later"));
            QTest::mouseClick(overlay->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
            pause();
        }
        server.clearBehaviors();
    }
}

TEST_F(CatalogueRoad, PromotionTabsSplitByPeriodInTheDatabase)
{
    openApp();
    go(routes::catalogue::promotions);
    auto* page = find<PromotionListPage>(QStringLiteral("promotionListPage"));
    ASSERT_TRUE(page);
    auto* table = find<QTableView>(QStringLiteral("promotionTable"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_FALSE(tableColumn(table, 0).first().isEmpty());
    EXPECT_EQ(tableColumn(table, 2).first(), i18n::tr("everyday"));
    EXPECT_EQ(tableColumn(table, 3).first(), i18n::tr("all_channel"));
    EXPECT_EQ(tableColumn(table, 4).first(), i18n::tr("no"));

    // A promotion of the past joins the server's list; the tabs split them. The download the page
    // started on opening ends first, so the refresh below is the one that brings it.
    ASSERT_TRUE(waitFor([] { return bloc::BlocBase::pendingEventsOfAll() == 0; }));
    server.dataset().upsert(QStringLiteral("PRM"),
                            {{"id", 2},
                             {"type", "DISC_MIN_PRICE"},
                             {"start", "2020-01-01T00:00:00"},
                             {"end", "2020-12-31T23:59:59"},
                             {"memberOnly", true},
                             {"minimumAmount", 0},
                             {"days", fakeserver::Json::array({1, 7})},
                             {"channelIds", fakeserver::Json::array()},
                             {"buyGet", nullptr},
                             {"discountQuantity", nullptr},
                             {"discountAmount", {{"id", 12}, {"amount", 0}, {"type", "%"}, {"value", 5}}},
                             {"discountTransactionQuantity", nullptr}});
    page->refresh();
    ASSERT_TRUE(waitFor([&] { return page->model()->rowCount() == 2; }));
    for (const auto& [tab, count] :
         {std::pair{PromotionPeriod::active, 1}, {PromotionPeriod::inactive, 1}, {PromotionPeriod::all, 2}}) {
        page->selectTab(tab);
        EXPECT_EQ(page->model()->rowCount(), count);
    }
    page->selectTab(PromotionPeriod::inactive);
    table = find<QTableView>(QStringLiteral("promotionTable"));
    ASSERT_TRUE(table);
    EXPECT_EQ(tableColumn(table, 2).first(), i18n::tr("sunday") + QStringLiteral(", ") + i18n::tr("saturday"));
    EXPECT_EQ(tableColumn(table, 4).first(), i18n::tr("yes"));

    // An empty tab shows the no-data view; another tab shows its promotions again.
    server.dataset().remove(QStringLiteral("PRM"), 2);
    page->refresh();
    ASSERT_TRUE(waitFor([&] { return page->model()->rowCount() == 0; }));
    pause();
    EXPECT_TRUE(find<StatusBody>(QStringLiteral("noData")));
    page->selectTab(PromotionPeriod::all);
    pause();
    EXPECT_EQ(page->model()->rowCount(), 1);
    EXPECT_TRUE(find<QTableView>(QStringLiteral("promotionTable")));
}

// The first tab keeps every promotion, running or not, from the moment the list opens; also when
// the page's memory held the number of another tab before (as a page built in reused memory may).
TEST_F(CatalogueRoad, TheFirstTabListsActiveAndInactivePromotionsAlike)
{
    server.dataset().upsert(QStringLiteral("PRM"),
                            {{"id", 2},
                             {"type", "DISC_MIN_PRICE"},
                             {"start", "2020-01-01T00:00:00"},
                             {"end", "2020-12-31T23:59:59"},
                             {"memberOnly", false},
                             {"minimumAmount", 0},
                             {"days", fakeserver::Json::array()},
                             {"channelIds", fakeserver::Json::array()},
                             {"buyGet", nullptr},
                             {"discountQuantity", nullptr},
                             {"discountAmount", {{"id", 12}, {"amount", 0}, {"type", "%"}, {"value", 5}}},
                             {"discountTransactionQuantity", nullptr}});
    checkVersion();
    openApp();
    ASSERT_EQ(Realms::get().all<Promotion>().size(), 2);
    go(routes::catalogue::promotions);
    auto* page = find<PromotionListPage>(QStringLiteral("promotionListPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tab(), PromotionPeriod::all);
    auto* table = find<QTableView>(QStringLiteral("promotionTable"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->model()->rowCount(), 2);
    for (auto* chip : page->findChildren<QAbstractButton*>(QStringLiteral("promotionTab")))
        EXPECT_EQ(chip->property("selected").toBool(),
                  chip->property("tab").toString() == QStringLiteral("all_status"));

    for (const PromotionPeriod stale : {PromotionPeriod::active, PromotionPeriod::inactive}) {
        SCOPED_TRACE(int(stale));
        alignas(PromotionListPage) unsigned char memory[sizeof(PromotionListPage)];
        const int value = int(stale);
        for (std::size_t at = 0; at + sizeof value <= sizeof memory; at += sizeof value)
            std::memcpy(memory + at, &value, sizeof value);
        auto* fresh = new (memory) PromotionListPage;
        EXPECT_EQ(fresh->tab(), PromotionPeriod::all);
        EXPECT_EQ(fresh->model()->rowCount(), 2);
        fresh->~PromotionListPage();
    }
}

// With QUORVEL_PICTURES_DIR set: every catalogue screen in both themes and both layouts.
TEST_F(CatalogueRoad, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    // The cashier's own language, whatever an earlier test in the process chose.
    const testsupport::LanguageScope language(i18n::fallbackLocale());
    const auto member = Realms::get().list<Customer>(QStringLiteral("name == 'Pelanggan 5'")).front();
    Realms::get().write([&] {
        Customer c = member;
        c.setMembershipCode(QStringLiteral("MBR-0005-2026"));
        Realms::get().add(c, objectdb::Update::Modified);
    });
    // The first-use tour was taken already.
    QStringList shown;
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    Preferences::setStrings(shown);
    openApp();
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            app->resize(size);
            pause(200);
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            const auto shoot
                = [&](const QString& location, const QString& name, const std::function<bool()>& ready = {}) {
                      go(location);
                      pause(400);
                      if (ready) {
                          EXPECT_TRUE(waitFor(ready)) << name.toStdString();
                      }
                      EXPECT_TRUE(waitForOneShotAnimations(*app)) << name.toStdString();
                      app->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('_') + suffix);
                  };
            // The promotions are shown once their rows are drawn, in the table or as tiles.
            const auto promotionsShown = [&] {
                for (auto* view : app->findChildren<QAbstractItemView*>())
                    if (view->isVisible() && view->model() && view->model()->rowCount() > 0
                        && (view->objectName() == QStringLiteral("promotionTable")
                            || view->objectName() == QStringLiteral("promotionList")))
                        return true;
                return false;
            };
            shoot(routes::catalogue::customers, QStringLiteral("customer_list"));
            shoot(routes::catalogue::customerCreate, QStringLiteral("customer_form_new"));
            press(QStringLiteral("save"));
            pause(200);
            EXPECT_TRUE(waitForOneShotAnimations(*app));
            app->grab().save(dir + QStringLiteral("/customer_form_errors_") + suffix);
            shoot(routes::catalogue::customers + QLatin1Char('/') + member.id().toHex(),
                  QStringLiteral("customer_form_member"));
            shoot(routes::catalogue::staffs, QStringLiteral("staff_list"));
            shoot(routes::catalogue::promotions, QStringLiteral("promotion_list"), promotionsShown);
            go(routes::shell::home);
        }
    }
}
