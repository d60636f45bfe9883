// The Bluetooth printers a search hears, round after round of the scan.
#include "platform/devices/bluetooth_sightings.h"

#include <gtest/gtest.h>

using devices::BluetoothSightings;
using devices::DiscoveredPrinter;

namespace {

DiscoveredPrinter printer(const char* address, const char* name)
{
    return {DiscoveredPrinter::Kind::BluetoothLowEnergy,
            QString::fromLatin1(address),
            QString::fromLatin1(name),
            false,
            {},
            {}};
}

QStringList addresses(const BluetoothSightings& sightings)
{
    QStringList out;
    for (const DiscoveredPrinter& p : sightings.printers())
        out << p.address;
    return out;
}

// A printer switched off during the search: listed while it advertises, gone once a whole round
// passed without it, back when it is heard again.
TEST(BluetoothSightings, APrinterSilentForAWholeRoundLeavesTheList)
{
    BluetoothSightings s;
    EXPECT_TRUE(s.heard(printer("AA", "Kasir 58")));
    EXPECT_TRUE(s.heard(printer("BB", "Dapur")));
    EXPECT_FALSE(s.heard(printer("AA", "Kasir 58"))); // heard again, nothing new
    EXPECT_FALSE(s.endRound());
    EXPECT_EQ(addresses(s), QStringList({"AA", "BB"}));

    // Next round: only the kitchen printer advertises.
    EXPECT_FALSE(s.heard(printer("BB", "Dapur")));
    EXPECT_TRUE(s.endRound());
    EXPECT_EQ(addresses(s), QStringList({"BB"}));

    // Switched on again: listed after the others.
    EXPECT_TRUE(s.heard(printer("AA", "Kasir 58")));
    EXPECT_FALSE(s.heard(printer("BB", "Dapur")));
    EXPECT_FALSE(s.endRound());
    EXPECT_EQ(addresses(s), QStringList({"BB", "AA"}));

    // Both fall silent: one round later nothing is listed.
    EXPECT_TRUE(s.endRound());
    EXPECT_TRUE(s.printers().isEmpty());
}

// A new search forgets what the last one heard; a renamed printer keeps its place.
TEST(BluetoothSightings, ANewSearchStartsEmptyAndARenameIsAChange)
{
    BluetoothSightings s;
    s.heard(printer("AA", "Kasir 58"));
    s.heard(printer("BB", "Dapur"));
    EXPECT_TRUE(s.heard(printer("AA", "Kasir Depan")));
    ASSERT_EQ(s.printers().size(), 2);
    EXPECT_EQ(s.printers().first().name, QStringLiteral("Kasir Depan"));

    s.clear();
    EXPECT_TRUE(s.printers().isEmpty());
    // Heard in the round before the search restarted: it does not carry over.
    EXPECT_TRUE(s.heard(printer("BB", "Dapur")));
    EXPECT_FALSE(s.endRound());
    EXPECT_EQ(addresses(s), QStringList({"BB"}));
}

} // namespace
