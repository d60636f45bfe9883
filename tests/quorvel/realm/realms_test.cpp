// The shared database handle: where it opens, the printer migration of older files, and
// clearing the outlet's data.
#include "tests/quorvel/realm/record_fixtures.h"
#include "tests/support/temp_dirs.h"

#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <map>

using namespace fixtures;
using objectdb::Update;

namespace {

// The printer as files of schema version 6 stored it: no line width, font, styles or cutter yet.
class PrinterV6 : public objectdb::Object {
public:
    PrinterV6(ObjectId id, QString name, QString interface, qint64 paperWidth)
        : m_id(id), m_name(std::move(name)), m_interface(std::move(interface)), m_paperWidth(paperWidth)
    {
    }
    // The schema uses the class name Printer, so the current code reads these rows as its own
    // Printer. The migration then has to fill every property this shape lacks.
    static const objectdb::Schema<PrinterV6>& schema()
    {
        static const objectdb::Schema<PrinterV6> s
            = objectdb::Schema<PrinterV6>("Printer", objectdb::Kind::Root)
                  .property("id", &PrinterV6::m_id, objectdb::Schema<PrinterV6>::PrimaryKey)
                  .property("name", &PrinterV6::m_name)
                  .property("interface", &PrinterV6::m_interface)
                  .property("address", &PrinterV6::m_address)
                  .property("paperWidth", &PrinterV6::m_paperWidth)
                  .property("param1", &PrinterV6::m_param1)
                  .property("param2", &PrinterV6::m_param2)
                  .property("receiptEnabled", &PrinterV6::m_receiptEnabled);
        return s;
    }

private:
    friend class objectdb::Access;
    PrinterV6() = default;
    ObjectId m_id;
    std::optional<QString> m_name;
    std::optional<QString> m_interface;
    std::optional<QString> m_address;
    qint64 m_paperWidth = 0;
    // param1 and param2 are left absent by the constructor. The version-6 test checks that param2
    // is filled only for the bluetooth printer.
    std::optional<qint64> m_param1;
    std::optional<qint64> m_param2;
    bool m_receiptEnabled = true;
};

// A sync queue entry as files of schema version 20 stored it: no record of its attempts yet.
class SyncQueueV20 : public objectdb::Object {
public:
    SyncQueueV20(ObjectId id, QString type, QString referenceId, std::optional<QString> errorMessage)
        : m_id(id), m_type(std::move(type)), m_referenceId(std::move(referenceId)),
          m_errorMessage(std::move(errorMessage))
    {
    }
    static const objectdb::Schema<SyncQueueV20>& schema()
    {
        // errorMessage is the only optional property here. The attempt fields unansweredSince,
        // failedAnswers and lastStatus do not exist in this shape, so reopening must add them as
        // absent.
        static const objectdb::Schema<SyncQueueV20> s
            = objectdb::Schema<SyncQueueV20>("SyncQueue", objectdb::Kind::Root)
                  .property("id", &SyncQueueV20::m_id, objectdb::Schema<SyncQueueV20>::PrimaryKey)
                  .property("type", &SyncQueueV20::m_type)
                  .property("referenceId", &SyncQueueV20::m_referenceId)
                  .property("errorMessage", &SyncQueueV20::m_errorMessage);
        return s;
    }

private:
    friend class objectdb::Access;
    SyncQueueV20() = default;
    ObjectId m_id;
    QString m_type;
    QString m_referenceId;
    std::optional<QString> m_errorMessage;
};

// A printer as a current file holds it, with settings unlike every migration default.
Printer customPrinter(const QString& name, const QString& interface, qint64 paperWidth)
{
    // param2 is 3, so the bluetooth step, which sets 1, shows whether it overwrote a value a
    // printer already had.
    return Printer(ObjectId::generate(), paperWidth, 40, "FONT_B", false, 2, 3, true, "STYLE_2", false, true, "STYLE_1",
                   "ONCE", false, 50, 40, 0, 0, 24,
                   {.name = name,
                    .interface = interface,
                    .address = "192.168.1.50",
                    .param2 = 3,
                    .labelColumns = {"name"},
                    .categories = {3}});
}

QString fixturePath()
{
    // Every call gets a fresh directory, so each migration test opens only the file it wrote
    // itself.
    return testsupport::freshDir(QStringLiteral("fixture")) + QStringLiteral("/default.odb");
}

// Writes a database file at an older schema version, the way that version stored it.
template <class P, class Fill> void writeFile(const QString& path, quint64 version, Fill fill)
{
    // Only P is registered, so the file holds just that class, stamped with the given schema
    // version.
    objectdb::Config cfg;
    cfg.path = path;
    cfg.schemaVersion = version;
    cfg.add<P>();
    auto db = objectdb::Database::open(cfg);
    // All rows are added in one write transaction.
    db->write([&] { fill(*db); });
}

std::vector<Printer> openAndListPrinters(const QString& path)
{
    // The reset drops any open handle. The next get() therefore opens this path anew and runs
    // whatever migration the file's version needs.
    Realms::reset();
    Realms::setPath(path);
    // Sorting by name fixes the order. Printers are named starting A, B and C so the tests can
    // index them.
    return Realms::get().list<Printer>(QStringLiteral("TRUEPREDICATE SORT(name ASC)"));
}

template <class... T> std::map<QString, qint64> countsOf(objectdb::Database& db)
{
    std::map<QString, qint64> counts;
    ((counts[T::schema().name()] = db.count<T>()), ...);
    return counts;
}

} // namespace

