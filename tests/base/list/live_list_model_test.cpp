// LiveListModel over a real database: each kind of change reaches the views as the row signals
// that describe it (never a reset), selections and persistent indexes follow their records, and
// only the rows a view asks for are decoded.
#include "tests/base/list/list_fixture.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QRandomGenerator>

using objectdb::Update;

namespace {

// Three passes rather than one, so that events queued while earlier ones are handled are also
// delivered before a test reads the log.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Each test starts with ten products in position order and a model over that query. The SignalLog
// is created only after the first settle, so the initial load is not logged and the first take()
// in a test sees only that test's changes.
class LiveListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = openProducts();
        addProducts(*db, 10);
        // Owned by owner through the QObject parent, so the model is deleted with the fixture and
        // never through the raw pointer below.
        model = LiveListModel::over(byPosition(*db), productRoles, &owner);
        settle();
        log = std::make_unique<SignalLog>(model);
    }

    // Commits body and lets the model's notice arrive, as it does in the application.
    template <class F> void commit(F body)
    {
        // The notice is only sent once the write commits, so settling afterwards is what lets the
        // model apply it.
        db->write(body);
        settle();
    }
    Product product(qint64 id) const { return *db->find<Product>(id); }
    QString title(int row) const { return model->data(model->index(row), ListRole::Title).toString(); }
    // The ids the model shows (decodes every row: for checks only).
    std::vector<qint64> shownIds() const
    {
        std::vector<qint64> ids;
        for (int r = 0; r < model->rowCount(); ++r)
            ids.push_back(model->data(model->index(r), ListRole::Key).toLongLong());
        return ids;
    }
    // The reference order: the same query read straight from the database, compared against what
    // the model shows after each change.
    std::vector<qint64> storedIds() const
    {
        std::vector<qint64> ids;
        for (const Product& p : byPosition(*db).freeze())
            ids.push_back(p.id());
        return ids;
    }

    QObject owner;
    std::shared_ptr<objectdb::Database> db;
    // Not owning: owner deletes the model.
    LiveListModel* model = nullptr;
    std::unique_ptr<SignalLog> log;
};

TEST_F(LiveListModelTest, InsertedRecordsJoinWhereTheQueryPutsThem)
{
    ASSERT_EQ(model->rowCount(), 10);
    commit([&] { db->add(Product(11, QStringLiteral("New"), 35)); });
    // Position 35 sorts after the first three products and before the fourth, so the new row lands
    // at 3 as a single one-row insert.
    EXPECT_EQ(log->take(), QStringList{"insert 3-3"});
    EXPECT_EQ(title(3), "New");

    // Position 5 goes before every row, and 200 and 210 go after all eleven. The runs come top
    // first in final numbering, so with row 0 already in, the tail run is 12-13 rather than 11-12.
    commit([&] {
        db->add(Product(12, QStringLiteral("Top"), 5));
        db->add(Product(13, QStringLiteral("End 1"), 200));
        db->add(Product(14, QStringLiteral("End 2"), 210));
    });
    EXPECT_EQ(log->take(), (QStringList{"insert 0-0", "insert 12-13"}));
    EXPECT_EQ(log->shadow(), log->modelKeys());
    EXPECT_EQ(shownIds(), storedIds());
}

// Product 5 sits at row 4. Its cached decode must be dropped on change, or title(4) would still
// read the old name.
TEST_F(LiveListModelTest, AChangedRecordChangesOnlyItsRowAndIsDecodedAgain)
{
    EXPECT_EQ(title(4), "Product 5");
    Product p = product(5);
    p.setName(QStringLiteral("Renamed"));
    commit([&] { db->add(p, Update::Modified); });
    EXPECT_EQ(log->take(), QStringList{"change 4-4"});
    EXPECT_EQ(title(4), "Renamed") << "the cached row was dropped";

    // The same values written again are no change at all.
    commit([&] { db->add(p, Update::Modified); });
    EXPECT_EQ(log->take(), QStringList{});

    // Products 2, 3 and 7 sit at rows 1, 2 and 6. The adjacent rows 1 and 2 merge into one run,
    // and row 6 stands alone.
    commit([&] {
        for (qint64 id : {2, 3, 7}) {
            Product q = product(id);
            q.setCategory(QStringLiteral("Drinks"));
            db->add(q, Update::Modified);
        }
    });
    EXPECT_EQ(log->take(), (QStringList{"change 1-2", "change 6-6"}));
    EXPECT_EQ(model->data(model->index(6), ListRole::Subtitle).toString(), "Drinks");
}

