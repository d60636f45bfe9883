// The account screen as the signed-in user works it: reached from the shell's account entry,
// the theme chosen from its menu, the back office opened with a fresh sign-in link, and the
// entries that depend on the outlet.

#include "tests/quorvel/module/account/account_screens/account_road_fixture.h"

#include "quorvel/module/account/account/account_page.h"
#include "quorvel/module/shell/root/root_page.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "platform/i18n/translator.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/preference/app_settings.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

// Adds nothing to AccountRoad; the tests use its sign-in, window, tap, find and waitFor helpers
// and its fake server and launcher.
class AccountScreen : public AccountRoad {};

TEST_F(AccountScreen, TheShellsAccountEntryOpensItOnBothLayouts)
{
    signIn();
    // At 1280×720 the shell shows an account card, while at 400×800 it shows an account entry
    // instead. The test checks both reach /account.
    open(1280, 720);
    ASSERT_TRUE(waitFor([&] { return find<AccountCard>(QStringLiteral("accountCard")) != nullptr; }));
    tap(QStringLiteral("accountCard"));
    ASSERT_TRUE(waitFor([&] { return find<AccountPage>(QStringLiteral("accountPage")) != nullptr; }));
    EXPECT_EQ(location(), QStringLiteral("/account"));
    // The name shown comes from the account that signIn() set up.
    EXPECT_EQ(find<QLabel>(QStringLiteral("userName"))->text(), QStringLiteral("Kasir Demo"));

    // Returns to the root before resizing, so the narrow layout is built on the shell where the
    // account entry lives.
    m_app->router()->go(QStringLiteral("/"));
    m_app->resize(400, 800);
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("accountEntry")) != nullptr; }));
    tap(QStringLiteral("accountEntry"));
    ASSERT_TRUE(waitFor([&] { return find<AccountPage>(QStringLiteral("accountPage")) != nullptr; }));
    EXPECT_EQ(location(), QStringLiteral("/account"));
}

TEST_F(AccountScreen, ThemeFromItsMenuAndTheBackOfficeLink)
{
    signIn();
    open();
    m_app->router()->go(QStringLiteral("/account"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("theme")) != nullptr; }));

    tap(QStringLiteral("theme"));
    QList<QPushButton*> items;
    // The theme menu is expected to hold exactly three items. The third is the dark mode, stored
    // as 2 and shown with the "dark" subtitle.
    ASSERT_TRUE(waitFor([&] {
        items = m_app->findChildren<QPushButton*>(QStringLiteral("menuItem"));
        return items.size() == 3;
    }));
    QTest::mouseClick(items[2], Qt::LeftButton);
    // The preference and the subtitle are polled because the change reaches them after the click
    // returns.
    ASSERT_TRUE(waitFor(
        [&] { return BasePreferences::getInstance().getInt(QString::fromLatin1(RawPreferenceKey::THEME_MODE)) == 2; }));
    ASSERT_TRUE(waitFor([&] {
        auto* tile = find(QStringLiteral("theme"));
        auto* subtitle = tile ? tile->findChild<QLabel*>(QStringLiteral("subtitle")) : nullptr;
        return subtitle && subtitle->text() == i18n::tr("dark");
    }));

    // Two openings carry different T and therefore different CD; the e-mail survives encoding.
    tap(QStringLiteral("backOffice"));
    tap(QStringLiteral("backOffice"));
    // Each tap adds one link to the fixture's launcher, so two taps must leave exactly two.
    ASSERT_EQ(launcher->links.size(), 2);
    const QUrl first(launcher->links[0]);
    const QUrl second(launcher->links[1]);
    EXPECT_TRUE(launcher->links[0].startsWith(AppSettings::backOfficeWebEndpoint(false)
                                              + QStringLiteral("/ctl.ctl?EVENT=AUTO_SIGN_IN&CD=")));
    const QUrlQuery a(first), b(second);
    EXPECT_NE(a.queryItemValue(QStringLiteral("T")), b.queryItemValue(QStringLiteral("T")));
    EXPECT_NE(a.queryItemValue(QStringLiteral("CD")), b.queryItemValue(QStringLiteral("CD")));
    // CD is the SHA-256 of the shared text, then the e-mail, then T. Because T differs between
    // openings, CD differs too.
    EXPECT_EQ(a.queryItemValue(QStringLiteral("CD")),
              Generals::sha256(AppSettings::backOfficeSharedText() + QStringLiteral("kasir@demo.test")
                               + a.queryItemValue(QStringLiteral("T"))));

    const QUrl plus = AccountPage::backOfficeLink(QStringLiteral("a+b@demo.test"), 1234, false);
    // '+' and '@' are percent-encoded (%2B, %40), so the '+' is not read back as a space, and
    // decoding returns the address unchanged.
    EXPECT_TRUE(plus.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("&EMAIL=a%2Bb%40demo.test")));
    EXPECT_EQ(QUrlQuery(plus).queryItemValue(QStringLiteral("EMAIL"), QUrl::FullyDecoded),
              QStringLiteral("a+b@demo.test"));
}

