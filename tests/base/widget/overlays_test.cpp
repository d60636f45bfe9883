/*
 * Tests the kit's overlays and confirmation dialogs as routes on the test router. Each test opens
 * one through BaseOverlays or BaseDialogs, finds its parts by object name in the top route's
 * widget, and presses them with QTest. It then checks the route stack's depth and whether the task
 * the call returned has finished. One test clears the navigation context's navigator, to check
 * that the calls then show nothing and return a task that is already done.
 */
#include "tests/base/widget/kit_fixture.h"

#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/lottie_view.h"

#include "base/src/navigation/navigation_context.h"
#include "platform/i18n/translator.h"

#include <QLabel>
#include <QPushButton>

namespace {

// An empty subclass, so these tests get their own suite name while using KitTest's setup and
// helpers.
class OverlaysTest : public KitTest {};

TEST_F(OverlaysTest, AnOverlayClosedByHandleLeavesTheRoutePushedAboveIt)
{
    // `closed` stays unfinished while the overlay is up; finished(closed) at the end shows that
    // closing the overlay completes it.
    auto closed = BaseOverlays::error(QStringLiteral("Printer not found"));
    // The overlay's route is already on top when error() returns, so it can be read here with no
    // event handled.
    router::RouteHandle overlay = top();
    ASSERT_EQ(overlay->name(), "errorOverlay");
    QPushButton* close = overlay->widget()->findChild<QPushButton*>("close");
    ASSERT_TRUE(close);
    EXPECT_EQ(overlay->widget()->findChild<QLabel*>("message")->text(), "Printer not found");
    EXPECT_EQ(overlay->widget()->findChild<QLabel*>("closeCaption")->text(), i18n::tr("close"));
    // The animation is checked through the view's "asset" property and its loaded flag, not by
    // drawing it.
    EXPECT_EQ(overlay->widget()->findChild<LottieView*>()->property("asset").toString(), "lottie/error.json");
    EXPECT_TRUE(overlay->widget()->findChild<LottieView*>()->isLoaded());

    // Something else is pushed while the overlay is up; its close control still closes the
    // overlay only.
    router::RouteHandle page = m_router->pushRoute(QStringLiteral("/other"));
    QTest::mouseClick(close, Qt::LeftButton);
    // Only the overlay's own route closes; the page pushed later stays on top, and the location
    // stays "/other".
    EXPECT_FALSE(overlay->isActive());
    EXPECT_TRUE(page->isActive());
    EXPECT_EQ(top(), page);
    EXPECT_EQ(m_router->location(), "/other");
    EXPECT_TRUE(finished(closed));
}

TEST_F(OverlaysTest, OverlaysStackAndEachCloseClosesItsOwn)
{
    auto first = BaseOverlays::success(QStringLiteral("one"));
    router::RouteHandle a = top();
    auto second = BaseOverlays::success(QStringLiteral("two"));
    router::RouteHandle b = top();
    // Depth 3 is the starting route plus the two overlays; after both close, the depth is back to
    // 1.
    EXPECT_EQ(root()->depth(), 3);
    EXPECT_TRUE(a->widget()->isVisible()) << "an overlay keeps what is below it drawn";
    QTest::mouseClick(b->widget()->findChild<QPushButton*>("close"), Qt::LeftButton);
    EXPECT_TRUE(finished(second));
    // Closing the second overlay leaves the first one's task pending: each task follows only its
    // own overlay.
    EXPECT_FALSE(first.isReady());
    QTest::mouseClick(a->widget()->findChild<QPushButton*>("close"), Qt::LeftButton);
    EXPECT_TRUE(finished(first));
    EXPECT_EQ(root()->depth(), 1);
}

TEST_F(OverlaysTest, InfoWithoutDismissStaysUntilItsCallerClosesIt)
{
    // The third argument false leaves out the close control, and the overlay then ignores a
    // barrier click and Escape.
    router::RouteHandle waiting
        = BaseOverlays::show(BaseOverlays::Kind::info, QStringLiteral("Waiting for payment"), false);
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->widget()->findChild<QPushButton*>("close"));
    // (3, 3) is a point near the overlay widget's corner, which the test treats as the barrier
    // around the content.
    QTest::mouseClick(waiting->widget(), Qt::LeftButton, {}, QPoint(3, 3));
    QTest::keyClick(waiting->widget(), Qt::Key_Escape);
    EXPECT_TRUE(waiting->isActive()) << "neither the barrier nor Escape closes it";
    EXPECT_TRUE(waiting->close());
    EXPECT_EQ(root()->depth(), 1);
}