TEST_F(LiveListModelTest, RemovedRecordsLeaveInRunsFromTheBottomAndNeverReset)
{
    // Rows 1, 2 and 6 go. The lower run (6-6) is signalled first, so the upper run's numbers are
    // still valid when it is removed.
    commit([&] {
        for (qint64 id : {2, 3, 7})
            db->removeByKey<Product>(id);
    });
    EXPECT_EQ(log->take(), (QStringList{"remove 6-6", "remove 1-2"}));
    EXPECT_EQ(shownIds(), (std::vector<qint64>{1, 4, 5, 6, 8, 9, 10}));

    // The seven rows left go as one run 0-6, not as a reset.
    commit([&] { db->removeAll<Product>(); });
    EXPECT_EQ(log->take(), QStringList{"remove 0-6"});
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(LiveListModelTest, AReorderedRecordMovesItsRow)
{
    // Position 15 falls between product 1 (10) and product 2 (20), so the row moves from 7 to 1.
    // The record's data changed too, which adds a change for its new row.
    Product p = product(8);
    p.setPosition(15);
    commit([&] { db->add(p, Update::Modified); });
    EXPECT_EQ(log->take(), (QStringList{"move 7 to 1", "change 1-1"}));

    // In move signals the destination counts rows before the move: moving row 0 below all ten rows
    // gives "to 10", and the row then sits at 9, where its change is reported.
    Product first = product(1);
    first.setPosition(1000);
    commit([&] { db->add(first, Update::Modified); });
    EXPECT_EQ(log->take(), (QStringList{"move 0 to 10", "change 9-9"}));
    EXPECT_EQ(log->shadow(), log->modelKeys());
    EXPECT_EQ(shownIds(), storedIds());
}

TEST_F(LiveListModelTest, AReSortOfManyRowsIsOneLayoutChangeThatPersistentIndexesFollow)
{
    // Ninety more products make 100 rows. The take() below discards their insert, so only the
    // re-sort is logged.
    addProducts(*db, 90, 11);
    settle();
    log->take();
    const QPersistentModelIndex tracked(model->index(20));
    const QVariant trackedId = model->data(tracked, ListRole::Key);
    // Reverse the whole order: far more moves than one per row would be worth.
    commit([&] {
        for (Product p : byPosition(*db).freeze()) {
            p.setPosition(100000 - p.position());
            db->add(p, Update::Modified);
        }
    });
    const QStringList events = log->take();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.front(), "layout");
    EXPECT_FALSE(events.contains("reset"));
    EXPECT_EQ(tracked.row(), 79);
    EXPECT_EQ(model->data(tracked, ListRole::Key), trackedId);
    EXPECT_EQ(shownIds(), storedIds());
}

TEST_F(LiveListModelTest, ReplacingTheQueryIsTheOneReset)
{
    // Positions above 50, in descending order, leave products 10 down to 6. Swapping the query is
    // the one case that resets.
    model->setResults<Product>(db->query<Product>(QStringLiteral("position > 50 SORT(position DESC)")), productRoles);
    EXPECT_EQ(log->take(), QStringList{"reset"});
    EXPECT_EQ(shownIds(), (std::vector<qint64>{10, 9, 8, 7, 6}));
    model->clear();
    EXPECT_EQ(log->take(), QStringList{"reset"});
    EXPECT_EQ(model->rowCount(), 0);
    // With the query cleared the model holds no results, so a commit that would add row 0 leaves
    // the log empty.
    commit([&] { db->add(Product(99, QStringLiteral("Later"), 1)); });
    EXPECT_EQ(log->take(), QStringList{}) << "a cleared model follows nothing";
}

