// The outlet choice against the fake server: what the list shows, and where a choice leads
// with and without a session in the answer.

#include "tests/quorvel/module/account/sign_in/onboarding_fixture.h"

#include "quorvel/module/account/select_device/select_device_page.h"
#include "quorvel/module/account/select_outlet/choice_row.h"
#include "quorvel/module/account/select_outlet/select_outlet_bloc.h"
#include "quorvel/module/account/select_outlet/select_outlet_page.h"
#include "quorvel/module/account/sign_in/sign_in_route.h"

#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/global_loader.h"
#include "platform/bloc/provider.h"
#include "quorvel/helper/preference/preferences.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

using api::Json;

namespace {

SelectOutletBloc& outletController()
{
    return bloc::Provider::of<SelectOutletBloc>();
}

std::string pngBase64(QColor fill = Qt::darkGreen)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

Json outlet(qint64 id, const char* name, Json phone, Json address, Json image)
{
    return Json{{"id", id},           {"name", name},   {"phoneNumber", phone},
                {"address", address}, {"image", image}, {"version", 1}};
}

} // namespace

class SelectOutletTest : public OnboardingFixture {
protected:
    // Opens the outlet choice with the sign-in answer changed by `changes`.
    void open(const Json& changes = Json{{"outletId", nullptr}})
    {
        api::SignInResponse response;
        response.parse(signInAnswer(changes));
        go(QStringLiteral("/select-outlet"), SignInRoute::extraOf(std::make_shared<api::SignInResponse>(response)));
        settle(outletController());
    }
    SelectOutletPage* page() { return qobject_cast<SelectOutletPage*>(top()); }
    QList<ChoiceRow*> rows() { return page()->findChildren<ChoiceRow*>(); }
    BaseBodyStatus status() { return page()->findChild<BaseScaffold*>()->currentStatus(); }
};

TEST_F(SelectOutletTest, RowsShowPictureOrInitialsAndOnlyMeaningfulContactLines)
{
    server.dataset().outlets = {
        outlet(10, "outlet demo", "-", "", nullptr),
        outlet(11, "Kopi Senja", "0812", "Jl. Senja 2", pngBase64()),
        outlet(12, "Toko", nullptr, "-", "bm90IGFuIGltYWdl"),
        outlet(13, "Warung Bu Sri", nullptr, nullptr, pngBase64(Qt::transparent)),
    };
    open();
    ASSERT_EQ(status(), BaseBodyStatus::loaded);
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0]->lines(), QStringList{QStringLiteral("outlet demo")});
    EXPECT_FALSE(shown[0]->showsPicture());
    EXPECT_EQ(shown[0]->initials(), QStringLiteral("OD"));
    EXPECT_EQ(shown[1]->lines(),
              (QStringList{QStringLiteral("Kopi Senja"), QStringLiteral("0812"), QStringLiteral("Jl. Senja 2")}));
    EXPECT_TRUE(shown[1]->showsPicture());
    EXPECT_FALSE(shown[2]->showsPicture()); // Base64 of something that is no picture
    // A picture with nothing to see would leave a bare circle: the initials stand in.
    EXPECT_FALSE(shown[3]->showsPicture());
    EXPECT_EQ(shown[3]->initials(), QStringLiteral("WB"));
    EXPECT_EQ(server.requests("GET", QStringLiteral("/apis/v1/outlets"))[0].queryValue(QStringLiteral("userId")),
              QStringLiteral("kasir@demo.test"));
}