// The message wraps inside the overlay's column at the width it is given: its full height
// fits below the icon and above the close control, whatever the window and the text's length.
TEST_F(OverlaysTest, TheInfoMessageKeepsClearOfItsIconAndCloseControl)
{
    // A medium sentence, a single word and a long paragraph, so that wrapping is checked with one
    // line and with several.
    const QString messages[] = {
        QStringLiteral("Cek kembali pesanan sebelum dibayar"),
        QStringLiteral("Wait"),
        QStringLiteral("Pastikan pelanggan sudah menerima struk, menyebutkan nomor meja, dan memeriksa kembali "
                       "semua pesanan beserta catatannya sebelum pembayaran diterima oleh kasir."),
    };
    // Two landscape windows and one narrow portrait window; the long message wraps differently in
    // each.
    for (QSize size : {QSize(1366, 768), QSize(1280, 720), QSize(400, 800)}) {
        resizeWindow(size.width(), size.height());
        for (const QString& message : messages) {
            SCOPED_TRACE(QStringLiteral("%1 wide: %2").arg(size.width()).arg(message).toStdString());
            router::RouteHandle overlay = BaseOverlays::show(BaseOverlays::Kind::info, message);
            ASSERT_TRUE(overlay);
            // Layout runs only on settle(), so geometry read before it would be the widgets'
            // starting sizes.
            settle();
            QWidget* page = overlay->widget();
            auto* icon = page->findChild<IconView*>();
            auto* text = page->findChild<QLabel*>(QStringLiteral("message"));
            auto* close = page->findChild<QPushButton*>(QStringLiteral("close"));
            ASSERT_TRUE(icon && text && close);
            // Widgets sit under different parents, so each rectangle is mapped into the page's
            // coordinates before rectangles are compared.
            const auto inPage = [page](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
            EXPECT_EQ(icon->height(), 200);
            // heightForWidth at the label's current width is the height its wrapped lines need; a
            // smaller height cuts off the last lines.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the wrapped message is cut";
            EXPECT_FALSE(inPage(icon).intersects(inPage(text)));
            EXPECT_FALSE(inPage(text).intersects(inPage(close)));
            EXPECT_LE(inPage(icon).bottom(), inPage(text).top());
            EXPECT_TRUE(page->rect().contains(inPage(text)));
            EXPECT_TRUE(page->rect().contains(inPage(close)));
            // Each case closes its overlay and settles, so the next size and message start again
            // from depth 1.
            EXPECT_TRUE(overlay->close());
            settle();
        }
    }
}

TEST_F(OverlaysTest, WithoutANavigationContextNothingShowsAndCallsCompleteAtOnce)
{
    // With no navigator, the overlay and dialog calls below show nothing and hand back tasks that
    // are already ready.
    NavigationContext::setNavigator(nullptr);
    auto overlay = BaseOverlays::error(QStringLiteral("early"));
    EXPECT_TRUE(overlay.isReady());
    bool confirmed = false;
    auto dialog = BaseDialogs::confirmation([&] { confirmed = true; }, QStringLiteral("Sure?"));
    EXPECT_TRUE(dialog.isReady());
    // The confirmation's action never runs when the dialog could not be shown.
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(root()->depth(), 1);
}

TEST_F(OverlaysTest, ConfirmationRunsTheActionOnlyAfterThePositiveButtonClosedIt)
{
    int confirmed = 0;
    auto declined = BaseDialogs::confirmation([&] { ++confirmed; }, QStringLiteral("Delete?"),
                                              QStringLiteral("It cannot be undone"));
    QPushButton* positive = findInTop<QPushButton>("positive");
    ASSERT_TRUE(positive);
    EXPECT_EQ(positive->text(), i18n::tr("yes"));
    // Declining with "no" finishes the task and leaves the counter at 0.
    QTest::mouseClick(findInTop<QPushButton>("no"), Qt::LeftButton);
    ASSERT_TRUE(finished(declined));
    EXPECT_EQ(confirmed, 0);

    auto barrier = BaseDialogs::confirmation([&] { ++confirmed; }, QStringLiteral("Delete?"));
    // A click at (3, 3) of the dialog's widget dismisses it by the barrier, and that also runs no
    // action.
    QTest::mouseClick(top()->widget(), Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(finished(barrier));
    EXPECT_EQ(confirmed, 0) << "dismissing by the barrier runs nothing";

    bool dialogGoneWhenRun = false;
    // The action records the stack depth when it runs; depth 1 means the dialog's route was
    // already gone by then.
    auto accepted = BaseDialogs::confirmation(
        [&] {
            ++confirmed;
            dialogGoneWhenRun = root()->depth() == 1;
        },
        QStringLiteral("Pay?"), std::nullopt, QStringLiteral("Pay now"));
    EXPECT_EQ(findInTop<QPushButton>("positive")->text(), "Pay now");
    QTest::mouseClick(findInTop<QPushButton>("positive"), Qt::LeftButton);
    ASSERT_TRUE(finished(accepted));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(dialogGoneWhenRun);
}

} // namespace
