// The signed-in account's own screens as the owner uses them: synchronising now and reading
// the synchronisation history, clearing the local data with uploads still waiting, and deleting
// the merchant (refused, then confirmed).

#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/module/account/delete_merchant/delete_merchant_page.h"
#include "quorvel/module/account/synchronization_history/synchronization_history_page.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/live_list_model.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"
#include "quorvel/constant/enums.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/api_history_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_sync.h"
#include "quorvel/realm/sync_queue_dao.h"

#include <QLabel>
#include <QPushButton>

// Adds a step that signs in with a given role group and goes straight to the account screen. The
// screen counts as ready once the advanced-setting tile shows.
class AccountSettings : public AccountRoad {
protected:
    // Signed in as role, on the account screen.
    void openAccount(const QString& role = QStringLiteral("Owner"))
    {
        // The session is stored before the root view exists, so the view is built signed in.
        signIn(role);
        open();
        m_app->router()->go(QStringLiteral("/account"));
        // A failure here only returns from openAccount; the test body then fails at its own next
        // check.
        ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("advancedSetting")) != nullptr; }));
    }
};

TEST_F(AccountSettings, SyncNowThenTheHistoryListsTheCallsOfTheSync)
{
    openAccount();
    // Starting with no history rows means every row counted afterwards was logged by this sync.
    ASSERT_EQ(Realms::get().count<ApiHistory>(), 0);
    tap(QStringLiteral("syncNow"));
    // The LAST_SYNC preference appearing is taken as the end of the sync.
    ASSERT_TRUE(waitFor([&] { return Preferences::getString(PreferenceKey::LAST_SYNC).has_value(); }));
    // Allows history rows still being written to land before they are counted.
    pause(200);
    const qint64 logged = Realms::get().count<ApiHistory>();
    ASSERT_GT(logged, 0);
    // The account screen shows the new time of the last synchronisation.
    ASSERT_TRUE(waitFor([&] {
        auto* tile = find(QStringLiteral("synchronization"));
        auto* subtitle = tile ? tile->findChild<QLabel*>(QStringLiteral("subtitle")) : nullptr;
        // The subtitle must equal the stored LAST_SYNC string exactly, not a reformatted time.
        return subtitle && subtitle->text() == *Preferences::getString(PreferenceKey::LAST_SYNC);
    }));

    tap(QStringLiteral("history"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/synchronization-histories"); }));
    auto* page = find<SynchronizationHistoryPage>(QStringLiteral("synchronizationHistoryPage"));
    ASSERT_TRUE(page);
    // The list must show every stored row, no more and no fewer.
    ASSERT_TRUE(waitFor([&] { return page->model()->rowCount() == logged; }));
    EXPECT_FALSE(page->showsNoData());
    // Newest first, each a download of the sync with its status.
    const auto stored = Realms::get().query<ApiHistory>(QStringLiteral("TRUEPREDICATE SORT(date DESC)"));
    const QModelIndex first = page->model()->index(0);
    EXPECT_EQ(first.data(ListRole::Title).toString(), stored.at(0).name().value_or(QString()));
    EXPECT_EQ(first.data(ApiHistoryDelegate::Type).toString(), QStringLiteral("IN"));
    // Only the leading status code is checked; the reason text after it may vary.
    EXPECT_TRUE(first.data(ApiHistoryDelegate::Status).toString().startsWith(QStringLiteral("200")));

    // A row logged while the screen is open comes in at the top without a tap.
    ApiHistory fresh(
        0,
        ApiHistory::Named{.name = QStringLiteral("Save customer"),
                          .type = QStringLiteral("OUT"),
                          .status = QStringLiteral("500 Internal Server Error"),
                          .date = objectdb::Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(60))});
    ApiHistoryDao::insertOrUpdate(fresh);
    // No refresh is triggered: the model follows the store on its own.
    ASSERT_TRUE(waitFor([&] { return page->model()->rowCount() == logged + 1; }));
    EXPECT_EQ(page->model()->index(0).data(ListRole::Title).toString(), QStringLiteral("Save customer"));

    // Cleared data leaves the no-data view.
    Realms::clear();
    // Realms::clear empties the store under the open page, which must switch to its no-data view.
    ASSERT_TRUE(waitFor([&] { return page->showsNoData(); }));
}

// A status is shown whole: on one line where the row has room, wrapped in its column where it has
// not, never cut short; the name and the time keep a column of their own.
TEST_F(AccountSettings, TheHistoryShowsAStatusWhole)
{
    const QString status = QStringLiteral("500 Internal Server Error");
    const QString longStatus = QStringLiteral("503 Service Temporarily Unavailable Because Of Maintenance");
    openAccount();
    // id becomes 2000 for the long status and 3000 for the short one, dated 2 s and 3 s ahead, so
    // the short status is newer and sorts to row 0.
    qint64 id = 1000;
    for (const QString& text : {longStatus, status})
        ApiHistoryDao::insertOrUpdate(ApiHistory(
            id += 1000,
            ApiHistory::Named{.name = QStringLiteral("Save customer"),
                              .type = QStringLiteral("OUT"),
                              .status = text,
                              .date
                              = objectdb::Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(id / 1000))}));
    // When the variable is unset or empty, no screenshots are saved.
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        m_app->resize(size);
        pause(200);
        // Each width has its own route table: open the history in it.
        m_app->router()->go(QStringLiteral("/synchronization-histories"));
        SynchronizationHistoryPage* page = nullptr;
        ASSERT_TRUE(waitFor([&] {
            page = find<SynchronizationHistoryPage>(QStringLiteral("synchronizationHistoryPage"));
            // The page, both rows and the list must all be showing before any geometry is read.
            return page && page->isVisible() && page->model()->rowCount() == 2 && page->list()->isVisible();
        }));
        pause(200);
        ASSERT_LE(page->width(), size.width());
        if (!dir.isEmpty())
            m_app->grab().save(
                dir + QStringLiteral("/synchronization_history_%1x%2.png").arg(size.width()).arg(size.height()));
        for (int rowIndex : {0, 1}) {
            const QModelIndex index = page->model()->index(rowIndex);
            const QString shown = index.data(ApiHistoryDelegate::Status).toString();
            const QRect row = page->list()->visualRect(index);
            ASSERT_GT(row.width(), 300);
            // The delegate's own layout is recomputed for the row's real rectangle, giving the
            // status column and its wrapped lines.
            const auto layout = ApiHistoryDelegate::layoutOf(row, index.data(ListRole::Title).toString(),
                                                             index.data(ApiHistoryDelegate::When).toString(), shown);
            // Joining the wrapped lines with spaces must give back the whole status, so no word
            // was dropped or cut.
            EXPECT_EQ(layout.statusLines.join(QLatin1Char(' ')), shown);
            const QFontMetrics metrics(BaseTheme::font(14, 700));
            for (const QString& line : layout.statusLines)
                EXPECT_LE(metrics.horizontalAdvance(line), layout.status.width()) << line.toStdString();
            // The wrapped lines stacked together must fit within the row's height.
            EXPECT_LE(layout.statusLines.size() * metrics.height(), row.height()) << "every line inside the row";
            EXPECT_TRUE(row.contains(layout.status));
            // The name and time column ends before the status column begins, so the two never
            // overlap.
            EXPECT_LT(layout.texts.right(), layout.status.left());
            EXPECT_GE(layout.texts.width(), metrics.horizontalAdvance(QStringLiteral("Save customer")))
                << "the name keeps its room";
            // Only the short status at the wide size is required to stay on a single line; the
            // long one may wrap at either width.
            if (shown == status && size.width() == 1280) {
                EXPECT_EQ(layout.statusLines.size(), 1) << "one line where the row has room";
            }
        }
    }
}

