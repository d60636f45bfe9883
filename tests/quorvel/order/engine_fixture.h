/*
 * Declares EngineTest, which every order test derives from. SetUp resets each singleton the engine
 * reads, points the stores at fresh directories, pins the clock and installs FakeSession and
 * FakeScreens through OrderPorts. TearDown resets them again so that no state carries into the
 * next test. Tests reach the doubles through the session and screens members, both to script
 * outlet data and answers and to read back what was shown. They build values with order() and
 * line().
 */
#pragma once
// Shared set-up of the order-engine tests: a private database and preference file per test, a
// session double (outlet settings, predictable unique ids and queue numbers) and a screen double
// that records every dialog and answers as told.

#include "base/src/storage/base_preferences.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "platform/bloc/clock.h"
#include "platform/bloc/virtual_clock.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"

#include "tests/support/decimal_text.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/temp_dirs.h"

#include <gtest/gtest.h>

#include <qcorotask.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace objectdb {
// Lets gtest print a Decimal128 as its decimal text in failure messages. It lives in objectdb so
// that argument-dependent lookup finds it.
inline void PrintTo(const Decimal128& d, std::ostream* os)
{
    *os << d.toString().toStdString();
}
} // namespace objectdb

namespace enginetest {

using objectdb::Decimal128;

using testsupport::dec;

// Stands in for the signed-in session. Tests change its public fields directly, and each override
// reads them at call time.
class FakeSession : public OrderSession {
public:
    api::OutletItem outlet;
    bool signedIn = true;
    // uniqueId hands out 5000, 5001 and so on in call order, so ids within a test are predictable.
    qint64 nextId = 5000;
    std::optional<qint64> nextQueue; // none: the outlet does not number its queue
    bool cancelAccess = false;
    QString label = QStringLiteral("Meja");

    const api::OutletItem& currentOutlet() override
    {
        // Clearing signedIn makes currentOutlet throw, which lets tests run the engine without a
        // current outlet.
        if (!signedIn)
            throw std::runtime_error("no outlet is current");
        return outlet;
    }
    qint64 uniqueId() override { return nextId++; }
    QCoro::Task<std::optional<qint64>> queueNumber() override
    {
        if (!nextQueue)
            co_return std::nullopt;
        // Post-increment: with nextQueue at 12, the first call yields 12 and leaves 13 for the
        // next.
        co_return (*nextQueue)++;
    }
    QString facilityLabel() override { return label; }
    bool hasCancelAccess() override { return cancelAccess; }
};

// Records each dialog the engine opens and answers with the preset values. Confirmations, errors
// and successes are kept as their texts, in the order they were shown.
class FakeScreens : public OrderScreens {
public:
    bool answer = true;         // to every confirmation
    bool authorization = false; // of the void-authorisation sheet
    QStringList confirmations;  // titles asked
    QStringList errors;
    QStringList successes;
    int authorizations = 0;
    int pops = 0;
    QStringList pushes;

    std::function<void()> whileAsking; // runs while a confirmation is open

    QCoro::Task<bool> confirm(QString title, std::optional<QString>) override
    {
        confirmations.append(title);
        // std::exchange clears the hook before calling it. So it runs only at the first
        // confirmation, and a confirm it triggers does not run it again.
        if (whileAsking)
            std::exchange(whileAsking, {})();
        co_return answer;
    }
    QCoro::Task<void> showError(QString text) override
    {
        errors.append(text);
        co_return;
    }
    QCoro::Task<void> showSuccess(QString text) override
    {
        successes.append(text);
        co_return;
    }
    QCoro::Task<bool> authorizeVoid() override
    {
        ++authorizations;
        co_return authorization;
    }
    void pop(const ScreenContext&) override { ++pops; }
    void push(const QString& path) override { pushes.append(path); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both preference stores are reset before init, so each test reads and writes its own
        // preference file.
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs"))
                                            + QStringLiteral("/preferences.json"));
        // No translation tables: texts read as their keys, whatever the language.
        i18n::Translator::resetInstance();
        i18n::Translator::instance().setAssetsDir(testsupport::freshDir(QStringLiteral("no-tables")));
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/db.odb"));
        Realms::reset();
        // A virtual clock fixed at one moment gives every test the same current time.
        clock = std::make_shared<bloc::VirtualClock>(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10)));
        bloc::Clock::setInstance(clock);
        session = std::make_shared<FakeSession>();
        screens = std::make_shared<FakeScreens>();
        OrderPorts::setSession(session);
        OrderPorts::setScreens(screens);
        Orders::resetInstance();
        // The outlet of the worked examples: after discount, service 5, PB1 10, PPN 11.
        session->outlet.serviceChargeRatio = api::Number(qint64(5));
        session->outlet.taxRatio = api::Number(qint64(10));
        session->outlet.ppnRatio = api::Number(qint64(11));
    }
    void TearDown() override
    {
        Orders::resetInstance();
        OrderPorts::reset();
        bloc::Clock::resetInstance();
        Realms::reset();
        Realms::setPath(QString());
        i18n::Translator::resetInstance();
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
    }

    // Every amount is a default-constructed Decimal128 and the trailing count is 0. Only the
    // generated id differs between calls.
    static Order order()
    {
        const Decimal128 z;
        return Order(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
    }
    // Builds a line whose price and other totals equal amount. By default it holds one of item 10
    // in category 100, taxed PB1. The amount is then replaced by amount × quantity.
    static OrderDetail line(const char* amount, const char* taxType = "PB1", qint64 itemId = 10,
                            qint64 categoryId = 100, const char* quantity = "1")
    {
        OrderDetail l(false, dec(quantity), dec(amount), Decimal128(), dec(amount), dec(amount), false,
                      QString::fromLatin1(taxType),
                      {.item = OrderDetailItem(itemId, QStringLiteral("Item %1").arg(itemId), categoryId,
                                               QStringLiteral("Category %1").arg(categoryId))});
        l.setAmount(D_mul(amount, quantity));
        return l;
    }
    // Multiplies through doubles, as the decimal tests show the engine does. For example, "5000" ×
    // "-1" gives -5000.
    static Decimal128 D_mul(const char* a, const char* b)
    {
        return Decimal128::fromDouble(dec(a).toDouble() * dec(b).toDouble());
    }
    // These helpers write the stored preferences the engine reads, such as the decimal places used
    // by normalize.
    static void rounding(bool on) { Preferences::setBool(PreferenceKey::COMPANY_ROUNDING, on); }
    static void decimalPlaces(qint64 n) { Preferences::setInt(PreferenceKey::CURRENCY_DECIMAL_PLACE, n); }

    std::shared_ptr<bloc::VirtualClock> clock;
    std::shared_ptr<FakeSession> session;
    std::shared_ptr<FakeScreens> screens;
};

} // namespace enginetest