// Under "system" the theme entry's icon is the theme on screen: the desktop's, followed when the
// desktop switches.
TEST_F(AccountScreen, TheThemeIconFollowsTheThemeShown)
{
    // The variable is static so the capture-less lambda can read it. It is reassigned at the start
    // because a static keeps its value across runs.
    static Brightness desktop = Brightness::light;
    desktop = Brightness::light;
    AppColors::setPlatformBrightnessSource([] { return desktop; });
    // The destructor removes the brightness source even when an ASSERT below leaves the test
    // early.
    struct Restore {
        ~Restore() { AppColors::setPlatformBrightnessSource(nullptr); }
    } restore;
    signIn();
    // Mode 0 is the "system" setting checked by the subtitle below, under which the icon follows
    // the desktop.
    BasePreferences::getInstance().setInt(QString::fromLatin1(RawPreferenceKey::THEME_MODE), 0);
    open();
    m_app->router()->go(QStringLiteral("/account"));
    const auto iconShown = [&]() -> QString {
        auto* tile = find(QStringLiteral("theme"));
        auto* icon = tile ? tile->findChild<NamedIconView*>(QStringLiteral("icon")) : nullptr;
        return icon ? icon->name() : QString();
    };
    ASSERT_TRUE(waitFor([&] { return !iconShown().isEmpty(); }));
    EXPECT_EQ(find(QStringLiteral("theme"))->findChild<QLabel*>(QStringLiteral("subtitle"))->text(),
              i18n::tr("system"));
    // The desktop switches to dark, then back to light.
    for (Brightness brightness : {Brightness::dark, Brightness::light, Brightness::dark}) {
        desktop = brightness;
        // Sending ThemeChange to the application is what makes the app read the brightness source
        // again.
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
        const QString expected
            = brightness == Brightness::dark ? QStringLiteral("dark_mode") : QStringLiteral("light_mode");
        EXPECT_TRUE(waitFor([&] { return iconShown() == expected; }))
            << "shows " << iconShown().toStdString() << ", not " << expected.toStdString();
        // The app-wide dark flag must switch along with the icon, not just the tile.
        EXPECT_EQ(AppColors::darkMode(), brightness == Brightness::dark);
    }
}

TEST_F(AccountScreen, TheWebOrderCodeEntryNeedsAnOutletCode)
{
    signIn();
    open();
    m_app->router()->go(QStringLiteral("/account"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("advancedSetting")) != nullptr; }));
    EXPECT_NE(find(QStringLiteral("printWebOrderCode")), nullptr);

    // The outlet as the next version check stores it, without a code.
    server.dataset().outlet["code"] = "";
    Preferences::setString(PreferenceKey::OUTLET, QString::fromStdString(server.dataset().outlet.dump()));
    // Leaving and reopening the page rebuilds it, so it reads the outlet stored just now. The
    // pauses let the route settle before the absence check.
    m_app->router()->go(QStringLiteral("/"));
    pause();
    m_app->router()->go(QStringLiteral("/account"));
    ASSERT_TRUE(waitFor([&] { return find(QStringLiteral("advancedSetting")) != nullptr; }));
    pause();
    EXPECT_EQ(find(QStringLiteral("printWebOrderCode")), nullptr);
}