TEST_F(SelectOutletTest, TheListAnswerDecidesBetweenRowsAndTheFailureView)
{
    struct Case {
        const char* name;
        fakeserver::FakeServer::Behavior behavior;
        BaseBodyStatus status;
        std::optional<QString> overlay;
    };
    const Case cases[] = {
        {"empty list", fakeserver::FakeServer::Behavior::status(200, "[]"), BaseBodyStatus::loaded, std::nullopt},
        {"refused", fakeserver::FakeServer::Behavior::status(500, R"({"error":"gangguan"})"), BaseBodyStatus::fail,
         std::nullopt},
        {"unreadable", fakeserver::FakeServer::Behavior::status(200, R"([{"name":"no id"}])"), BaseBodyStatus::fail,
         i18n::tr("unknown_error_please_try_again")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        go(QStringLiteral("/"));
        server.clearBehaviors();
        server.setBehavior("GET", QStringLiteral("/apis/v1/outlets"), c.behavior);
        open();
        EXPECT_EQ(overlayMessage(), c.overlay);
        if (c.overlay) {
            router().pop();
            settle();
        }
        ASSERT_TRUE(page());
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(rows().isEmpty());
    }
    // The refusal's text is shown by the client's own error handling.
    ASSERT_EQ(host->overlays.size(), 1);
    EXPECT_TRUE(host->overlays[0].contains(QStringLiteral("gangguan")));
}

TEST_F(SelectOutletTest, AChoiceLeadsToTheDeviceChoiceOrStoresTheSession)
{
    struct Case {
        const char* name;
        bool deviceId;
        bool token;
        QString landsOn;
        bool stored;
    };
    const Case cases[] = {
        {"no device, no session", false, false, QStringLiteral("/select-device"), false},
        {"device, no session", true, false, QStringLiteral("/select-device"), false},
        {"session for a sign-in without device", false, true, QStringLiteral("/select-outlet"), false},
        {"session", true, true, QStringLiteral("/synchronization"), true},
    };
    server.dataset().outlets = {outlet(10, "Satu", "-", "-", nullptr), outlet(11, "Dua", "-", "-", nullptr)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.route(
            "GET", QStringLiteral("/apis/v1/select-outlet"), [token = c.token](const fakeserver::RecordedRequest&) {
                auto response = fakeserver::FakeResponse::json(Json::object());
                if (token)
                    response.headers.append(qMakePair(QByteArray("Authorization"), QByteArray("Bearer tok-9")));
                return response;
            });
        server.clearRequests();
        go(QStringLiteral("/"));
        open(c.deviceId ? Json{{"outletId", nullptr}} : Json{{"outletId", nullptr}, {"deviceId", nullptr}});
        ASSERT_EQ(rows().size(), 2);
        QTest::mouseClick(rows()[1], Qt::LeftButton);
        settle(outletController());
        settle();

        const auto requests = server.requests("GET", QStringLiteral("/apis/v1/select-outlet"));
        ASSERT_EQ(requests.size(), 1);
        QStringList keys;
        for (const auto& pair : requests[0].query)
            keys << pair.first;
        EXPECT_EQ(keys,
                  c.deviceId ? (QStringList{QStringLiteral("id"), QStringLiteral("deviceId")})
                             : QStringList{QStringLiteral("id")});
        EXPECT_EQ(requests[0].queryValue(QStringLiteral("id")), QStringLiteral("11"));
        EXPECT_EQ(location(), c.landsOn);
        EXPECT_EQ(Preferences::contain(PreferenceKey::SESSION_ID), c.stored);
        if (c.stored) {
            EXPECT_EQ(Preferences::getString(PreferenceKey::SESSION_ID), QStringLiteral("tok-9"));
            EXPECT_EQ(Preferences::getInt(PreferenceKey::DEVICE), 100);
            EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), 11);
        }
        if (c.landsOn == QLatin1String("/select-device")) {
            auto* devicePage = qobject_cast<SelectDevicePage*>(top());
            ASSERT_TRUE(devicePage);
            EXPECT_EQ(devicePage->signInResponse()->outletId, 11);
        }
        if (c.token && !c.deviceId) {
            EXPECT_EQ(overlayMessage(), i18n::tr("unknown_error_please_try_again"));
        }
    }
}

// The list's loading shows in the body; only sending the choice holds the screen under the
// global loader, which is gone again whatever the server answered.
TEST_F(SelectOutletTest, OnlySendingTheChoiceShowsTheGlobalLoader)
{
    struct RecordingLoader : GlobalLoader {
        void show() override { calls << QStringLiteral("show"); }
        void hide() override { calls << QStringLiteral("hide"); }
        QStringList calls;
    };
    auto loader = std::make_shared<RecordingLoader>();
    GlobalLoader::install(loader);
    server.dataset().outlets = {outlet(10, "Satu", "-", "-", nullptr)};
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        server.setBehavior("GET", QStringLiteral("/apis/v1/select-outlet"),
                           fakeserver::FakeServer::Behavior::status(status, "{}"));
        go(QStringLiteral("/"));
        loader->calls.clear();
        open();
        EXPECT_TRUE(loader->calls.isEmpty());
        ASSERT_EQ(rows().size(), 1);
        QTest::mouseClick(rows()[0], Qt::LeftButton);
        settle(outletController());
        settle();
        EXPECT_EQ(loader->calls, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));
    }
    GlobalLoader::install(nullptr);
}
