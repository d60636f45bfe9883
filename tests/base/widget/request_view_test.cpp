// The pages' one way of showing server work, driven by a small controller whose request flow
// ends in a success, a refusal or a failure state with a message.

#include "tests/base/widget/kit_fixture.h"

#include "base/src/page/page.h"
#include "base/src/page/request_view.h"
#include "base/src/page/save_flow.h"
#include "base/src/widget/global_loader.h"

#include "platform/bloc/bloc.h"
#include "platform/bloc/virtual_clock.h"
#include "platform/i18n/translator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <stdexcept>

namespace {

// The value the request returns; the state mapping below ignores its status code, and a 500 still
// ends with no overlay.
struct Answer {
    int statusCode = 200;
};

// Sends one request; `failure` makes it throw with that text.
struct Attempt {
    // With no failure text the request returns `status`; with one, it throws that text after the
    // delay.
    int status = 200;
    std::optional<QString> failure;
};
using AttemptEvent = std::variant<Attempt>;

// The states the controller moves through; runRequest is given AttemptLoading to start with and
// AttemptFinished to end with.
struct AttemptIdle {};
struct AttemptLoading {};
struct AttemptSuccess {};
struct AttemptFailure {
    QString message;
};
struct AttemptFinished {};
using AttemptState = std::variant<AttemptIdle, AttemptLoading, AttemptSuccess, AttemptFailure, AttemptFinished>;

// Runs each Attempt through runRequest, so the tests drive a real request flow on the virtual
// clock.
class AttemptBloc : public bloc::Bloc<AttemptEvent, AttemptState> {
public:
    AttemptBloc() : Bloc(AttemptIdle{}) {}

protected:
    // Hands runRequest the loading state, the request body, the mapping from an answer to the
    // success state, the finished state and the error handler, then waits for the whole flow.
    QCoro::Task<void> handle(AttemptEvent event) override
    {
        const Attempt attempt = std::get<Attempt>(event);
        QCoro::Task<bool> flow = runRequest(
            AttemptLoading{},
            [attempt]() -> QCoro::Task<Answer> {
                // The delay runs on the clock installed in SetUp, so the request stays pending
                // until the test advances that clock by 100.
                co_await bloc::Clock::instance().delay(100);
                if (attempt.failure)
                    throw std::runtime_error(attempt.failure->toStdString());
                co_return Answer{attempt.status};
            },
            [](Answer&) -> AttemptState { return AttemptSuccess{}; }, AttemptFinished{},
            [this](std::exception_ptr error) {
                // The exception is rethrown only to read its message; the runtime_error thrown
                // above is caught as std::exception.
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    emitState(AttemptFailure{QString::fromStdString(e.what())});
                }
            });
        co_await std::move(flow);
    }
};

// The global loader as the test sees it: every call in order.
class RecordingLoader : public GlobalLoader {
public:
    // Records each call instead of showing anything, so tests can compare the exact order of show
    // and hide.
    void show() override { calls << QStringLiteral("show"); }
    void hide() override { calls << QStringLiteral("hide"); }
    QStringList calls;
};

class RequestViewTest : public KitTest {
protected:
    using Reactions = RequestReactions<AttemptState>;

    // The clock and the loader are installed before any test adds an event, so the controller's
    // delays and the view's loader calls go through them.
    void SetUp() override
    {
        KitTest::SetUp();
        bloc::Clock::setInstance(clock);
        GlobalLoader::install(loader);
    }
    void TearDown() override
    {
        // Advancing 1000 lets any request still waiting on its 100 delay finish before the
        // controller is destroyed.
        clock->advance(1000); // no handler outlives its controller
        GlobalLoader::install(nullptr);
        bloc::Clock::resetInstance();
        KitTest::TearDown();
    }

