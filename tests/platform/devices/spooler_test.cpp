// System-printer jobs run off the event loop's thread and are waited for a bounded time.
#include "platform/devices/cups_client.h"
#include "platform/devices/spooler.h"

#include "platform/bloc/virtual_clock.h"

#include "tests/support/fresh_process.h"
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <optional>

using namespace std::chrono_literals;
using devices::SpoolStatus;

namespace {

TEST(CupsSpoolerTest, JobRunsOffTheEventLoopThreadAndBringsItsResultBack)
{
    bloc::VirtualClock clock;
    QThread* const loopThread = QThread::currentThread();
    std::atomic<bool> onLoopThread{true};
    QSemaphore release;
    devices::CupsSpooler spooler(10000ms, &clock, [&](const QString& name, const QString&, const QByteArray& bytes) {
        onLoopThread = QThread::currentThread() == loopThread;
        release.acquire();
        return name == QLatin1String("Kasir") && bytes == "abc" ? SpoolStatus::Printed : SpoolStatus::JobRefused;
    });
    std::optional<SpoolStatus> result;
    QObject context;
    QCoro::connect(spooler.printRaw(QStringLiteral("Kasir"), QStringLiteral("job"), "abc"), &context,
                   [&](SpoolStatus s) { result = s; });
    // The spooler is still busy, and the event loop is not held by it.
    bool ticked = false;
    QTimer::singleShot(10, &context, [&] { ticked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, 2000));
    EXPECT_FALSE(result.has_value());
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, SpoolStatus::Printed);
    EXPECT_FALSE(onLoopThread);
}

TEST(CupsSpoolerTest, SpoolerThatDoesNotFinishInTimeIsReportedAndItsLateResultDropped)
{
    bloc::VirtualClock clock;
    QSemaphore release;
    devices::CupsSpooler spooler(10000ms, &clock, [&](const QString&, const QString&, const QByteArray&) {
        release.acquire();
        return SpoolStatus::Printed;
    });
    std::optional<SpoolStatus> result;
    QObject context;
    QCoro::connect(spooler.printRaw(QStringLiteral("Kasir"), QStringLiteral("job"), "abc"), &context,
                   [&](SpoolStatus s) { result = s; });
    clock.advance(9999);
    QTest::qWait(20);
    EXPECT_FALSE(result.has_value());
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000));
    EXPECT_EQ(*result, SpoolStatus::TimedOut);
    release.release();
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    EXPECT_EQ(*result, SpoolStatus::TimedOut);
}

} // namespace

// The print system's library is not part of the program's start: it is opened, with every
// function the program calls in it, when a system printer is first used. (Nothing is asked of the
// print system here: asking for a printer it does not know may make it browse the network.)
TEST(CupsClientTest, TheLibraryIsOpenedOnFirstUseWithEveryFunctionTheProgramCalls)
{
    if (!testsupport::inFreshProcess())
        return;
    EXPECT_EQ(::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr) << "loaded before anything was printed";
    const devices::CupsClient* cups = devices::CupsClient::get();
    ASSERT_NE(cups, nullptr);
    EXPECT_EQ(devices::CupsClient::get(), cups) << "opened once";
    void* loaded = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    // Each function is the library's own.
    EXPECT_EQ(reinterpret_cast<void*>(cups->getNamedDest), ::dlsym(loaded, "cupsGetNamedDest"));
    EXPECT_EQ(reinterpret_cast<void*>(cups->cancelJob), ::dlsym(loaded, "cupsCancelJob"));
    ::dlclose(loaded);
}
