#pragma once
// What the printed-document tests share: a fresh database, the English tables and a virtual
// clock per case, an outlet held in memory, and small orders and printers.

#include "tests/support/temp_dirs.h"

#include "base/src/storage/base_preferences.h"
#include "platform/bloc/virtual_clock.h"
#include "platform/i18n/translator.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "quorvel/service/session_service.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace printfix {

using objectdb::Decimal128;
using objectdb::ObjectId;
using objectdb::Timestamp;

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        api::SessionService::install();
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        Realms::reset();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs"))
                                            + QStringLiteral("/prefs.json"));
        clock = std::make_shared<bloc::VirtualClock>();
        bloc::Clock::setInstance(clock);
        i18n::Translator::instance().setLocale(QStringLiteral("en"));
        Privates::resetForTests();
        setOutlet([](api::OutletItem&) {});
    }
    void TearDown() override
    {
        Privates::resetForTests();
        Realms::reset();
        bloc::Clock::resetInstance();
    }

    // Holds an outlet with the given settings as the current one.
    template <class Fn> void setOutlet(Fn&& edit)
    {
        api::OutletItem outlet;
        outlet.id = 7;
        outlet.name = QStringLiteral("Kopi Senja");
        edit(outlet);
        Privates::setCurrentOutlet(outlet);
    }

    std::shared_ptr<bloc::VirtualClock> clock;
};

inline Decimal128 dec(const char* text)
{
    return Decimal128(text);
}

inline Order order(const QString& number, QList<OrderDetail> details, Order::Named named = {})
{
    const Decimal128 z = Decimal128::zero();
    named.number = number;
    named.details = std::move(details);
    return Order(ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0, std::move(named));
}

inline OrderDetail line(std::optional<qint64> temporaryId, const QString& item, const char* quantity, qint64 categoryId,
                        const QString& category, OrderDetail::Named named = {})
{
    named.temporaryId = temporaryId;
    named.item = OrderDetailItem(100 + categoryId, item, categoryId, category);
    return OrderDetail(false, dec(quantity), dec("10000"), dec("0"), dec("10000"), dec("10000"), false,
                       QStringLiteral("PB1"), std::move(named));
}

inline OrderDetailModifier modifier(const QString& name, qint64 groupId, const QString& group)
{
    return OrderDetailModifier(1, name, groupId, group, dec("0"), dec("1"));
}

// A printer on a network address with the settings documents read; edit the rest as needed.
inline Printer printer(const QString& name, const QString& address, Printer::Named named = {})
{
    named.name = name;
    if (!named.interface)
        named.interface = QStringLiteral("ETHERNET");
    named.address = address;
    if (!named.param1)
        named.param1 = 2000;
    return Printer(ObjectId::generate(), 58, 32, QStringLiteral("FONT_A"), false, 0, 0, false,
                   QStringLiteral("STYLE_1"), false, false, QStringLiteral("EACH_CATEGORY"), QStringLiteral("ALWAYS"),
                   false, 40, 30, 10, 20, 12, std::move(named));
}

} // namespace printfix