TEST(Realms, OpensOneHandleOnTheDefaultFile)
{
    // An empty path selects the default file under the writable app data folder.
    Realms::setPath(QString());
    Realms::reset();
    const QString expected
        = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/default.odb");
    ASSERT_TRUE(expected.startsWith(testsupport::dataRoot())); // never the user's own data
    EXPECT_EQ(Realms::path(), expected);
    // The file does not exist until the first get() opens it.
    EXPECT_FALSE(QFile::exists(expected));

    objectdb::Database& db = Realms::get();
    EXPECT_TRUE(QFileInfo::exists(expected));
    // Repeated get() and handle() return the same database, not a new one per call.
    EXPECT_EQ(&Realms::get(), &db);
    EXPECT_EQ(Realms::handle().get(), &db);
    // A new file is created at schema version 22 with all 60 classes, the same number as the class
    // table in records_test.
    EXPECT_EQ(db.schemaVersion(), 22u);
    EXPECT_EQ(db.config().classes.size(), 60u);
}

TEST(Realms, AFailedOpenHoldsNoHandle)
{
    const QString dir = testsupport::freshDir(QStringLiteral("blocked"));
    // A regular file stands where a folder is expected, so opening a database below it must throw.
    QFile blocker(dir + QStringLiteral("/not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Realms::reset();
    Realms::setPath(blocker.fileName() + QStringLiteral("/default.odb"));
    EXPECT_ANY_THROW(Realms::get());

    // After repointing to a usable path, get() succeeds. The failed open therefore left no broken
    // handle cached.
    Realms::setPath(dir + QStringLiteral("/default.odb"));
    EXPECT_NO_THROW(Realms::get());
    EXPECT_EQ(Realms::get().count<Printer>(), 0);
}

TEST(RealmsMigration, FileOfVersion6PassesEveryStep)
{
    const QString path = fixturePath();
    // The three paper widths cover both line-width rules. Sorted A, B, C, the expected widths are
    // 32 for width 58 and 48 for widths 80 and 76.
    writeFile<PrinterV6>(path, 6, [](objectdb::Database& db) {
        db.add(PrinterV6(ObjectId::generate(), "A narrow", "NETWORK", 58));
        db.add(PrinterV6(ObjectId::generate(), "B wide", "BLUETOOTH", 80));
        db.add(PrinterV6(ObjectId::generate(), "C usb", "USB", 76));
    });

    const std::vector<Printer> printers = openAndListPrinters(path);
    ASSERT_EQ(printers.size(), 3u);
    const qint64 widths[] = {32, 48, 48};
    for (size_t i = 0; i < printers.size(); ++i) {
        const Printer& p = printers[i];
        SCOPED_TRACE(p.name()->toStdString());
        EXPECT_EQ(p.maxCharactersInOneLine(), widths[i]);
        EXPECT_EQ(p.fontType(), QStringLiteral("FONT_A"));
        EXPECT_EQ(p.receiptStyle(), QStringLiteral("STYLE_1"));
        EXPECT_EQ(p.checklistPaperHeaderBehaviour(), QStringLiteral("ALWAYS"));
        EXPECT_TRUE(p.checklistPaperCutterEnabled());
    }
    // Only the bluetooth printer receives param2 = 1; the network and usb printers keep it absent.
    EXPECT_FALSE(printers[0].param2());
    EXPECT_EQ(printers[1].param2(), 1);
    EXPECT_FALSE(printers[2].param2());
    // Values the old file had are kept.
    EXPECT_EQ(printers[1].interface(), QStringLiteral("BLUETOOTH"));
    EXPECT_EQ(printers[0].paperWidth(), 58);

    // The file is at the current version now: opening it again migrates nothing.
    Realms::get().write([&] {
        Printer changed = printers[0];
        changed.setFontType("FONT_B");
        Realms::get().add(changed, Update::Modified);
    });
    EXPECT_EQ(openAndListPrinters(path)[0].fontType(), QStringLiteral("FONT_B"));
}

TEST(RealmsMigration, FileOfVersion19OnlyGetsTheBluetoothParameter)
{
    const QString path = fixturePath();
    // Written with the current Printer shape at version 19, so only the later steps run. The
    // bluetooth printer's param2 becomes 1 while every other custom setting is kept.
    writeFile<Printer>(path, 19, [](objectdb::Database& db) {
        db.add(customPrinter("A bluetooth", "BLUETOOTH", 58));
        db.add(customPrinter("B network", "NETWORK", 80));
    });

    const std::vector<Printer> printers = openAndListPrinters(path);
    ASSERT_EQ(printers.size(), 2u);
    EXPECT_EQ(printers[0].param2(), 1);
    EXPECT_EQ(printers[1].param2(), 3);
    for (const Printer& p : printers) {
        SCOPED_TRACE(p.name()->toStdString());
        EXPECT_EQ(p.maxCharactersInOneLine(), 40);
        EXPECT_EQ(p.fontType(), QStringLiteral("FONT_B"));
        EXPECT_EQ(p.receiptStyle(), QStringLiteral("STYLE_2"));
        EXPECT_EQ(p.checklistPaperHeaderBehaviour(), QStringLiteral("ONCE"));
        EXPECT_FALSE(p.checklistPaperCutterEnabled());
        EXPECT_EQ(p.labelColumns(), QStringList{"name"});
    }
}

TEST(RealmsMigration, FileOfVersion20IsLeftAlone)
{
    const QString path = fixturePath();
    // At version 20 even the bluetooth printer keeps param2 = 3, so the bluetooth step ran for
    // version 19 but not for 20.
    writeFile<Printer>(path, 20, [](objectdb::Database& db) { db.add(customPrinter("A bluetooth", "BLUETOOTH", 58)); });

    const std::vector<Printer> printers = openAndListPrinters(path);
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_EQ(printers[0].param2(), 3);
    EXPECT_EQ(printers[0].fontType(), QStringLiteral("FONT_B"));
    EXPECT_FALSE(printers[0].checklistPaperCutterEnabled());
}

TEST(RealmsMigration, FileOfVersion20IndexesTheNumbersItsOrdersCarry)
{
    const QString path = fixturePath();
    // The first order keeps the fixture's number and lines. The second gets number GF-77, a single
    // line with temporary id 900, and no payment.
    writeFile<Order>(path, 20, [](objectdb::Database& db) {
        db.add(fullOrder()); // "TRX-1A2B", lines 1 and 2, payment 1
        Order downloaded = fullOrder();
        downloaded.setId(ObjectId::generate());
        downloaded.setNumber("GF-77");
        downloaded.details() = {saleLine(900, "Tea")};
        downloaded.payments().clear();
        db.add(downloaded);
    });

    openAndListPrinters(path);
    std::vector<qint64> numbers;
    for (const UsedNumber& used : Realms::get().list<UsedNumber>("TRUEPREDICATE SORT(number ASC)"))
        numbers.push_back(used.number());
    // Each number appears once because UsedNumber is keyed by its number. Next to the line ids 1,
    // 2 and 900 stands 0x1A2B, matching the digits of TRX-1A2B, while GF-77 adds no number.
    EXPECT_EQ(numbers, (std::vector<qint64>{1, 2, 900, 0x1A2B}));
}

// The pending uploads of a file from before the queue kept its attempts stay, in their order,
// as never answered; and what the current file records of an attempt survives reopening.
TEST(RealmsMigration, PendingUploadsOfAVersion20FileStayAndNewAttemptsAreKept)
{
    const QString path = fixturePath();
    const ObjectId first = ObjectId::generate();
    const ObjectId second = ObjectId::generate();
    // Written in the version-20 shape, with no attempt fields at all.
    writeFile<SyncQueueV20>(path, 20, [&](objectdb::Database& db) {
        db.add(SyncQueueV20(first, "ORDER", "aa", QStringLiteral("Stok tidak cukup")));
        db.add(SyncQueueV20(second, "CUSTOMER", "bb", std::nullopt));
    });

    openAndListPrinters(path);
    // The entries come back in the order they were written, first and then second.
    std::vector<SyncQueue> entries = Realms::get().list<SyncQueue>();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id(), first);
    EXPECT_EQ(entries[0].errorMessage(), std::optional<QString>(QStringLiteral("Stok tidak cukup")));
    EXPECT_EQ(entries[1].referenceId(), QStringLiteral("bb"));
    for (const SyncQueue& e : entries) {
        // The attempt fields added after version 20 start absent, which marks an entry as never
        // answered.
        EXPECT_FALSE(e.unansweredSince());
        EXPECT_FALSE(e.failedAnswers());
        EXPECT_FALSE(e.lastStatus());
    }

    // Setting all three fields and reopening the same file checks that they are stored, not only
    // held in memory.
    Realms::get().write([&] {
        entries[0].setUnansweredSince(41);
        entries[0].setFailedAnswers(2);
        entries[0].setLastStatus(503);
        Realms::get().add(entries[0], Update::Modified);
    });
    openAndListPrinters(path);
    const auto kept = Realms::get().find<SyncQueue>(first);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->unansweredSince(), std::optional<qint64>(41));
    EXPECT_EQ(kept->failedAnswers(), std::optional<qint64>(2));
    EXPECT_EQ(kept->lastStatus(), std::optional<qint64>(503));
}

