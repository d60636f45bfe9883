// The BLE stream is written in 47-byte slices, 10 ms apart, through whatever characteristic
// the port offers.
#include "platform/devices/ble_printer.h"

#include "platform/bloc/virtual_clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class FakeCharacteristic : public devices::BlePrinterPort {
public:
    explicit FakeCharacteristic(bloc::VirtualClock& clock) : m_clock(clock), m_start(clock.nowMs()) {}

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
        writes.push_back({slice, std::chrono::milliseconds(m_clock.nowMs() - m_start)});
        co_return true;
    }
    QCoro::Task<> disconnectDevice(QString) override { co_return; }

private:
    bloc::VirtualClock& m_clock;
    qint64 m_start;
};

TEST(BlePrinterTest, HundredBytesGoAs47And47And6TenMillisecondsApart)
{
    bloc::VirtualClock clock;
    FakeCharacteristic port(clock);
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(char(i));

    std::optional<bool> done;
    auto task = devices::writeInSlices(port, QStringLiteral("AA:BB:CC:DD:EE:FF"), bytes, clock);
    task.then([&](bool ok) { done = ok; });

    ASSERT_EQ(port.writes.size(), 1u); // the first slice goes at once
    clock.advance(9);
    EXPECT_EQ(port.writes.size(), 1u); // and the next not before 10 ms
    clock.advance(1);
    EXPECT_EQ(port.writes.size(), 2u);
    clock.advance(10);
    ASSERT_EQ(port.writes.size(), 3u);
    EXPECT_FALSE(done.has_value()); // the pause after the last slice is kept too
    clock.advance(10);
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
    bloc::VirtualClock clock;
    FakeCharacteristic port(clock);
    port.failAtWrite = 1;
    std::optional<bool> done;
    devices::writeInSlices(port, QStringLiteral("x"), QByteArray(200, 'a'), clock).then([&](bool ok) { done = ok; });
    clock.advance(1000);
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(*done);
    EXPECT_EQ(port.writes.size(), 1u);
}

TEST(BlePrinterTest, ExactMultipleOfTheSliceHasNoEmptyTail)
{
    bloc::VirtualClock clock;
    FakeCharacteristic port(clock);
    std::optional<bool> done;
    devices::writeInSlices(port, QStringLiteral("x"), QByteArray(94, 'a'), clock).then([&](bool ok) { done = ok; });
    clock.advance(100);
    ASSERT_TRUE(done.value_or(false));
    ASSERT_EQ(port.writes.size(), 2u);
    EXPECT_EQ(port.writes[1].slice.size(), 47);
}

} // namespace