    // The reactions of a page to the controller, with retry when given.
    RequestView* watch(QObject* owner, std::function<void()> retry = {})
    {
        // The view treats AttemptLoading as loading and AttemptFinished as the end; only
        // AttemptFailure carries a message for the overlay.
        Reactions reactions;
        reactions.isLoading = Reactions::is<AttemptLoading>();
        reactions.isFinished = Reactions::is<AttemptFinished>();
        reactions.failure = [](const AttemptState& state) -> std::optional<QString> {
            if (const auto* failure = std::get_if<AttemptFailure>(&state))
                return failure->message;
            return std::nullopt;
        };
        // Without a retry function the error overlay has no retry button, as the first test
        // checks.
        reactions.retry = std::move(retry);
        return RequestView::watch(owner, controller, std::move(reactions));
    }

    std::shared_ptr<bloc::VirtualClock> clock = std::make_shared<bloc::VirtualClock>();
    std::shared_ptr<RecordingLoader> loader = std::make_shared<RecordingLoader>();
    // Declared after the clock and the loader, so it is destroyed before them.
    AttemptBloc controller;
};

TEST_F(RequestViewTest, TheLoaderCoversTheRequestAndOnlyAFailureShowsTheOverlay)
{
    // `overlay` is the message the error overlay should show, or nothing when no overlay is
    // expected.
    struct Case {
        const char* name;
        Attempt attempt;
        std::optional<QString> overlay;
    };
    // Markup in a message is shown as the characters it is made of.
    const QString markup = QStringLiteral("<b>Stock</b> is <i>empty</i>");
    // A success, a refused 500 with no failure text, and a failure whose text holds markup.
    const Case cases[] = {
        {"success", {200, std::nullopt}, std::nullopt},
        {"refused", {500, std::nullopt}, std::nullopt},
        {"failure", {200, markup}, markup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject page;
        RequestView* view = watch(&page);
        // Calls made while setting up the watch are cleared, so each case compares only the calls
        // of its own request.
        loader->calls.clear();

        // add() runs the handler up to the delay, so the loader is shown before any clock time
        // passes.
        controller.add(c.attempt);
        EXPECT_EQ(loader->calls, QStringList{QStringLiteral("show")});
        EXPECT_TRUE(view->showsLoader());
        EXPECT_EQ(root()->depth(), 1) << "nothing above the page while the request runs";

        // 100 is exactly the request's delay, so the request ends here and the loader is hidden.
        clock->advance(100);
        settle();
        EXPECT_EQ(loader->calls, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));
        EXPECT_FALSE(view->showsLoader());
        if (!c.overlay) {
            EXPECT_EQ(root()->depth(), 1);
            continue;
        }
        ASSERT_EQ(top()->name(), "errorOverlay");
        auto* message = findInTop<QLabel>(QStringLiteral("message"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), *c.overlay);
        // Plain-text format is why the markup appears as the characters it is made of.
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        EXPECT_FALSE(findInTop<QPushButton>(QStringLiteral("retry"))) << "no retry without a way to retry";
        // The overlay is closed and settled, so the next case starts again at depth 1.
        top()->close();
        settle();
    }
}

TEST_F(RequestViewTest, TryAgainClosesTheOverlayAndStartsTheRequestOnce)
{
    QObject page;
    int retries = 0;
    watch(&page, [&] {
        ++retries;
        // The retry starts a fresh request that succeeds, so no second overlay follows.
        controller.add(Attempt{200, std::nullopt});
    });
    controller.add(Attempt{200, QStringLiteral("Server unreachable")});
    clock->advance(100);
    settle();
    router::RouteHandle overlay = top();
    ASSERT_EQ(overlay->name(), "errorOverlay");
    // QPointer turns null if the first click deletes the button, so the second press happens only
    // while the button still exists.
    QPointer<QPushButton> retry = findInTop<QPushButton>(QStringLiteral("retry"));
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->text(), i18n::tr("try_again"));
    loader->calls.clear();

    retry->click();
    if (retry)
        retry->click(); // a second press while the overlay goes away
    // The second press does not start another request.
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(overlay->isActive());
    EXPECT_EQ(loader->calls, QStringList{QStringLiteral("show")}) << "the new attempt runs under the loader";

    clock->advance(100);
    settle();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(loader->calls, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));
    EXPECT_EQ(root()->depth(), 1);
}