TEST_F(LiveListModelTest, RedecodeReadsRolesAgainWithoutAReset)
{
    // A role that reads something besides the record, as a mark kept elsewhere.
    QString mark = QStringLiteral("old");
    // The roles read mark by reference, so the model only sees a new value when it decodes again.
    model->setResults<Product>(byPosition(*db), [&mark](const Product& p) {
        LiveListModel::Roles roles = productRoles(p);
        roles[ListRole::Trailing] = mark;
        return roles;
    });
    log->take();
    EXPECT_EQ(model->data(model->index(3), ListRole::Trailing).toString(), QStringLiteral("old"));
    mark = QStringLiteral("new");
    EXPECT_EQ(model->data(model->index(3), ListRole::Trailing).toString(), QStringLiteral("old")) << "cached";
    // redecode reports all ten rows as one change run and keeps the row count, instead of
    // resetting.
    model->redecode();
    EXPECT_EQ(log->take(), QStringList{QStringLiteral("change 0-9")});
    EXPECT_EQ(model->data(model->index(3), ListRole::Trailing).toString(), QStringLiteral("new"));
    EXPECT_EQ(model->rowCount(), 10);
    model->clear(); // the roles read a local of this test
}

TEST_F(LiveListModelTest, SelectionAndPersistentIndexSurviveUnrelatedChanges)
{
    // Row 5 holds product 6. The selection, the current index and a persistent index all point at
    // it before the commit.
    QItemSelectionModel selection(model);
    selection.setCurrentIndex(model->index(5), QItemSelectionModel::ClearAndSelect);
    const QPersistentModelIndex held(model->index(5));
    const quint64 key = model->stampAt(5).key;
    const QVariant id = model->data(held, ListRole::Key);

    // One insert above the row, one remove below it, and one change above it. The log shows
    // removes first, then inserts, then changes, each in the numbering at the time it is
    // signalled: product 9 leaves row 8, the new row enters at 0, and product 2 now sits at 2.
    commit([&] {
        db->add(Product(50, QStringLiteral("Top"), 1)); // above it
        db->removeByKey<Product>(qint64(9));            // below it
        Product other = product(2);
        other.setName(QStringLiteral("Other"));
        db->add(other, Update::Modified);
    });
    EXPECT_EQ(log->take(), (QStringList{"remove 8-8", "insert 0-0", "change 2-2"}));
    // Only the insert above shifts the held row, from 5 to 6, and its stamp key goes with it.
    EXPECT_EQ(held.row(), 6);
    EXPECT_EQ(model->stampAt(6).key, key);
    EXPECT_EQ(model->data(held, ListRole::Key), id);
    ASSERT_EQ(selection.selectedIndexes().size(), 1);
    EXPECT_EQ(selection.selectedIndexes().front().row(), 6);
    EXPECT_EQ(selection.currentIndex().row(), 6);
}

TEST_F(LiveListModelTest, OnlyTheRowsAskedForAreDecodedAndKeptWithinTheLimit)
{
    // 990 more products make 1000 rows, signalled as one insert of rows 10-999.
    addProducts(*db, 990, 11);
    settle();
    EXPECT_EQ(log->take(), QStringList{"insert 10-999"});
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_EQ(model->decodeCount(), 0u) << "the rows' stamps are all a refresh reads";

    // Two roles and the flags for each of twenty rows, asked twice: each row is decoded once and
    // then served from the cache, giving 20 decodes.
    for (int pass = 0; pass < 2; ++pass)
        for (int r = 0; r < 20; ++r) {
            model->data(model->index(r), ListRole::Title);
            model->data(model->index(r), ListRole::Trailing);
            model->flags(model->index(r));
        }
    EXPECT_EQ(model->decodeCount(), 20u);

    // A change to a row nobody looked at decodes nothing; a looked-at row is decoded when asked.
    Product far = product(600);
    far.setName(QStringLiteral("Far"));
    Product near = product(4);
    near.setName(QStringLiteral("Near"));
    commit([&] {
        db->add(far, Update::Modified);
        db->add(near, Update::Modified);
    });
    EXPECT_EQ(log->take(), (QStringList{"change 3-3", "change 599-599"}));
    EXPECT_EQ(model->decodeCount(), 20u);
    EXPECT_EQ(title(3), "Near");
    EXPECT_EQ(model->decodeCount(), 21u);

    // After lowering the limit, the first ten rows may need decoding again, so the count is taken
    // after refilling them rather than predicted.
    model->setCacheLimit(10);
    for (int r = 0; r < 10; ++r)
        title(r);
    const quint64 afterRefill = model->decodeCount();
    for (int r = 0; r < 10; ++r)
        title(r);
    EXPECT_EQ(model->decodeCount(), afterRefill) << "a screenful within the limit stays decoded";
    // Row 500 is outside the ten kept rows, so it costs exactly one decode.
    title(500);
    EXPECT_EQ(model->decodeCount(), afterRefill + 1);
}

