/*
 * Tests the device and general helpers: device id creation and storage, text digests, app version,
 * link launching with its error overlay, language change, logos that follow the theme setting, and
 * the position lookup. Every test starts from freshly reset preference stores in a new directory,
 * with a fake link launcher installed. A fake location service is installed where positions are
 * needed. Link failures show up as an error overlay pushed on the navigator registered as the
 * navigation context, and the tests read that overlay back by object name.
 */
#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/device/images.h"
#include "quorvel/helper/device/link_launcher.h"
#include "quorvel/helper/device/locations.h"
#include "quorvel/helper/preference/preferences.h"

#include "platform/i18n/translator.h"
#include "platform/router/navigator.h"
#include "tests/quorvel/helper/task_failure.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_dirs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>

#include <qcorotask.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

// Records every URL it is asked to open, then answers according to answer: true for take, false
// for refuse, or an exception for fail.
class FakeLinkLauncher : public LinkLauncher {
public:
    enum class Answer { take, refuse, fail };
    Answer answer = Answer::take;
    QList<QUrl> asked;

    QCoro::Task<bool> launch(const QUrl& url) override
    {
        asked.push_back(url);
        if (answer == Answer::fail)
            throw std::runtime_error("no handler for the link");
        co_return answer == Answer::take;
    }
};

class GeneralsTest : public ::testing::Test {
protected:
    // Both preference singletons are reset and re-initialised on a new file in a fresh directory,
    // so values such as the device id never leak between tests. Animations are off so that a
    // pushed overlay is already the navigator's top after a single processEvents.
    void SetUp() override
    {
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        launcher = std::make_shared<FakeLinkLauncher>();
        LinkLauncher::setInstance(launcher);
        router::Navigator::setAnimationsEnabled(false);
    }
    // The navigator is unregistered first, before the singletons it may read are reset.
    void TearDown() override
    {
        NavigationContext::setNavigator(nullptr);
        LinkLauncher::resetInstance();
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
    }

    // A shown root navigator registered as the navigation context.
    std::unique_ptr<router::Navigator> showNavigator()
    {
        auto nav = std::make_unique<router::Navigator>();
        nav->resize(800, 600);
        nav->show();
        NavigationContext::setNavigator(nav.get());
        return nav;
    }

    std::shared_ptr<FakeLinkLauncher> launcher;
};

// Returns marker texts instead of failing when the top page is not the error overlay or has no
// message label, so a mismatch shows up in the EXPECT output.
QString overlayMessage(router::Navigator& nav)
{
    const auto top = nav.top();
    if (!top || !top->widget() || top->widget()->objectName() != QLatin1String("errorOverlay"))
        return QStringLiteral("<no error overlay>");
    auto* label = top->widget()->findChild<QLabel*>(QStringLiteral("message"));
    return label ? label->text() : QStringLiteral("<no message>");
}

} // namespace

// The id must be a version 4 UUID in lowercase hex. It is created on first use, saved under
// FINGERPRINT_ID, and returned unchanged after that. Clearing the stored value makes the next call
// create a different 36-character id.
TEST_F(GeneralsTest, DeviceIdIsMadeOnceAndKept)
{
    const QString first = Generals::deviceId();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(first)
            .hasMatch())
        << first.toStdString();
    EXPECT_EQ(Generals::deviceId(), first);
    EXPECT_EQ(Preferences::getString(PreferenceKey::FINGERPRINT_ID), first);

    Preferences::setString(PreferenceKey::FINGERPRINT_ID, QString());
    const QString replaced = Generals::deviceId();
    EXPECT_EQ(replaced.size(), 36);
    EXPECT_NE(replaced, first);
}