TEST_F(RequestViewTest, APageThatGoesDuringTheRequestTakesTheLoaderWithIt)
{
    // The page is held in a unique_ptr, so it can be destroyed in the middle of the request.
    auto page = std::make_unique<QObject>();
    watch(page.get());
    controller.add(Attempt{200, std::nullopt});
    page.reset();
    // Destroying the page hides the loader at once, even though the request is still waiting on
    // the clock.
    EXPECT_EQ(loader->calls, (QStringList{QStringLiteral("show"), QStringLiteral("hide")}));

    clock->advance(100);
    // The states that come after the page is gone make no further loader calls.
    EXPECT_EQ(loader->calls.size(), 2) << "the states after the page went reach no one";
}

} // namespace

namespace {

class FormPage : public Page {
protected:
    // The simplest page a SaveFlow can belong to: an empty desktop body.
    QWidget* buildDesktop() override { return new QWidget; }
};

// A form's save: one at a time, a "no" or a failed save frees the form again, a success closes
// it to further saves, and nothing runs when the page went while its question was open.
TEST_F(RequestViewTest, ASaveFlowRunsOneSaveAtATimeAndTakesNoneAfterASuccess)
{
    auto* page = new FormPage;
    std::unique_ptr<FormPage> owner(page);
    auto* save = new SaveFlow(page, new RequestView(page));
    int sent = 0;
    auto send = [&] { ++sent; };
    auto answer = [&](const char* button) {
        QPushButton* pressed = findInTop<QPushButton>(QString::fromLatin1(button));
        ASSERT_TRUE(pressed);
        QTest::mouseClick(pressed, Qt::LeftButton);
        settle();
    };

    // A new flow is idle; confirmThen leaves it busy until the question is answered or the save
    // ends.
    ASSERT_TRUE(save->idle());
    save->confirmThen(QStringLiteral("Save?"), send);
    EXPECT_FALSE(save->idle());
    // While a question is open, a second call asks nothing, which keeps the depth at 1 after the
    // "no".
    save->confirmThen(QStringLiteral("Save?"), send); // a second press while the first asks
    answer("no");
    EXPECT_EQ(root()->depth(), 1) << "one question only";
    EXPECT_EQ(sent, 0);
    EXPECT_TRUE(save->idle());

    save->confirmThen(QStringLiteral("Save?"), send);
    answer("positive");
    EXPECT_EQ(sent, 1);
    // The test calls the states by hand: loading shows the loader, and finished with no succeeded
    // between hides it and frees the flow.
    save->loading();
    save->finished(); // the controller failed: no success came between
    EXPECT_EQ(loader->calls, (QStringList{"show", "hide"}));
    EXPECT_TRUE(save->idle());

    save->confirmThen(QStringLiteral("Save?"), send);
    answer("positive");
    save->loading();
    // succeeded before finished puts the flow in done, after which confirmThen neither asks nor
    // sends.
    save->succeeded();
    save->finished();
    EXPECT_TRUE(save->done());
    save->confirmThen(QStringLiteral("Save?"), send);
    EXPECT_EQ(sent, 2);
    EXPECT_FALSE(findInTop<QPushButton>(QStringLiteral("no"))) << "no question after a success";

    auto* other = new FormPage;
    // A second flow whose page is deleted while its question is open; pressing "positive"
    // afterwards sends nothing, so `sent` stays 2.
    auto* pending = new SaveFlow(other, new RequestView(other));
    pending->confirmThen(QStringLiteral("Save?"), send);
    delete other;
    answer("positive");
    EXPECT_EQ(sent, 2);
}

} // namespace
