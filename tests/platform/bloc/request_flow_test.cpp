#include "platform/bloc/bloc.h"
#include "platform/bloc/state_recorder.h"
#include "platform/bloc/virtual_clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Two response shapes: a member and a method.
struct FieldResponse {
    int statusCode = 0;
    QString body;
};
class MethodResponse {
public:
    explicit MethodResponse(int status) : m_status(status) {}
    int statusCode() const { return m_status; }

private:
    int m_status;
};

struct Load {
    int status = 200;
    bool requestThrows = false;
    bool successThrows = false;
    bool withErrorHandler = true;
    bool errorHandlerThrows = false;
};
using LoadEvent = std::variant<Load>;

struct LoadInitial {};
struct LoadLoading {};
struct LoadSuccess {
    QString body;
};
struct LoadFinished {};
using LoadState = std::variant<LoadInitial, LoadLoading, LoadSuccess, LoadFinished>;

class LoadBloc : public bloc::Bloc<LoadEvent, LoadState> {
public:
    LoadBloc() : Bloc(LoadInitial{})
    {
        connect(this, &BlocBase::stateChanged, this, [this] { ++emitted; });
    }
    std::optional<bool> result;
    int errorsHandled = 0;
    // How many states had been emitted when the request started.
    std::optional<std::size_t> statesBeforeRequest;
    std::size_t emitted = 0;

protected:
    QCoro::Task<void> handle(LoadEvent event) override
    {
        const Load load = std::get<Load>(event);

        auto request = [this, load]() -> QCoro::Task<FieldResponse> {
            statesBeforeRequest = emitted;
            co_await bloc::Clock::instance().delay(50); // the server takes a while
            if (load.requestThrows)
                throw std::runtime_error("network down");
            co_return FieldResponse{load.status, "body"};
        };
        auto success = [load](FieldResponse& response) -> LoadState {
            if (load.successThrows)
                throw std::runtime_error("unreadable body");
            return LoadSuccess{response.body};
        };
        if (load.withErrorHandler) {
            result = co_await runRequest(LoadLoading{}, request, success, LoadFinished{},
                                         [this, load](std::exception_ptr) {
                                             ++errorsHandled;
                                             if (load.errorHandlerThrows)
                                                 throw std::runtime_error("overlay failed");
                                         });
        } else {
            result = co_await runRequest(LoadLoading{}, request, success, LoadFinished{});
        }
    }
};

class BlocRequestFlow : public ::testing::Test {
protected:
    void SetUp() override { bloc::Clock::setInstance(clock); }
    void TearDown() override { bloc::Clock::resetInstance(); }
    std::shared_ptr<bloc::VirtualClock> clock = std::make_shared<bloc::VirtualClock>();
};

