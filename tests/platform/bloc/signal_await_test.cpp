// The signal await when the sender, the awaiting coroutine or a second emission gets in the way.
// The faults it guards against are uses of freed frames: the suite's AddressSanitizer build
// turns any of them into a failure.

#include "platform/bloc/signal_await.h"

#include "platform/bloc/virtual_clock.h"

#include <QCoreApplication>
#include <QMetaMethod>

#include <gtest/gtest.h>

#include <qcorotask.h>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>

namespace {

class Sender : public QObject {
    Q_OBJECT
public:
    bool listened() const { return isSignalConnected(QMetaMethod::fromSignal(&Sender::fired)); }
signals:
    void fired(int number, const QString& text);
    void done();
};

// A coroutine whose frame the test destroys when it likes, as its owner would.
struct Probe {
    struct promise_type {
        Probe get_return_object() { return Probe{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

struct Seen {
    int resumed = 0;
    std::optional<std::tuple<int, QString>> value;
};

Probe awaitFired(Sender* sender, Seen* seen)
{
    seen->value = co_await bloc::nextSignal(sender, &Sender::fired);
    ++seen->resumed;
}

// Frees its frame when it ends, as a task nobody holds does.
QCoro::Task<void> awaitFiredDetached(Sender* sender, std::shared_ptr<Seen> seen)
{
    seen->value = co_await bloc::nextSignal(sender, &Sender::fired);
    ++seen->resumed;
}

// Waits at most `timeout` for the signal.
QCoro::Task<void> awaitFiredWithin(Sender* sender, std::chrono::milliseconds timeout, std::shared_ptr<Seen> seen)
{
    seen->value = co_await bloc::nextSignal(sender, &Sender::fired, timeout);
    ++seen->resumed;
}

Probe awaitFiredWithinProbe(Sender* sender, std::chrono::milliseconds timeout, Seen* seen)
{
    seen->value = co_await bloc::nextSignal(sender, &Sender::fired, timeout);
    ++seen->resumed;
}

void processEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST(SignalAwait, ResumesFromTheEventLoopWithTheArguments)
{
    Sender sender;
    Seen seen;
    Probe probe = awaitFired(&sender, &seen);
    emit sender.fired(7, QStringLiteral("tujuh"));
    EXPECT_EQ(seen.resumed, 0); // never inside the emit
    processEvents();
    EXPECT_EQ(seen.resumed, 1);
    ASSERT_TRUE(seen.value);
    EXPECT_EQ(*seen.value, std::make_tuple(7, QStringLiteral("tujuh")));
    EXPECT_FALSE(sender.listened());
    probe.handle.destroy();
}

TEST(SignalAwait, AnArgumentlessSignalTellsThatItCame)
{
    Sender sender;
    bool came = false;
    auto wait = [](Sender* s, bool* came) -> QCoro::Task<void> {
        *came = (co_await bloc::nextSignal(s, &Sender::done)).has_value();
    };
    auto task = wait(&sender, &came);
    emit sender.done();
    processEvents();
    EXPECT_TRUE(came);
}

// The first emission wakes the coroutine, which ends and frees its frame; what else the sender
// emitted before the loop ran must find nothing to resume.
TEST(SignalAwait, EmissionsAfterTheFirstAreIgnoredOnceTheFrameIsGone)
{
    Sender sender;
    auto seen = std::make_shared<Seen>();
    (void)awaitFiredDetached(&sender, seen);
    emit sender.fired(1, QStringLiteral("satu"));
    emit sender.fired(2, QStringLiteral("dua"));
    processEvents();
    emit sender.fired(3, QStringLiteral("tiga"));
    processEvents();
    EXPECT_EQ(seen->resumed, 1);
    ASSERT_TRUE(seen->value);
    EXPECT_EQ(std::get<0>(*seen->value), 1);
    EXPECT_FALSE(sender.listened());
}

TEST(SignalAwait, ASenderDestroyedFirstResumesWithoutAValueUnlessItHadEmitted)
{
    struct Case {
        const char* name;
        bool emitsBeforeDying;
    };
    for (const Case c : {Case{"destroyed while awaited", false}, Case{"emitted, then destroyed", true}}) {
        SCOPED_TRACE(c.name);
        auto sender = std::make_unique<Sender>();
        auto seen = std::make_shared<Seen>();
        (void)awaitFiredDetached(sender.get(), seen);
        if (c.emitsBeforeDying)
            emit sender->fired(5, QStringLiteral("lima"));
        sender.reset();
        EXPECT_EQ(seen->resumed, 0); // not inside the sender's destructor either
        processEvents();
        EXPECT_EQ(seen->resumed, 1);
        EXPECT_EQ(seen->value.has_value(), c.emitsBeforeDying);
    }
}

TEST(SignalAwait, ANullSenderDoesNotSuspend)
{
    QPointer<Sender> gone;
    auto seen = std::make_shared<Seen>();
    (void)awaitFiredDetached(gone.data(), seen);
    EXPECT_EQ(seen->resumed, 1);
    EXPECT_FALSE(seen->value);
}

// The awaiting frame destroyed while it waits (its owner went away): the connection is cut, and
// an emission already caught is never delivered to the freed frame.
TEST(SignalAwait, AFrameDestroyedWhileWaitingIsNeverResumed)
{
    struct Case {
        const char* name;
        bool emitsBeforeTheFrameGoes;
    };
    for (const Case c : {Case{"destroyed before the signal", false}, Case{"destroyed after the emit", true}}) {
        SCOPED_TRACE(c.name);
        Sender sender;
        Seen seen;
        Probe probe = awaitFired(&sender, &seen);
        EXPECT_TRUE(sender.listened());
        if (c.emitsBeforeTheFrameGoes)
            emit sender.fired(9, QStringLiteral("sembilan"));
        probe.handle.destroy();
        EXPECT_FALSE(sender.listened());
        emit sender.fired(10, QStringLiteral("sepuluh"));
        processEvents();
        EXPECT_EQ(seen.resumed, 0);
    }
}

// Whichever comes first of the signal and the timeout settles the wait once; the other finds
// nothing to resume, and the timeout's timer does not outlive the wait.
TEST(SignalAwait, WithATimeoutTheFirstOfSignalAndTimeoutSettlesTheWait)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        bool emitsFirst;
    };
    for (const Case c : {Case{"the signal first", true}, Case{"the timeout first", false}}) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<bloc::VirtualClock>();
        bloc::Clock::setInstance(clock);
        Sender sender;
        auto seen = std::make_shared<Seen>();
        (void)awaitFiredWithin(&sender, 1000ms, seen);
        clock->advance(999);
        processEvents();
        EXPECT_EQ(seen->resumed, 0);
        if (c.emitsFirst)
            emit sender.fired(4, QStringLiteral("empat"));
        clock->advance(1);
        emit sender.fired(6, QStringLiteral("enam"));
        processEvents();
        EXPECT_EQ(seen->resumed, 1);
        EXPECT_EQ(seen->value.has_value(), c.emitsFirst);
        if (c.emitsFirst) {
            EXPECT_EQ(std::get<0>(*seen->value), 4);
        }
        EXPECT_FALSE(sender.listened());
        EXPECT_EQ(clock->pendingTimers(), 0);
        bloc::Clock::resetInstance();
    }
}

// A frame destroyed while it waits with a timeout: the timeout is cancelled with it.
TEST(SignalAwait, AFrameDestroyedWhileWaitingCancelsItsTimeout)
{
    using namespace std::chrono_literals;
    auto clock = std::make_shared<bloc::VirtualClock>();
    bloc::Clock::setInstance(clock);
    Sender sender;
    Seen seen;
    Probe probe = awaitFiredWithinProbe(&sender, 500ms, &seen);
    EXPECT_EQ(clock->pendingTimers(), 1);
    probe.handle.destroy();
    EXPECT_EQ(clock->pendingTimers(), 0);
    clock->advance(1000);
    processEvents();
    EXPECT_EQ(seen.resumed, 0);
    bloc::Clock::resetInstance();
}

} // namespace

#include "signal_await_test.moc"
