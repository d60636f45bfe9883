// The device choice against the fake server: the list, the binding body, and where a binding
// leads with and without a session in the answer.

#include "tests/quorvel/module/account/sign_in/onboarding_fixture.h"

#include "quorvel/module/account/select_device/select_device_bloc.h"
#include "quorvel/module/account/select_device/select_device_page.h"
#include "quorvel/module/account/select_outlet/choice_row.h"
#include "quorvel/module/account/sign_in/sign_in_route.h"

#include "base/src/widget/base_scaffold.h"
#include "platform/bloc/provider.h"
#include "quorvel/helper/preference/preferences.h"

using api::Json;

namespace {

SelectDeviceBloc& controller()
{
    return bloc::Provider::of<SelectDeviceBloc>();
}

} // namespace

class SelectDeviceTest : public OnboardingFixture {
protected:
    void open()
    {
        api::SignInResponse response;
        response.parse(signInAnswer());
        go(QStringLiteral("/select-device"), SignInRoute::extraOf(std::make_shared<api::SignInResponse>(response)));
        settle(controller());
    }
    SelectDevicePage* page() { return qobject_cast<SelectDevicePage*>(top()); }
    QList<ChoiceRow*> rows() { return page() ? page()->findChildren<ChoiceRow*>() : QList<ChoiceRow*>{}; }
};

TEST_F(SelectDeviceTest, TheListShowsEachDeviceAndAnUnreadableOneFailsTheList)
{
    server.dataset().devices = {Json{{"id", 100}, {"name", "Kasir Depan"}, {"terminalId", "T-100"}},
                                Json{{"id", 101}, {"name", nullptr}, {"terminalId", nullptr}}};
    open();
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows()[0]->lines(), (QStringList{QStringLiteral("Kasir Depan"), QStringLiteral("T-100")}));
    EXPECT_EQ(rows()[0]->initials(), QStringLiteral("KD"));
    EXPECT_EQ(rows()[1]->lines(), (QStringList{QString(), QString()}));
    EXPECT_EQ(rows()[1]->initials(), QString());
    EXPECT_EQ(server.requests("GET", QStringLiteral("/apis/v1/devices"))[0].queryValue(QStringLiteral("outletId")),
              QStringLiteral("10"));

    go(QStringLiteral("/"));
    server.dataset().devices = {Json{{"id", "seratus"}, {"name", "Kasir"}}};
    open();
    EXPECT_EQ(overlayMessage(), i18n::tr("unknown_error_please_try_again"));
    router().pop();
    settle();
    EXPECT_EQ(page()->findChild<BaseScaffold*>()->currentStatus(), BaseBodyStatus::fail);
}

TEST_F(SelectDeviceTest, ABindingWithASessionMovesOnAndOneWithoutEndsOnSignInWithAReason)
{
    struct Case {
        const char* name;
        bool token;
    };
    for (const Case& c : {Case{"without session", false}, Case{"with session", true}}) {
        SCOPED_TRACE(c.name);
        server.route(
            "PUT", QStringLiteral("/apis/v1/select-device"), [token = c.token](const fakeserver::RecordedRequest&) {
                auto response = fakeserver::FakeResponse::json(Json::object());
                if (token)
                    response.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer  tok-7 ")));
                return response;
            });
        server.clearRequests();
        go(QStringLiteral("/"));
        open();
        ASSERT_EQ(rows().size(), 2);
        QTest::mouseClick(rows()[1], Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !server.requests("PUT", QStringLiteral("/apis/v1/select-device")).isEmpty(); }, 10000));
        settle(controller());
        settle();

        const Json body = server.requests("PUT", QStringLiteral("/apis/v1/select-device"))[0].json();
        std::vector<std::string> keys;
        for (const auto& [key, value] : body.items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "userId", "fingerprintId", "tokenId", "outletId"}));
        EXPECT_EQ(body["id"], 101);
        EXPECT_EQ(body["userId"], "kasir@demo.test");
        EXPECT_TRUE(body["tokenId"].is_null());
        EXPECT_EQ(body["outletId"], 10);

        if (c.token) {
            EXPECT_EQ(location(), QStringLiteral("/synchronization"));
            EXPECT_EQ(Preferences::getString(PreferenceKey::SESSION_ID), QStringLiteral("tok-7"));
            EXPECT_EQ(Preferences::getInt(PreferenceKey::DEVICE), 101);
            EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 10);
        } else {
            EXPECT_EQ(overlayMessage(), i18n::tr("device_is_chosen_please_sign_in_again"));
            router().pop();
            settle();
            EXPECT_EQ(location(), QStringLiteral("/sign-in"));
            EXPECT_FALSE(Preferences::contain(PreferenceKey::SESSION_ID));
            EXPECT_FALSE(Preferences::contain(PreferenceKey::DEVICE));
        }
    }
}
