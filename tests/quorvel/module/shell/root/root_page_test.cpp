// The navigation shell: rail width classes, labels that follow the outlet, the account card,
// the mobile bar and branches that keep their pages.

#include "tests/quorvel/app_shell/shell_fixture.h"

#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/root/root_page.h"

#include "platform/i18n/translator.h"
#include "platform/objectdb/values.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

class NavigationShell : public ShellFixture {
protected:
    RootPage* rootPage() { return qobject_cast<RootPage*>(router().rootNavigator()->routes().first()->widget()); }
};

QString rootPngBase64()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

TEST_F(NavigationShell, RailExpandsFrom1300)
{
    signIn();
    makeApp(1299, 800);
    RootPage* page = rootPage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isMobileLayout());
    EXPECT_FALSE(page->isRailExpanded());
    EXPECT_FALSE(page->railEntry(0)->isExpanded());
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("brandImage"))->property("asset").toString(),
              QStringLiteral("image/quorvel_icon_colored_50px.png"));

    resizeApp(1300, 800);
    EXPECT_TRUE(page->isRailExpanded());
    EXPECT_TRUE(page->railEntry(12)->isExpanded());
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("brandImage"))->property("asset").toString(),
              QStringLiteral("image/quorvel_colored_50px.png"));
}

TEST_F(NavigationShell, FacilityEntriesFollowTheOutletsWord)
{
    signIn();
    makeApp(1400, 800);
    const QString table = i18n::tr("table");
    EXPECT_EQ(rootPage()->railEntry(4)->label(), table);
    EXPECT_EQ(rootPage()->railEntry(9)->label(), i18n::tr("some_report", {table}));

    Preferences::setString(PreferenceKey::DYNAMIC_CAPTION, QStringLiteral("Kamar"));
    EXPECT_EQ(rootPage()->railEntry(4)->label(), QStringLiteral("Kamar"));
    EXPECT_EQ(rootPage()->railEntry(9)->label(), i18n::tr("some_report", {QStringLiteral("Kamar")}));
}

TEST_F(NavigationShell, AccountCardShowsThePictureOrTheInitials)
{
    signIn();
    Preferences::setString(PreferenceKey::USERNAME, QStringLiteral("Budi"));
    makeApp(1280, 720);
    AccountCard* card = rootPage()->accountCard();
    EXPECT_EQ(card->userName(), QStringLiteral("Budi"));
    EXPECT_EQ(card->initials(), QString()); // no outlet: a blank circle
    EXPECT_EQ(card->outletName(), QString());

    struct Case {
        std::optional<QString> image;
        bool picture;
        const char* initials;
    };
    const Case cases[] = {
        {std::nullopt, false, "KS"},
        {QStringLiteral("bm90IGFuIGltYWdl"), false, "KS"}, // decodes, but to no picture
        {rootPngBase64(), true, ""},
    };
    for (const Case& c : cases) {
        api::OutletItem outlet;
        outlet.id = 1;
        outlet.name = QStringLiteral("kopi senja pagi");
        outlet.image = c.image;
        setOutlet(outlet);
        card->reload();
        EXPECT_EQ(card->hasPicture(), c.picture);
        EXPECT_EQ(card->initials(), QString::fromLatin1(c.initials));
        EXPECT_EQ(card->outletName(), QStringLiteral("kopi senja pagi"));
    }
}

TEST_F(NavigationShell, MobileBarMarksTheCurrentBranch)
{
    signIn();
    makeApp(400, 800);
    RootPage* page = rootPage();
    ASSERT_TRUE(page->isMobileLayout());
    EXPECT_TRUE(page->homeEntry()->isCurrent());
    QTest::mouseClick(page->accountEntry(), Qt::LeftButton);
    EXPECT_EQ(router().location(), QStringLiteral("/account"));
    EXPECT_TRUE(page->accountEntry()->isCurrent());
    EXPECT_DOUBLE_EQ(page->accountEntry()->contentOpacity(), 1.0);
    EXPECT_FALSE(page->homeEntry()->isCurrent());
    EXPECT_DOUBLE_EQ(page->homeEntry()->contentOpacity(), 0.7);
}

