/*
 * Gives every data-access test a new database file in a fresh directory, a virtual clock fixed at
 * Friday 10:00 local time installed as the global clock, and the English locale, and TearDown
 * resets the database and the global clock again. Tests reach the database through db(), write one
 * record with store() and take record times from now(), which reads the same virtual clock they
 * can advance. The free builders make orders, sold lines, return lines and items with fixed prices
 * and flags, so a test only passes the fields it checks.
 */
#pragma once
// What the data-access tests share: a fresh database and a virtual clock per case, the English
// tables, and small records of each family.

#include "tests/quorvel/realm/record_fixtures.h"
#include "tests/support/temp_dirs.h"

#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "platform/bloc/virtual_clock.h"
#include "platform/i18n/translator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QTimeZone>

namespace fixtures {

using Json = nlohmann::ordered_json;

// Friday 17 May 2024, 10:00 local time.
inline QDateTime fridayMorning()
{
    return QDateTime(QDate(2024, 5, 17), QTime(10, 0), Qt::LocalTime);
}

class DaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is set before Realms::reset so each case works against a file in its own fresh
        // directory and sees no records left by another case.
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        Realms::reset();
        // The clock is kept in a field as well as installed globally, so a test can call
        // clock->advance(60'000) and every later now() or record time moves by one minute.
        clock = std::make_shared<bloc::VirtualClock>(fridayMorning());
        bloc::Clock::setInstance(clock);
        i18n::Translator::instance().setLocale(QStringLiteral("en"));
    }
    void TearDown() override
    {
        // Both resets undo what SetUp installed, so the next case or another suite does not
        // inherit this database or the virtual clock.
        Realms::reset();
        bloc::Clock::resetInstance();
    }

    objectdb::Database& db() { return Realms::get(); }
    template <class T> void store(const T& record)
    {
        // Each store() is its own write holding a single add with Update::Modified, so one call
        // stores exactly one record.
        db().write([&] { db().add(record, objectdb::Update::Modified); });
    }
    // Converts the virtual clock's time, so records made with now() carry instants the test
    // controls.
    Timestamp now() const { return Timestamp::fromDateTime(clock->now()); }

    std::shared_ptr<bloc::VirtualClock> clock;
};

inline Order orderWith(const QString& number, const QString& status, const Timestamp& date,
                       const Decimal128& total = Decimal128(0), ObjectId id = ObjectId::generate())
{
    Order o = newOrder(id);
    o.setNumber(number);
    o.setStatus(status);
    o.setDate(date);
    o.setTotal(total);
    return o;
}

// A sold line of `quantity` units of an item.
inline OrderDetail line(qint64 temporaryId, qint64 itemId, const QString& itemName, const char* quantity,
                        qint64 categoryId = 3, const QString& categoryName = QStringLiteral("Drinks"))
{
    // The quantity is text passed to dec, so "2" or "-1" is an exact decimal; the price and amount
    // figures are fixed at 1000 and the category defaults to 3 "Drinks".
    return OrderDetail(
        false, dec(quantity), dec("1000"), dec("0"), dec("1000"), dec("1000"), false, "PB1",
        {.temporaryId = temporaryId, .item = OrderDetailItem(itemId, itemName, categoryId, categoryName)});
}

// A stored return or move line taking `quantity` (negative) from the line `referenceId`.
inline OrderDetail returnLine(qint64 temporaryId, qint64 referenceId, qint64 itemId, const char* quantity)
{
    // Reuses line() under the name "returned" and only adds the reference; the caller passes the
    // negative quantity itself.
    OrderDetail d = line(temporaryId, itemId, QStringLiteral("returned"), quantity);
    d.setReferenceId(referenceId);
    return d;
}

inline Item item(qint64 id, const QString& name, std::optional<qint64> categoryId = 3,
                 const QString& categoryName = QStringLiteral("Drinks"), std::optional<QString> code = std::nullopt)
{
    // Every item costs 10000 with all flags false; the category id may be nullopt, which the
    // category tests use for an item with no category.
    return Item(id, dec("10000"), 1, false, false, false, false, false,
                {.categoryId = categoryId, .name = name, .categoryName = categoryName, .code = code});
}

} // namespace fixtures