// Both digests are returned as lowercase hex, and text is hashed as its UTF-8 bytes, including the
// empty string.
TEST_F(GeneralsTest, DigestsMatchThePublishedVectors)
{
    struct Case {
        const char* text;
        const char* sha256;
        const char* md5;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f7846f55cf23e14eebeab5b4e1550cad5b509e3348fbc4efa3a1413d393cb650",
         "f96b697d7cb7938d525a2f31aaf161d0"},
        // Non-ASCII letters are digested as their UTF-8 bytes (c3 a9 for é).
        {"\xc3\xa9", "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c",
         "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Generals::sha256(QString::fromUtf8(c.text)), c.sha256);
        EXPECT_EQ(Generals::md5(QString::fromUtf8(c.text)), c.md5);
    }
}

TEST_F(GeneralsTest, AppVersionIsTheNameWithoutTheBuildNumber)
{
    EXPECT_EQ(Generals::appVersion(), "3.1.21");
    EXPECT_EQ(Generals::buildNumber(), "1300000060");
}

// A link the launcher accepts shows no overlay, so the navigator's depth stays at zero.
TEST_F(GeneralsTest, LaunchUrlHandsTheLinkToThePlatform)
{
    auto nav = showNavigator();
    QCoro::waitFor(Generals::launchUrl(QStringLiteral("https://help.quorvel.example/faq")));
    ASSERT_EQ(launcher->asked.size(), 1);
    EXPECT_EQ(launcher->asked[0], QUrl(QStringLiteral("https://help.quorvel.example/faq")));
    EXPECT_EQ(nav->depth(), 0);
}

// A refused link puts "Could not launch" followed by the URL in the overlay. The task stays
// pending until that overlay is closed, which is why it is closed before waitFor.
TEST_F(GeneralsTest, ARefusedLinkShowsTheErrorOverlay)
{
    auto nav = showNavigator();
    launcher->answer = FakeLinkLauncher::Answer::refuse;
    auto task = Generals::launchUrl(QStringLiteral("mailto:x@y.z"));
    QCoreApplication::processEvents();
    EXPECT_EQ(overlayMessage(*nav), "Could not launch mailto:x@y.z");
    nav->top()->close();
    QCoro::waitFor(std::move(task)); // completes once the overlay is closed
}

// When the launcher throws, the exception's own message is shown instead of the generic text.
TEST_F(GeneralsTest, AFailedAttemptShowsItsDescription)
{
    auto nav = showNavigator();
    launcher->answer = FakeLinkLauncher::Answer::fail;
    auto task = Generals::launchUrl(QStringLiteral("https://x.example"));
    QCoreApplication::processEvents();
    EXPECT_EQ(overlayMessage(*nav), "no handler for the link");
    nav->top()->close();
    QCoro::waitFor(std::move(task));
}

// With no navigator registered, a refused link has nowhere to show its overlay. It completes
// quietly instead of throwing.
TEST_F(GeneralsTest, ARefusedLinkBeforeTheFirstFrameShowsNothingAndDoesNotFail)
{
    launcher->answer = FakeLinkLauncher::Answer::refuse;
    EXPECT_NO_THROW(QCoro::waitFor(Generals::launchUrl(QStringLiteral("https://x.example"))));
}

// Without a navigation context, the language change leaves the translator's locale unchanged. Once
// a navigator is registered, both the locale and the loaded translations switch.
TEST_F(GeneralsTest, ChangeLanguageNeedsANavigationContext)
{
    auto& translator = i18n::Translator::instance();
    translator.setLocale(QStringLiteral("id"));
    QCoro::waitFor(Generals::changeLanguage(QStringLiteral("en")));
    EXPECT_EQ(translator.locale(), "id");

    auto nav = showNavigator();
    QCoro::waitFor(Generals::changeLanguage(QStringLiteral("en")));
    EXPECT_EQ(translator.locale(), "en");
    EXPECT_EQ(i18n::tr("locale"), "en");
}

