// The BLE stream is written in 47-byte slices, 10 ms apart, through whatever characteristic
// the port offers.
#include "devices/ble_printer.h"

#include "virtual_timers.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class FakeCharacteristic : public devices::BlePrinterPort {
public:
    explicit FakeCharacteristic(testsupport::VirtualTimers& timers) : m_timers(timers) {}

    struct Write {
        QByteArray slice;
        std::chrono::milliseconds at;
    };
    std::vector<Write> writes;
    int failAtWrite = -1;

    devices::BleConnectionState state(const QString&) const override { return devices::BleConnectionState::Connected; }
    QCoro::Task<bool> connectDevice(QString, QString) override { co_return true; }
    QCoro::Task<bool> writeSlice(QString, QByteArray slice) override
    {
        if (int(writes.size()) == failAtWrite)
            co_return false;
        writes.push_back({slice, m_timers.now()});
        co_return true;
    }
    QCoro::Task<> disconnectDevice(QString) override { co_return; }

private:
    testsupport::VirtualTimers& m_timers;
};

TEST(BlePrinterTest, HundredBytesGoAs47And47And6TenMillisecondsApart)
{
    testsupport::VirtualTimers timers;
    FakeCharacteristic port(timers);
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(char(i));

    std::optional<bool> done;
    auto task = devices::writeInSlices(port, QStringLiteral("AA:BB:CC:DD:EE:FF"), bytes, timers);
    task.then([&](bool ok) { done = ok; });

    ASSERT_EQ(port.writes.size(), 1u);   // the first slice goes at once
    timers.advance(9ms);
    EXPECT_EQ(port.writes.size(), 1u);   // and the next not before 10 ms
    timers.advance(1ms);
    EXPECT_EQ(port.writes.size(), 2u);
    timers.advance(10ms);
    ASSERT_EQ(port.writes.size(), 3u);
    EXPECT_FALSE(done.has_value());      // the pause after the last slice is kept too
    timers.advance(10ms);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);

    EXPECT_EQ(port.writes[0].slice, bytes.mid(0, 47));
    EXPECT_EQ(port.writes[1].slice, bytes.mid(47, 47));
    EXPECT_EQ(port.writes[2].slice, bytes.mid(94));
    EXPECT_EQ(port.writes[0].at, 0ms);
    EXPECT_EQ(port.writes[1].at, 10ms);
    EXPECT_EQ(port.writes[2].at, 20ms);
}

TEST(BlePrinterTest, AFailedSliceDropsTheRest)
{
    testsupport::VirtualTimers timers;
    FakeCharacteristic port(timers);
    port.failAtWrite = 1;
    std::optional<bool> done;
    devices::writeInSlices(port, QStringLiteral("x"), QByteArray(200, 'a'), timers).then([&](bool ok) { done = ok; });
    timers.advance(1000ms);
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(*done);
    EXPECT_EQ(port.writes.size(), 1u);
}

TEST(BlePrinterTest, ExactMultipleOfTheSliceHasNoEmptyTail)
{
    testsupport::VirtualTimers timers;
    FakeCharacteristic port(timers);
    std::optional<bool> done;
    devices::writeInSlices(port, QStringLiteral("x"), QByteArray(94, 'a'), timers).then([&](bool ok) { done = ok; });
    timers.advance(100ms);
    ASSERT_TRUE(done.value_or(false));
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[1].slice.size(), 47);
}

} // namespace