TEST(SynchronizationHistoryStatus, TheStatusColourFollowsTheCode)
{
    // 200 through 299 count as success, whatever text follows the code.
    for (const char* ok : {"200 OK", "201 Created", "299 x"})
        EXPECT_TRUE(SynchronizationHistoryPage::isSuccess(QString::fromLatin1(ok))) << ok;
    // 199 and 300 fall just outside the range, "" and "20" have no full code, and "OK 200" does
    // not start with its code.
    for (const char* bad : {"199 x", "300 Multiple Choices", "404 Not Found", "500 Error", "", "20", "OK 200"})
        EXPECT_FALSE(SynchronizationHistoryPage::isSuccess(QString::fromLatin1(bad))) << bad;
}

TEST_F(AccountSettings, ClearingLocalDataWarnsOfUploadsStillWaiting)
{
    openAccount();
    // Two uploads are left waiting so the warning has a count to show.
    SyncQueueDao::add(QStringLiteral("order-a"), SyncQueueType::ORDER);
    SyncQueueDao::add(QStringLiteral("order-b"), SyncQueueType::ORDER);
    tap(QStringLiteral("advancedSetting"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/advanced-settings"); }));

    // The warning names how many would be lost; declining keeps them.
    tap(QStringLiteral("resynchronizeData"));
    QWidget* dialog = top();
    ASSERT_TRUE(dialog);
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_TRUE(message);
    // The translated message carries the waiting count, here "2".
    EXPECT_EQ(message->text(), i18n::tr("resynchronize_pending_data_message", {QStringLiteral("2")}));
    ASSERT_TRUE(answer(false));
    // Declining leaves both uploads in the queue and the user on the same screen.
    EXPECT_EQ(Realms::get().count<SyncQueue>(), 2);
    EXPECT_EQ(location(), QStringLiteral("/advanced-settings"));

    // Confirmed knowingly: cleared and synchronised again.
    tap(QStringLiteral("resynchronizeData"));
    ASSERT_TRUE(answer(true));
    // Confirming empties the queue and sends the user back to the home route, still signed in.
    EXPECT_EQ(Realms::get().count<SyncQueue>(), 0);
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/"); })) << location().toStdString();
    EXPECT_TRUE(Privates::authenticated());

    // With nothing waiting the plain question is asked.
    m_app->router()->go(QStringLiteral("/advanced-settings"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("resynchronizeData")) != nullptr; }));
    tap(QStringLiteral("resynchronizeData"));
    ASSERT_TRUE(top()->findChild<QLabel*>(QStringLiteral("message")));
    // With the queue empty, the message carries no count.
    EXPECT_EQ(top()->findChild<QLabel*>(QStringLiteral("message"))->text(), i18n::tr("resynchronize_data_message"));
    ASSERT_TRUE(answer(false));

    // The customer display switch is kept.
    tap(QStringLiteral("disableCustomerDisplaySwitch"));
    // Each tap flips the stored preference, so two taps return it to false.
    EXPECT_EQ(Preferences::getBool(PreferenceKey::DISABLE_CUSTOMER_DISPLAY), true);
    tap(QStringLiteral("disableCustomerDisplaySwitch"));
    EXPECT_EQ(Preferences::getBool(PreferenceKey::DISABLE_CUSTOMER_DISPLAY), false);

    // The database goes to the sharer.
    tap(QStringLiteral("sendDatabase"));
    // Exactly one share, of the database file's own path.
    ASSERT_EQ(sharer->files.size(), 1);
    EXPECT_EQ(sharer->files[0], Realms::path());
}