TEST_F(BlocRequestFlow, LoadingThenSuccessOnlyFor200ThenFinished)
{
    struct Case {
        const char* name;
        Load load;
        std::vector<std::size_t> states; // alternative indices: 1 loading, 2 success, 3 finished
        std::optional<bool> result;      // nullopt: the handler ended with an exception
        int errorsHandled;
        int failedEvents;
    };
    const std::vector<Case> cases = {
        {"ok", {200}, {1, 2, 3}, true, 0, 0},
        {"server error", {500}, {1, 3}, false, 0, 0},
        {"created is not ok", {201}, {1, 3}, false, 0, 0},
        {"unauthorised", {401}, {1, 3}, false, 0, 0},
        {"network failure", {200, true}, {1, 3}, false, 1, 0},
        {"unreadable body", {200, false, true}, {1, 3}, false, 1, 0},
        {"no error handler", {200, true, false, false}, {1, 3}, std::nullopt, 0, 1},
        {"error handler fails", {200, true, false, true, true}, {1, 3}, std::nullopt, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBloc load;
        bloc::StateRecorder recorder(load);
        load.add(c.load);
        EXPECT_EQ(recorder.indices(), std::vector<std::size_t>{1}); // loading at once
        EXPECT_EQ(load.statesBeforeRequest, 1u);                    // request started after Loading
        clock->advance(50);
        EXPECT_EQ(load.pendingEvents(), 0);
        EXPECT_EQ(recorder.indices(), c.states);
        EXPECT_EQ(load.result, c.result);
        EXPECT_EQ(load.errorsHandled, c.errorsHandled);
        EXPECT_EQ(load.failedEvents(), c.failedEvents);
    }
}

// The free function with a method-style status, an asynchronous success step and an
// asynchronous error handler.
TEST_F(BlocRequestFlow, AsyncCallbacksAndStatusMethod)
{
    std::vector<LoadState> states;
    auto emitState = [&states](LoadState s) { states.push_back(std::move(s)); };
    bool handled = false;

    auto flow = bloc::requestFlow<LoadState>(
        emitState, LoadLoading{},
        []() -> QCoro::Task<MethodResponse> {
            co_await bloc::Clock::instance().delay(10);
            co_return MethodResponse(200);
        },
        [](MethodResponse&) -> QCoro::Task<LoadState> {
            co_await bloc::Clock::instance().delay(10); // e.g. storing the session first
            co_return LoadSuccess{"stored"};
        },
        LoadFinished{},
        [&handled](std::exception_ptr) -> QCoro::Task<void> {
            handled = true;
            co_return;
        });
    clock->advance(10);
    EXPECT_EQ(states.size(), 1u);
    clock->advance(10);
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(std::get<LoadSuccess>(states[1]).body, "stored");
    EXPECT_TRUE(std::holds_alternative<LoadFinished>(states[2]));
    EXPECT_FALSE(handled);
    EXPECT_TRUE(flow.isReady());
}

// Controllers write their steps inline: coroutine lambdas passed as temporaries, capturing texts
// that outlive the handler's own frame only through the flow. The flow is made in a statement of
// its own and awaited in the next: g++ 12 destroys the non-trivial temporaries of a co_await
// full-expression twice (a capture's text was freed twice). Run under a memory checker this shows
// any capture freed early or twice.
class NamedLoadBloc : public bloc::Bloc<LoadEvent, LoadState> {
public:
    NamedLoadBloc() : Bloc(LoadInitial{}) {}
    bool result = false;

protected:
    QCoro::Task<void> handle(LoadEvent) override
    {
        const QString name = QStringLiteral("outlet-%1").arg(42);
        QCoro::Task<bool> flow = runRequest(
            LoadLoading{},
            [name]() -> QCoro::Task<FieldResponse> {
                co_await bloc::Clock::instance().delay(10);
                co_return FieldResponse{200, name + QStringLiteral("/answer")};
            },
            [name](FieldResponse& response) -> QCoro::Task<LoadState> {
                co_await bloc::Clock::instance().delay(10);
                co_return LoadSuccess{response.body + QLatin1Char('@') + name};
            },
            LoadFinished{},
            [name](std::exception_ptr) -> QCoro::Task<void> {
                qWarning() << name;
                co_return;
            });
        result = co_await std::move(flow);
    }
};

TEST_F(BlocRequestFlow, TemporaryCoroutineLambdasKeepTheirCaptures)
{
    NamedLoadBloc bloc;
    bloc::StateRecorder<NamedLoadBloc> recorder(bloc);
    bloc.add(Load{});
    clock->advance(10);
    clock->advance(10);
    ASSERT_TRUE(std::holds_alternative<LoadFinished>(bloc.state()));
    EXPECT_TRUE(bloc.result);
    bool sawSuccess = false;
    for (const LoadState& s : recorder.states()) {
        if (const auto* success = std::get_if<LoadSuccess>(&s)) {
            EXPECT_EQ(success->body, "outlet-42/answer@outlet-42");
            sawSuccess = true;
        }
    }
    EXPECT_TRUE(sawSuccess);
}

// The root view closes (its controllers go) while a server call is on its way: when the answer
// comes, the flow's own steps still run but nothing is emitted on the controller that is gone.
// The controller's memory is overwritten after destruction, so any touch of it crashes.
class ShortLivedBloc : public bloc::Bloc<LoadEvent, LoadState> {
public:
    explicit ShortLivedBloc(std::shared_ptr<int> answers) : Bloc(LoadInitial{}), m_answers(std::move(answers)) {}

protected:
    QCoro::Task<void> handle(LoadEvent) override
    {
        QCoro::Task<bool> flow = runRequest(
            LoadLoading{},
            []() -> QCoro::Task<FieldResponse> {
                co_await bloc::Clock::instance().delay(50);
                co_return FieldResponse{200, QStringLiteral("late")};
            },
            [answers = m_answers](FieldResponse& response) -> LoadState {
                ++*answers;
                return LoadSuccess{response.body};
            },
            LoadFinished{});
        co_await std::move(flow);
    }

private:
    std::shared_ptr<int> m_answers;
};

TEST_F(BlocRequestFlow, AFlowThatOutlivesItsControllerEmitsNothing)
{
    auto answers = std::make_shared<int>(0);
    alignas(ShortLivedBloc) unsigned char storage[sizeof(ShortLivedBloc)];
    auto* bloc = new (storage) ShortLivedBloc(answers);
    bloc->add(Load{});
    EXPECT_EQ(bloc->pendingEvents(), 1);
    EXPECT_EQ(bloc::BlocBase::pendingEventsOfAll(), 1);
    bloc->~ShortLivedBloc();
    std::memset(storage, 0xff, sizeof storage);
    EXPECT_EQ(bloc::BlocBase::pendingEventsOfAll(), 0); // only controllers that exist count

    clock->advance(50);
    EXPECT_EQ(*answers, 1);
}

} // namespace