TEST_F(LiveListModelTest, GivesTheRecordOfARowAndHonoursDisabledRows)
{
    // Row 2 holds product 3, and row 10 is past the last row, so record gives an empty result.
    const auto p = model->record<Product>(2);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id(), 3);
    EXPECT_FALSE(model->record<Product>(10));

    // Rewriting product 3 with true as the last constructor argument takes both the enabled and
    // the selectable flag off its row, while row 1 stays enabled.
    commit([&] { db->add(Product(3, QStringLiteral("Hidden"), 30, 1, true), Update::Modified); });
    EXPECT_FALSE(model->flags(model->index(2)) & Qt::ItemIsEnabled);
    EXPECT_FALSE(model->flags(model->index(2)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model->flags(model->index(1)) & Qt::ItemIsEnabled);
}

TEST_F(LiveListModelTest, ANoticeDeliveredInsideAWriteWaitsForTheCommit)
{
    // A refresh asked for during an open write changes nothing. The insert at row 0 shows up only
    // once the write has committed.
    db->write([&] {
        db->add(Product(20, QStringLiteral("Pending"), 1));
        model->refresh();
        settle();
        EXPECT_EQ(model->rowCount(), 10) << "rows of an open write may still roll back";
    });
    settle();
    EXPECT_EQ(log->take(), QStringList{"insert 0-0"});

    // The throw leaves the write, so product 21 is not stored. The catch only swallows the int so
    // the test can go on.
    try {
        db->write([&] {
            db->add(Product(21, QStringLiteral("Rolled back"), 2));
            settle();
            throw 1;
        });
    } catch (int) {
    }
    settle();
    model->refresh();
    // Ten products plus product 20 from the committed write, with nothing from the write that
    // threw.
    EXPECT_EQ(model->rowCount(), 11);
    EXPECT_EQ(shownIds(), storedIds());
}

TEST_F(LiveListModelTest, SearchFiltersTheKeptTextsAsTheQueryWouldAndFollowsCommits)
{
    addProducts(*db, 30, 11); // enough rows that a small commit re-reads only its rows
    commit([&] {
        const char* categories[] = {"Kopi Susu", "ÉSPRÈSSO", nullptr, "teh"};
        // The category is picked by id % 4: ids 4 and 8 get "Kopi Susu", ids 1, 5 and 9
        // "ÉSPRÈSSO", ids 3 and 7 "teh", and ids 2, 6 and 10 keep theirs (null entry).
        for (qint64 id = 1; id <= 10; ++id) {
            Product p = product(id);
            if (const char* c = categories[id % 4])
                p.setCategory(QString::fromUtf8(c));
            db->add(p, Update::Modified);
        }
    });
    QObject scope;
    // Owned by scope, so it is deleted at the end of the test.
    auto* searched = new LiveListModel(&scope);
    searched->setSearchPaths({QStringLiteral("name"), QStringLiteral("category")});
    searched->setResults<Product>(byPosition(*db), productRoles);
    settle();
    const auto keys = [&] {
        std::vector<qint64> ids;
        for (int r = 0; r < searched->rowCount(); ++r)
            ids.push_back(searched->data(searched->index(r), ListRole::Key).toLongLong());
        return ids;
    };
    // The database's own case-insensitive CONTAINS over both fields, in the model's order: the
    // reference each search text must match.
    const auto queried = [&](const QString& text) {
        std::vector<qint64> ids;
        const QString q = QStringLiteral("(name CONTAINS[c] $0 OR category CONTAINS[c] $0) SORT(position ASC, id ASC)");
        for (const Product& p : db->list<Product>(q, {text}))
            ids.push_back(p.id());
        return ids;
    };
    // Mixed case, accents, a single letter, a trailing space, and a text that matches nothing.
    for (const char* text : {"product 1", "KOPI", "èsp", "esp", "T", "1 ", "zzz"}) {
        SCOPED_TRACE(text);
        searched->setSearch(QString::fromUtf8(text));
        EXPECT_EQ(keys(), queried(QString::fromUtf8(text)));
    }
    // An empty search shows all 40 rows again: the ten edited ones plus thirty added.
    searched->setSearch({});
    EXPECT_EQ(searched->rowCount(), 40);

    // While searching, commits reach the searched rows with the row signals, never a reset.
    searched->setSearch(QStringLiteral("kopi"));
    // Created after the search is set, so only the commit's signals are logged.
    SignalLog searchedLog(searched);
    // Product 2 joins by its new name, product 4 leaves by losing "Kopi Susu", and product 100 at
    // position 0 joins at the top. This leaves 100, 2 and 8, with 8 keeping its category.
    commit([&] {
        Product joins = product(2);
        joins.setName(QStringLiteral("Kopi Tubruk"));
        db->add(joins, Update::Modified);
        Product leaves = product(4);
        leaves.setCategory(std::nullopt);
        db->add(leaves, Update::Modified);
        db->add(Product(100, QStringLiteral("Es Kopi"), 0));
    });
    const QStringList events = searchedLog.take();
    EXPECT_FALSE(events.contains(QStringLiteral("reset")));
    EXPECT_EQ(searchedLog.shadow(), searchedLog.modelKeys());
    EXPECT_EQ(keys(), queried(QStringLiteral("kopi")));
    EXPECT_EQ(keys(), (std::vector<qint64>{100, 2, 8}));
}