TEST_F(AccountSettings, DeletionOpensOnlyForTheExactOutletNameThenSignsOut)
{
    openAccount();
    tap(QStringLiteral("advancedSetting"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("deleteMerchant")) != nullptr; }));
    tap(QStringLiteral("deleteMerchant"));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/delete-merchant"); }));
    auto* button = find<QPushButton>(QStringLiteral("delete"));
    ASSERT_TRUE(button);

    // The typed name must match exactly: an empty field, a change of case, a leading or trailing
    // space and a shortened name all leave the button disabled.
    for (const char* typed : {"", "outlet demo", "Outlet Demo ", " Outlet Demo", "Outlet Dem"}) {
        type(QStringLiteral("confirmation"), QString::fromLatin1(typed));
        EXPECT_FALSE(button->isEnabled()) << '"' << typed << '"';
    }
    type(QStringLiteral("confirmation"), QStringLiteral("Outlet Demo"));
    EXPECT_TRUE(button->isEnabled());

    // "no" sends nothing.
    tap(QStringLiteral("delete"));
    ASSERT_TRUE(answer(false));
    // Answering no sends no DELETE request at all.
    EXPECT_TRUE(server.requests("DELETE", QStringLiteral("/rest/api/v7/delete-merchant")).isEmpty());

    // Refused: the server's text shows; the user stays signed in on the screen with the name typed.
    server.setBehavior("DELETE", QStringLiteral("/rest/api/v7/delete-merchant"),
                       fakeserver::FakeServer::Behavior::status(400, R"({"error":"Penghapusan ditolak"})"), 1);
    tap(QStringLiteral("delete"));
    ASSERT_TRUE(answer(true));
    // overlay() looks for "errorOverlay", which the handler installed in SetUp shows with the
    // server's text.
    ASSERT_TRUE(waitFor([&] { return overlay().has_value(); }));
    EXPECT_EQ(*overlay(), QStringLiteral("Penghapusan ditolak"));
    closeOverlay();
    EXPECT_EQ(location(), QStringLiteral("/delete-merchant"));
    EXPECT_TRUE(Privates::authenticated());
    // The refusal leaves the fake server's merchant in place.
    EXPECT_FALSE(server.dataset().merchantDeleted);

    // Confirmed: told first, signed out only once the user closed the message.
    tap(QStringLiteral("delete"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return overlay(QStringLiteral("successOverlay")).has_value(); }));
    EXPECT_TRUE(server.dataset().merchantDeleted);
    // After success the session is still there while the success message shows.
    EXPECT_TRUE(Privates::authenticated());
    closeOverlay();
    // Only closing the message signs the user out and brings up the sign-in route.
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/sign-in"); })) << location().toStdString();
    EXPECT_FALSE(Privates::authenticated());
}