TEST(RealmsMigration, OldFileWithoutPrintersOpens)
{
    const QString path = fixturePath();
    // Only Version is in the file, so the printer steps have no rows to touch; the file must still
    // open and keep its data.
    writeFile<Version>(path, 6, [](objectdb::Database& db) { db.add(Version("ITM", 7, 7)); });

    EXPECT_TRUE(openAndListPrinters(path).empty());
    EXPECT_EQ(Realms::get().find<Version>(QStringLiteral("ITM"))->value(), 7);
}

TEST(RealmsClear, KeepsExactlyPrintersDisplaysCashEntriesAndUsedNumbers)
{
    // One row of each root class is added before clear().
    Realms::reset();
    Realms::setPath(fixturePath());
    auto& db = Realms::get();
    const Timestamp now = Timestamp::now();
    db.write([&] {
        db.add(ApiHistory(1, {.name = "ITM", .status = "SUCCESS"}));
        db.add(CashInOut(ObjectId::generate(), "IN", 50000, now));
        db.add(SyncQueue(ObjectId::generate(), "ORDER", ObjectId::generate().toHex()));
        db.add(CashRecapitulation(1, 0, {.autos = {CashRecapitulationAuto(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)}}));
        db.add(Promotion(1, 0, false, 0, {.buyGet = PromotionBuyGet(1, 1, 1, false)}));
        db.add(Customer(ObjectId::generate(), 0, false, {.temporaryId = 1}));
        db.add(Item(1, 0, 0, false, false, false, false, false, {.channels = {ItemChannel(0, {.channelId = 1})}}));
        db.add(LoyaltyProgram(1, 0, 0, 0, 0, {.details = {LoyaltyProgramDetail(1, 1)}}));
        db.add(Version("ITM", 4, 4));
        db.add(News(1));
        db.add(Facility(1, 4, true, 90, 0, 1, {.beginUsed = now}));
        db.add(Staff("s1", 1));
        db.add(PaymentType(1, 0, false, false, 1, {.name = "Tunai"}));
        db.add(PriceGroup(1, 1, {.details = {PriceGroupDetail(1, {.prices = {Price(1, 1000, 9000)}})}}));
        db.add(customPrinter("A", "NETWORK", 80));
        db.add(OrderFulfillmentDisplay(ObjectId::generate(), {.name = "Kitchen", .categories = {3}}));
        db.add(RunningText(1, {.description = "Welcome"}));
        db.add(TutorialArticle(1));
        db.add(TutorialVideo(1));
        db.add(fullOrder());
        db.add(FulfillmentQueue("{}"));
        db.add(FulfillmentTicket("TRX-1", now, "INSTORE", now,
                                 {.details = {FulfillmentTicketDetail(1, "Tea", "Drinks", 1, now, 0)}}));
        db.add(OrderPrint("TRX-1", 1, {.labelPrintedIds = {1}}));
        db.add(UsedNumber(4242));
    });

    Realms::clear();

    const auto counts = countsOf<ApiHistory, CashInOut, SyncQueue, CashRecapitulation, Promotion, Customer, Item,
                                 LoyaltyProgram, Version, News, Facility, Staff, PaymentType, PriceGroup, Printer,
                                 OrderFulfillmentDisplay, RunningText, TutorialArticle, TutorialVideo, Order,
                                 FulfillmentQueue, FulfillmentTicket, OrderPrint, UsedNumber>(db);
    // Every root class is counted; parts live inside their roots.
    size_t roots = 0;
    // Comparing against the number of root classes means a new root class fails this test until it
    // is listed in countsOf, with its fate under clear() decided.
    for (const auto* c : db.config().classes)
        roots += c->kind() == objectdb::Kind::Root ? 1 : 0;
    ASSERT_EQ(counts.size(), roots);
    for (const auto& [name, count] : counts) {
        // The numbers orders carried stay taken: the server still holds those orders.
        const bool kept
            = name == "Printer" || name == "OrderFulfillmentDisplay" || name == "CashInOut" || name == "UsedNumber";
        EXPECT_EQ(count, kept ? 1 : 0) << name.toStdString();
    }
}