TEST_F(LiveListModelTest, RandomChangesKeepTheSignalsAndTheRowsInStep)
{
    // 140 more products give 150 rows to change.
    addProducts(*db, 140, 11);
    settle();
    log->take();
    // Fatal mode stops the test at the first breach of the item-model contract in any signal the
    // model sends.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A fixed seed makes every round repeat exactly from run to run.
    QRandomGenerator random(20240611);
    qint64 nextId = 1000;
    int moves = 0, layouts = 0;
    for (int round = 0; round < 200; ++round) {
        commit([&] {
            const auto stored = byPosition(*db).freeze();
            // Rounds 39, 79, 119, 159 and 199 give every record a new random position, which is
            // what drives the layout path counted below.
            if (round % 40 == 39) {
                for (Product p : stored) { // now and then a re-sort of everything
                    p.setPosition(random.bounded(2000));
                    db->add(p, Update::Modified);
                }
                return;
            }
            const int ops = 1 + int(random.bounded(5));
            for (int op = 0; op < ops; ++op) {
                const int kind = int(random.bounded(4));
                // Below five stored records an insert is forced, so the list never runs out of
                // records to remove or edit.
                if (kind == 0 || stored.size() < 5) {
                    db->add(Product(nextId, QStringLiteral("P%1").arg(nextId), random.bounded(2000)));
                    ++nextId;
                } else if (kind == 1) {
                    db->remove(stored[random.bounded(int(stored.size()))]);
                } else if (kind == 2) {
                    Product p = stored[random.bounded(int(stored.size()))];
                    p.setName(p.name() + QLatin1Char('+'));
                    db->add(p, Update::Modified);
                } else {
                    Product p = stored[random.bounded(int(stored.size()))];
                    p.setPosition(random.bounded(2000));
                    db->add(p, Update::Modified);
                }
            }
        });
        const QStringList events = log->take();
        // Counted over all rounds, so the checks after the loop show that both the move path and
        // the layout path were taken.
        moves += int(events.filter(QStringLiteral("move")).size());
        layouts += int(events.count(QStringLiteral("layout")));
        ASSERT_FALSE(events.contains(QStringLiteral("reset"))) << "round " << round;
        ASSERT_EQ(log->shadow(), log->modelKeys()) << "round " << round;
        ASSERT_EQ(shownIds(), storedIds()) << "round " << round;
    }
    EXPECT_GT(moves, 0);
    EXPECT_GT(layouts, 0);
}

} // namespace
