// The onboarding form's own rules against the fake server's district list: provinces once each,
// cities of the chosen province, a stale city after another province, the "other" business type,
// and a district list that does not come.

#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/module/account/onboarding/onboarding_page.h"

#include "base/src/widget/base_spinner_field.h"
#include "base/src/widget/status_body.h"
#include "platform/i18n/translator.h"

using fakeserver::FakeResponse;
using fakeserver::Json;

// Opens the onboarding form on top of the sign-in route and reads the pickers' titles. The form
// counts as ready only once its district request has been answered.
class OnboardingForm : public AccountRoad {
protected:
    OnboardingPage* openForm()
    {
        open();
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(waitFor([&] { return location() == QStringLiteral("/sign-in"); }));
        // The phone number and e-mail address are handed over as route extras, standing in for the
        // sign-in step that would pass them.
        m_app->router()->pushRoute(QStringLiteral("/onboarding"),
                                   router::Extra{{QStringLiteral("phoneNumber"), QStringLiteral("+62811")},
                                                 {QStringLiteral("emailAddress"), QStringLiteral("baru@demo.test")}});
        OnboardingPage* page = nullptr;
        EXPECT_TRUE(waitFor([&] {
            page = find<OnboardingPage>(QStringLiteral("onboardingPage"));
            return page && !page->isLoading();
        }));
        // Null when the page never showed; callers check before using it.
        return page;
    }

    static QStringList titles(const SpinnerItems& items)
    {
        QStringList out;
        for (const auto& item : items)
            out << item->title;
        return out;
    }
};

TEST_F(OnboardingForm, ProvincesCitiesAndTheOtherBusinessType)
{
    // Jawa Barat appears twice, with Bandung and then Bogor, to test de-duplication and ordering.
    server.route("GET", QStringLiteral("/rest/api/general/districts"), [](const fakeserver::RecordedRequest&) {
        return FakeResponse::json(Json{{"details",
                                        Json::array({{{"district", "Bandung"}, {"province", "Jawa Barat"}},
                                                     {{"district", "Sleman"}, {"province", "DI Yogyakarta"}},
                                                     {{"district", "Bogor"}, {"province", "Jawa Barat"}}})}});
    });
    OnboardingPage* page = openForm();
    ASSERT_TRUE(page && page->districts());
    const api::DistrictResponse& districts = *page->districts();
    // Provinces come once each, in the order they first appear in the list.
    EXPECT_EQ(titles(OnboardingPage::provincesOf(districts)),
              (QStringList{QStringLiteral("Jawa Barat"), QStringLiteral("DI Yogyakarta")}));
    // The cities of a province keep the server's order.
    EXPECT_EQ(titles(OnboardingPage::citiesOf(districts, QStringLiteral("Jawa Barat"))),
              (QStringList{QStringLiteral("Bandung"), QStringLiteral("Bogor")}));
    EXPECT_EQ(OnboardingPage::businessTypes().size(), 26);

    // A city of the first province is no choice in the second: the picker shows none and the
    // form asks for one.
    page->chooseProvince(OnboardingPage::provincesOf(districts)[0]);
    page->chooseCity(OnboardingPage::citiesOf(districts, QStringLiteral("Jawa Barat"))[0]);
    // Changing the province clears the Jawa Barat city chosen before, so the picker shows nothing.
    page->chooseProvince(OnboardingPage::provincesOf(districts)[1]);
    pause();
    auto* city = find<BaseSpinnerField>(QStringLiteral("city"));
    ASSERT_TRUE(city);
    EXPECT_EQ(city->current(), nullptr);
    // Sending with no city marks the field as required.
    tap(QStringLiteral("send"));
    EXPECT_EQ(city->errorText(), i18n::tr("this_field_is_required"));

    // "other" asks for the business type in words and sends them.
    EXPECT_EQ(find(QStringLiteral("otherBusinessType")), nullptr);
    // The last business type is the "other" choice, which reveals a free-text field.
    page->chooseBusinessType(OnboardingPage::businessTypes().last());
    pause();
    ASSERT_NE(find(QStringLiteral("otherBusinessType")), nullptr);
    type(QStringLiteral("otherBusinessType"), QStringLiteral("Toko bunga"));
    // The typed words, not a type key, go into the request's business type.
    EXPECT_EQ(page->request().businessType, QStringLiteral("Toko bunga"));
    page->chooseBusinessType(OnboardingPage::businessTypes()[0]);
    pause();
    EXPECT_EQ(find(QStringLiteral("otherBusinessType")), nullptr);
    // Picking a listed type removes the free-text field and sends that type's key instead.
    EXPECT_EQ(page->request().businessType, QStringLiteral("restaurant_or_cafe"));
}

TEST_F(OnboardingForm, ADistrictListThatDoesNotComeCanBeAskedForAgain)
{
    // The district request fails with a 500 and an error body.
    server.setBehavior("GET", QStringLiteral("/rest/api/general/districts"),
                       fakeserver::FakeServer::Behavior::status(500, R"({"error":"rusak"})"), 1);
    OnboardingPage* page = openForm();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->districts().has_value());
    // The error-overlay handler from SetUp shows the failure.
    ASSERT_TRUE(waitFor([&] { return overlay().has_value(); }));
    closeOverlay();
    auto* failed = find<StatusBody>(QStringLiteral("loadingFail"));
    ASSERT_TRUE(failed);
    ASSERT_TRUE(failed->canRefresh());
    // Sending does nothing while there is no form.
    tap(QStringLiteral("send"));
    EXPECT_TRUE(server.requests("POST", QStringLiteral("/apis/v1/register")).isEmpty());

    failed->refresh();
    // The second request succeeds, so the districts arrive and loading ends.
    ASSERT_TRUE(waitFor([&] { return page->districts().has_value() && !page->isLoading(); }));
    // The form's fields are built once the districts are in.
    EXPECT_TRUE(waitFor([&] { return find(QStringLiteral("businessName")) != nullptr; }, 3000));
}