// THEME_MODE 1 selects the white logos and 2 selects the black ones, with the inverse logo always
// the opposite colour of logo50px.
TEST_F(GeneralsTest, LogosFollowTheBrightness)
{
    auto& prefs = BasePreferences::getInstance();
    prefs.setInt(QStringLiteral("THEME_MODE"), 1);
    EXPECT_EQ(Images::logo50px(), "assets/image/quorvel_white_50px.png");
    EXPECT_EQ(Images::logoInverse50px(), "assets/image/quorvel_black_50px.png");
    EXPECT_EQ(Images::logo100px(), "assets/image/quorvel_white_100px.png");
    prefs.setInt(QStringLiteral("THEME_MODE"), 2);
    EXPECT_EQ(Images::logo50px(), "assets/image/quorvel_black_50px.png");
    EXPECT_EQ(Images::logoInverse50px(), "assets/image/quorvel_white_50px.png");
    EXPECT_EQ(Images::logo100px(), "assets/image/quorvel_black_100px.png");
}

namespace {

// Each field sets the answer of one query. requests counts how many times permission was asked
// for, so tests can tell whether a request happened.
class FakeLocationService : public LocationService {
public:
    bool enabled = true;
    Permission initial = Permission::granted;
    Permission afterRequest = Permission::granted;
    bool fake = false;
    std::optional<Position> current;
    std::optional<Position> last;
    int requests = 0;

    QCoro::Task<bool> isServiceEnabled() override { co_return enabled; }
    QCoro::Task<Permission> checkPermission() override { co_return initial; }
    QCoro::Task<Permission> requestPermission() override
    {
        ++requests;
        co_return afterRequest;
    }
    QCoro::Task<bool> isFakeLocationDetected() override { co_return fake; }
    QCoro::Task<std::optional<Position>> currentPosition() override { co_return current; }
    QCoro::Task<std::optional<Position>> lastKnownPosition() override { co_return last; }
};

// Runs the lookup and returns the LocationError's message, or a marker text if the task succeeds.
// Any other exception is not caught and fails the test.
QString failureOf(QCoro::Task<LongLat> task)
{
    try {
        runAndRethrow(std::move(task));
    } catch (const LocationError& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// The current position is preferred, and the last known one is used only when there is no current
// position. A position flagged as mocked, or detection of a fake location, fails with the
// fake-location message. A denied permission triggers one request per call, so the two calls below
// give requests == 2. The call succeeds only if that request grants permission, and deniedForever
// fails it.
TEST_F(GeneralsTest, LastPositionChecksServicePermissionAndMocking)
{
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    auto fake = std::make_shared<FakeLocationService>();
    LocationService::setInstance(fake);

    fake->current = LocationService::Position{-6.2, 106.8, false};
    const LongLat here = QCoro::waitFor(Locations::lastPosition());
    EXPECT_DOUBLE_EQ(here.latitude, -6.2);
    EXPECT_DOUBLE_EQ(here.longitude, 106.8);

    fake->current.reset();
    fake->last = LocationService::Position{-7.8, 110.4, false};
    EXPECT_DOUBLE_EQ(QCoro::waitFor(Locations::lastPosition()).latitude, -7.8);

    fake->last->mocked = true;
    EXPECT_EQ(failureOf(Locations::lastPosition()), i18n::tr("fake_location_is_detected"));
    fake->last->mocked = false;

    fake->fake = true;
    EXPECT_EQ(failureOf(Locations::lastPosition()), i18n::tr("fake_location_is_detected"));
    fake->fake = false;

    fake->initial = LocationService::Permission::denied;
    fake->afterRequest = LocationService::Permission::granted;
    EXPECT_NO_THROW(QCoro::waitFor(Locations::lastPosition()));
    fake->afterRequest = LocationService::Permission::deniedForever;
    EXPECT_EQ(failureOf(Locations::lastPosition()), i18n::tr("location_permission_is_denied"));
    EXPECT_EQ(fake->requests, 2);

    // Permission is still denied here, yet the inactive-service message wins, so the service check
    // comes before the permission check.
    fake->enabled = false;
    EXPECT_EQ(failureOf(Locations::lastPosition()), i18n::tr("gps_is_inactive"));

    // The desktop has no position source.
    LocationService::resetInstance();
    EXPECT_EQ(failureOf(Locations::lastPosition()), i18n::tr("location_is_unavailable"));
    EXPECT_NE(i18n::tr("location_is_unavailable"), "location_is_unavailable");
}
