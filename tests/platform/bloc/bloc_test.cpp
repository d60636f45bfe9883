/*
 * Tests bloc::Bloc through a counter bloc that turns events into states with emitState. SetUp
 * swaps in a VirtualClock, so delays end only when the test calls advance(). The counts of pending
 * and failed events can therefore be checked between steps. A StateRecorder keeps each emitted
 * state in order while it lives. TaskRunner is tested on its own, with its count of running and
 * failed tasks of any result type.
 */
#include "platform/bloc/bloc.h"
#include "platform/bloc/state_recorder.h"
#include "platform/bloc/virtual_clock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Add {
    int amount = 0;
};
// AddLater emits a working state at once and adds its amount after afterMs on the bloc clock.
struct AddLater {
    int amount = 0;
    qint64 afterMs = 0;
};
// FailNow throws before its handler first suspends. FailLater throws after a 10 ms delay, so its
// failure is counted only once the clock moves.
struct FailNow {};
struct FailLater {};
using CounterEvent = std::variant<Add, AddLater, FailNow, FailLater>;

struct CounterInitial {};
struct CounterWorking {};
struct CounterValue {
    int value = 0;
};
using CounterState = std::variant<CounterInitial, CounterWorking, CounterValue>;

class CounterBloc : public bloc::Bloc<CounterEvent, CounterState> {
public:
    CounterBloc() : Bloc(CounterInitial{}) {}
    // The running total lives outside the state, so concurrent AddLater handlers add to it in the
    // order they finish.
    int total = 0;

protected:
    QCoro::Task<void> handle(CounterEvent event) override
    {
        if (auto* add = std::get_if<Add>(&event)) {
            total += add->amount;
            emitState(CounterValue{total});
        } else if (auto* later = std::get_if<AddLater>(&event)) {
            emitState(CounterWorking{});
            co_await bloc::Clock::instance().delay(later->afterMs);
            total += later->amount;
            emitState(CounterValue{total});
        } else if (std::holds_alternative<FailNow>(event)) {
            throw std::runtime_error("secret-token-123");
        } else {
            emitState(CounterWorking{});
            co_await bloc::Clock::instance().delay(10);
            throw std::runtime_error("secret-token-456");
        }
        co_return;
    }
};

// Collects what is logged while it lives.
class LogCapture {
public:
    // The message handler cannot capture, so lines go into a static list. Only one LogCapture may
    // be alive at a time, and the destructor puts the previous handler back.
    LogCapture()
    {
        s_lines.clear();
        m_previous
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) { s_lines << msg; });
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_lines.join('\n'); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

class BlocController : public ::testing::Test {
protected:
    // The clock must be set before any bloc delays; TearDown restores the default instance so
    // later tests do not see this one.
    void SetUp() override { bloc::Clock::setInstance(clock); }
    void TearDown() override { bloc::Clock::resetInstance(); }
    std::shared_ptr<bloc::VirtualClock> clock = std::make_shared<bloc::VirtualClock>();
};

TEST_F(BlocController, RecordsEveryStateInOrder)
{
    CounterBloc counter;
    EXPECT_TRUE(std::holds_alternative<CounterInitial>(counter.state()));
    bloc::StateRecorder recorder(counter);

    // Add never suspends, so each event is handled and its state emitted before add() returns;
    // pendingEvents is then 0.
    counter.add(Add{2});
    counter.add(Add{0}); // the same value again is still a new state
    counter.add(Add{3});
    EXPECT_EQ(counter.pendingEvents(), 0);
    ASSERT_TRUE((recorder.sequenceIs<CounterValue, CounterValue, CounterValue>()));
    EXPECT_EQ(recorder.at<CounterValue>(0).value, 2);
    EXPECT_EQ(recorder.at<CounterValue>(1).value, 2);
    EXPECT_EQ(recorder.at<CounterValue>(2).value, 5);
    EXPECT_EQ(std::get<CounterValue>(counter.state()).value, 5);
}

TEST_F(BlocController, HandlersRunConcurrentlyAndFinishByTheirOwnTime)
{
    CounterBloc counter;
    bloc::StateRecorder recorder(counter);
    // Both handlers start at once and each emits Working. At 100 ms the second adds 10. At 300 ms
    // the first adds 100, making 110. Variant indices Working=1 and Value=2 give {1, 1, 2, 2}.
    counter.add(AddLater{100, 300});
    counter.add(AddLater{10, 100});
    EXPECT_EQ(counter.pendingEvents(), 2);
    EXPECT_TRUE((recorder.sequenceIs<CounterWorking, CounterWorking>()));

    clock->advance(100);
    EXPECT_EQ(counter.pendingEvents(), 1);
    EXPECT_EQ(std::get<CounterValue>(counter.state()).value, 10);
    clock->advance(200);
    EXPECT_EQ(counter.pendingEvents(), 0);
    EXPECT_EQ(recorder.indices(), (std::vector<std::size_t>{1, 1, 2, 2}));
    EXPECT_EQ(recorder.at<CounterValue>(3).value, 110);
}

TEST_F(BlocController, ExceptionInHandlerIsCaughtLoggedWithoutPayloadAndBlocGoesOn)
{
    LogCapture log;
    CounterBloc counter;
    bloc::StateRecorder recorder(counter);

    // FailNow is counted as failed at once; FailLater only after advance(10). Only FailLater's
    // Working and the later Value 4 are recorded, giving size 2.
    counter.add(FailNow{});   // throws before its first suspension
    counter.add(FailLater{}); // throws after resuming
    EXPECT_EQ(counter.failedEvents(), 1);
    clock->advance(10);
    EXPECT_EQ(counter.failedEvents(), 2);
    EXPECT_EQ(counter.pendingEvents(), 0);

    counter.add(Add{4});
    EXPECT_EQ(std::get<CounterValue>(counter.state()).value, 4);
    EXPECT_EQ(recorder.size(), 2u);

    const QString logged = log.all();
    // The log names the bloc, the event and the exception type, but never the exception's message
    // text.
    EXPECT_TRUE(logged.contains("CounterBloc")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("FailNow")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("std::runtime_error")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("secret-token")) << logged.toStdString();
}

TEST_F(BlocController, RecorderStopsWithItsLifetime)
{
    CounterBloc counter;
    {
        bloc::StateRecorder recorder(counter);
        counter.add(Add{1});
        EXPECT_EQ(recorder.count<CounterValue>(), 1u);
    }
    // Once the recorder is destroyed, the bloc keeps handling events.
    counter.add(Add{1}); // no recorder left to call
    EXPECT_EQ(std::get<CounterValue>(counter.state()).value, 2);
}

TEST(BlocTaskRunner, CountsAndSwallowsFailuresOfAnyTaskType)
{
    bloc::TaskRunner runner;
    bloc::VirtualClock clock;
    // The runner accepts a Task<int> as well as a Task<void>. The int task is pending until this
    // local clock passes 5 ms, which is not the installed instance.
    runner.run(
        [](bloc::Clock& c) -> QCoro::Task<int> {
            co_await c.delay(5);
            co_return 7;
        }(clock),
        "answer");
    runner.run(
        []() -> QCoro::Task<void> {
            // A non-std::exception throw is counted as failed right away and does not escape
            // run().
            throw 42; // not even a std::exception
            co_return;
        }(),
        "odd");
    EXPECT_EQ(runner.pending(), 1);
    EXPECT_EQ(runner.failed(), 1);
    clock.advance(5);
    EXPECT_EQ(runner.pending(), 0);
    EXPECT_EQ(runner.failed(), 1);
}

} // namespace