TEST_F(AccountSettings, WithoutTheOwnerRoleOrAnOutletNameThereIsNoDeletion)
{
    // The role group in capitals does not count as the owner's here: the delete tile stays hidden.
    openAccount(QStringLiteral("OWNER"));
    tap(QStringLiteral("advancedSetting"));
    // The send-database tile showing proves the screen is built, so the missing delete tile is
    // meaningful.
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("sendDatabase")) != nullptr; }));
    EXPECT_EQ(find(QStringLiteral("deleteMerchant")), nullptr);

    // An outlet without a name leaves nothing that could be typed to confirm.
    EXPECT_FALSE(DeleteMerchantPage::confirms(QString(), QString()));
    EXPECT_FALSE(DeleteMerchantPage::confirms(QStringLiteral(" "), QString()));
    EXPECT_TRUE(DeleteMerchantPage::confirms(QStringLiteral("Outlet Demo"), QStringLiteral("Outlet Demo")));
    // The stored outlet loses its name, so the page has nothing that could be typed to match.
    api::OutletItem nameless = Privates::currentOutlet();
    nameless.name.reset();
    Privates::setCurrentOutlet(nameless);
    m_app->router()->go(QStringLiteral("/delete-merchant"));
    ASSERT_TRUE(waitFor([&] { return find<QPushButton>(QStringLiteral("delete")) != nullptr; }));
    // Reached by route despite the hidden tile, the page still keeps its button disabled.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("delete"))->isEnabled());
}

TEST_F(AccountSettings, SignOutWarnsOfUploadsStillWaitingAndKeepsThem)
{
    openAccount();
    SyncQueueDao::add(QStringLiteral("order-a"), SyncQueueType::ORDER);
    tap(QStringLiteral("signOut"));
    // One waiting upload changes the confirm button's text to the warning form.
    ASSERT_TRUE(top()->findChild<QAbstractButton*>(QStringLiteral("positive")));
    EXPECT_EQ(top()->findChild<QAbstractButton*>(QStringLiteral("positive"))->text(), i18n::tr("sign_out_anyway"));
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/sign-in"); }));
    // Signing out keeps the waiting upload in the queue.
    EXPECT_EQ(Realms::get().count<SyncQueue>(), 1);
}