TEST_F(NavigationShell, ABranchKeepsItsPagesWhileAnotherIsShown)
{
    signIn();
    makeApp(1280, 720);
    RootPage* page = rootPage();
    QTest::mouseClick(page->railEntry(3), Qt::LeftButton);
    EXPECT_EQ(router().location(), QStringLiteral("/customers"));
    EXPECT_TRUE(page->railEntry(3)->isSelected());
    const QString customer = QStringLiteral("/customers/") + objectdb::ObjectId::generate().toHex();
    router().pushRoute(customer);
    QWidget* opened = topPage();

    QTest::mouseClick(page->railEntry(1), Qt::LeftButton);
    EXPECT_EQ(router().location(), QStringLiteral("/orders"));
    EXPECT_FALSE(page->railEntry(3)->isSelected());
    QTest::mouseClick(page->railEntry(3), Qt::LeftButton);
    EXPECT_EQ(router().location(), customer);
    EXPECT_EQ(topPage(), opened);
}

TEST_F(NavigationShell, SaleAndAccountArePushedOverTheShell)
{
    signIn();
    makeApp(1280, 720);
    QTest::mouseClick(rootPage()->findChild<SaleButton*>(), Qt::LeftButton);
    EXPECT_EQ(router().location(), QStringLiteral("/sale"));
    ASSERT_TRUE(router().pop());
    QTest::mouseClick(rootPage()->accountCard(), Qt::LeftButton);
    EXPECT_EQ(router().location(), QStringLiteral("/account"));
    EXPECT_EQ(router().rootNavigator()->depth(), 2);
}

TEST_F(NavigationShell, TheToursSaleStepPointsAtTheSaleButtonOnScreen)
{
    signIn();
    makeApp(1280, 720);
    QWidget* desktop = GuidanceInfo::key(Guidance::mainSale).target();
    ASSERT_TRUE(desktop);
    EXPECT_TRUE(desktop->isVisible());
    EXPECT_EQ(desktop, rootPage()->findChild<SaleButton*>());

    resizeApp(400, 800);
    QWidget* mobile = GuidanceInfo::key(Guidance::mainSale).target();
    ASSERT_TRUE(mobile);
    EXPECT_TRUE(mobile->isVisible());
    EXPECT_NE(mobile, desktop);

    resizeApp(1280, 720);
    EXPECT_EQ(GuidanceInfo::key(Guidance::mainSale).target(), desktop);
}

TEST_F(NavigationShell, EveryRailEntryIsReachableInAWindowOf720PixelsHigh)
{
    signIn();
    makeApp(1280, 720);
    for (QSize size : {QSize(1280, 720), QSize(1366, 720), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        resizeApp(size.width(), size.height());
        settle();
        auto* scroll = rootPage()->findChild<QScrollArea*>(QStringLiteral("navigationRailScroll"));
        ASSERT_TRUE(scroll);
        scroll->verticalScrollBar()->setValue(0);
        RailEntry* last = rootPage()->railEntry(12);
        const auto lastShown = [&] {
            const QRect shown(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
            return scroll->viewport()->rect().contains(shown);
        };
        // Thirteen entries do not fit; the list shows no bar, and the wheel over an entry
        // brings the last one into view.
        ASSERT_FALSE(lastShown());
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        // A wheel turn the system delivers over an entry reaches the list's viewport (an event
        // sent by hand is not passed up, so it goes to the viewport, over the first entry).
        RailEntry* first = rootPage()->railEntry(0);
        for (int turn = 0; turn < 20 && !lastShown(); ++turn) {
            const QPointF at = QPointF(first->mapTo(scroll->viewport(), first->rect().center()));
            QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(scroll->viewport(), &wheel);
            settle();
        }
        EXPECT_TRUE(lastShown());
    }
}
