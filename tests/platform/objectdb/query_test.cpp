/*
 * Runs the objectdb query language against a five-record TItem fixture and against in-memory
 * lists. gtest builds a new fixture for each TEST_F, so SetUp reopens a database in a directory
 * from testsupport::freshDir and adds the same records every time. Most tests run a table of query
 * text, bound arguments and expected ids through the ids helper, which checks both which records
 * match and their order. The case-folding tests run the same predicate text against stored records
 * and against filter() on a list, and both must give the same ids. The error and argument tests
 * end by checking that five records remain.
 */
#include "tests/platform/objectdb/test_records.h"
#include "tests/support/temp_dirs.h"

#include <gtest/gtest.h>

using namespace objectdb;

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = Database::open(testConfig(testsupport::freshDir(QStringLiteral("q")) + QStringLiteral("/q.db")));
        // Each record covers an edge case the tables rely on. 2 has no number and is the only
        // inactive record. 3 has no category, a fractional price and SQL-like text in its name. 2
        // and 4 share price 8000. Only 4 and 5 carry dates, at 1000 and 5000 ms. 5 has no name.
        db->write([&] {
            db->add(
                TItem(1, Decimal128(15000), true,
                      {.name = QStringLiteral("Kopi"), .number = 7, .category = TCategory(1, QStringLiteral("ITEM"))}));
            db->add(TItem(2, Decimal128(8000), false,
                          {.name = QStringLiteral("teh"), .category = TCategory(2, QStringLiteral("CATEGORY"))}));
            db->add(TItem(3, Decimal128(QStringLiteral("12000.5")), true,
                          {.name = QStringLiteral("Roti ' OR 1=1 --"), .number = 9}));
            db->add(
                TItem(4, Decimal128(8000), true, {.name = QStringLiteral("Air"), .date = Timestamp::fromMillis(1000)}));
            db->add(TItem(5, Decimal128(500), true, {.date = Timestamp::fromMillis(5000)}));
        });
    }
    // Lists the matching records with the bound arguments and keeps only each id, in the order
    // list returns them, so a case checks both membership and order.
    std::vector<qint64> ids(const QString& q, const Values& args = {})
    {
        std::vector<qint64> out;
        for (const auto& r : db->list<TItem>(q, args))
            out.push_back(r.id());
        return out;
    }
    std::shared_ptr<Database> db;
};

using Ids = std::vector<qint64>;

} // namespace

TEST_F(QueryTest, PredicateForms)
{
    struct Case {
        const char* query;
        Values args;
        Ids expected;
    };
    // SORT(price ASC, id DESC) traces to 5 (500), then 4 and 2, tied at 8000 with the higher id
    // first, then 3 (12000.5) and 1 (15000). The joined CONTAINS[c] 'piIT' matches only 1, because
    // 'Kopi' plus 'ITEM' reads 'KopiITEM'.
    const Case cases[] = {
        {"TRUEPREDICATE", {}, {1, 2, 3, 4, 5}},
        {"FALSEPREDICATE", {}, {}},
        {"number == $0", {Value()}, {2, 4, 5}}, // a null argument matches no value
        {"number == $0", {7}, {1}},
        {"number != $0", {7}, {2, 3, 4, 5}}, // no value differs from 7
        {"number == nil", {}, {2, 4, 5}},
        {"number IS NOT NULL", {}, {1, 3}},
        {"name = NULL", {}, {5}},
        {"category.name = 'ITEM'", {}, {1}}, // string literal and a link path
        {"category.id = $0 AND active = $1", {2, false}, {2}},
        {"(price = $0 AND active = true) OR number = 9", {8000}, {3, 4}},
        {"NOT (price > 1000) AND !(id = 2)", {}, {5}},
        {"price >= $0", {Decimal128(QStringLiteral("12000.5"))}, {1, 3}},
        {"price < 8000.5", {}, {2, 4, 5}},
        {"id IN {1, 3, 99}", {}, {1, 3}},
        {"name IN {'Air', 'teh'}", {}, {2, 4}},
        {"name IN {'Air', nil}", {}, {4, 5}},
        {"date >= $0", {QDateTime::fromMSecsSinceEpoch(2000)}, {5}},
        {"date < $0", {Timestamp::fromMillis(2000)}, {4}},
        {"name CONTAINS[c] $0", {QStringLiteral("KOP")}, {1}},
        {"name BEGINSWITH $0", {QStringLiteral("Ro")}, {3}},
        {"name ENDSWITH $0", {QStringLiteral("--")}, {3}},
        {"name ==[c] 'TEH'", {}, {2}},
        // Joined texts: one field's end and the next one's start match together; absent ones add nothing.
        {"name + category.name CONTAINS[c] $0", {QStringLiteral("piIT")}, {1}},
        {"name + category.name CONTAINS $0", {QStringLiteral("tehCAT")}, {2}},
        {"category.name + name BEGINSWITH $0", {QStringLiteral("Air")}, {4}},
        {"TRUEPREDICATE SORT(price ASC, id DESC)", {}, {5, 4, 2, 3, 1}},
        {"SORT(name ASC)", {}, {5, 4, 1, 3, 2}}, // no value first, then case-insensitive
        {"active == true SORT(price DESC) LIMIT(2)", {}, {1, 3}},
        {"TRUEPREDICATE LIMIT 1", {}, {1}},
    };
    // The query text is streamed into the failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(ids(QString::fromLatin1(c.query), c.args), c.expected) << c.query;
}

TEST_F(QueryTest, ArgumentsAreBoundNeverSpliced)
{
    // A quote, a keyword and an SQL comment in an argument match only literally.
    EXPECT_EQ(ids(QStringLiteral("name = $0"), {QStringLiteral("Roti ' OR 1=1 --")}), Ids{3});
    // Without the 'Roti' prefix the text equals no stored name, so the quote and OR stay inside
    // the compared value.
    EXPECT_EQ(ids(QStringLiteral("name = $0"), {QStringLiteral("' OR 1=1 --")}), Ids{});
    EXPECT_EQ(ids(QStringLiteral("name = $0"), {QStringLiteral("x\" OR \"1\"=\"1")}), Ids{});
    // No name holds a percent sign, so an empty result shows '%' is matched as a plain character
    // and not as a wildcard.
    EXPECT_EQ(ids(QStringLiteral("name CONTAINS $0"), {QStringLiteral("%")}), Ids{});
    // A keyword passed as an argument is a plain string, not the always-true predicate.
    EXPECT_EQ(ids(QStringLiteral("name = $0"), {QStringLiteral("TRUEPREDICATE")}), Ids{});
    // Five records remain, so none of the arguments above touched the stored data.
    EXPECT_EQ(db->count<TItem>(), 5);
}

TEST_F(QueryTest, BadPredicatesGiveClearErrors)
{
    struct Case {
        const char* query;
        Values args;
        const char* fragment;
    };
    // Each query must throw a QueryError whose message contains the fragment. Matching a fragment
    // leaves the rest of the wording free to change. The messages name the class reached through a
    // link path (TCategory for category.nosuch), the needed and given argument counts, and the
    // offending character.
    const Case cases[] = {
        {"nosuch = 1", {}, "class TItem has no property 'nosuch' at position 0"},
        {"name = 'x' AND category.nosuch = 1", {}, "class TCategory has no property 'nosuch'"},
        {"name = 'unterminated", {}, "unterminated string"},
        {"name = ", {}, "expected a value but found end of text"},
        {"(name = 'x'", {}, "expected ')'"},
        {"name 'x'", {}, "expected a comparison"},
        {"modifiers.id = 1", {}, "'modifiers' is a list"},
        {"category = 1", {}, "'category' is a link"},
        {"name.id = 1", {}, "'name' is not a link"},
        {"name = 'a' SORT(nosuch ASC)", {}, "no property 'nosuch'"},
        {"id = $1", {1}, "needs 2 argument(s), 1 given"},
        {"id = $0", {QStringLiteral("1")}, "cannot be compared with a integer property"},
        {"id = 1 LIMIT(-1)", {}, "LIMIT expects a whole number"},
        {"id = 1; DROP TABLE TItem", {}, "unexpected character ';'"},
        {"id IN {$0}", {1}, "IN takes literal values"},
        {"price CONTAINS 'x'", {}, "needs a text property"},
        {"name + category.name = 'x'", {}, "joined properties take only CONTAINS"},
        {"name + price CONTAINS 'x'", {}, "joins text properties only, 'price' is"},
    };
    // A query that returns instead of throwing is reported with its text. An exception other than
    // QueryError escapes the loop and fails the test.
    for (const auto& c : cases) {
        try {
            db->list<TItem>(QString::fromLatin1(c.query), c.args);
            ADD_FAILURE() << "accepted: " << c.query;
        } catch (const QueryError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.query << " -> " << e.what();
        }
    }
    // Five records remain after '; DROP TABLE TItem' and every other rejected text.
    EXPECT_EQ(db->count<TItem>(), 5);
}

TEST_F(QueryTest, ObjectIdKeysAndLinkPathsOnOrders)
{
    const ObjectId a = ObjectId::generate(), b = ObjectId::generate();
    db->write([&] {
        db->add(TOrder(a, Decimal128(100), QStringLiteral("OPEN"), TCategory(12, QStringLiteral("Meja 1"))));
        db->add(TOrder(b, Decimal128(200), QStringLiteral("CLOSED")));
    });
    // facility.id follows the order's link to its TCategory, so only the order linked to category
    // 12 with status OPEN is counted.
    EXPECT_EQ(db->list<TOrder>(QStringLiteral("facility.id = $0 AND status = $1"), {12, QStringLiteral("OPEN")}).size(),
              1u);
    // An ObjectId argument matches the ObjectId key, selecting the order whose total is 200.
    EXPECT_EQ(db->list<TOrder>(QStringLiteral("id == $0"), {b}).at(0).total(), Decimal128(200));
    EXPECT_EQ(db->find<TOrder>(a.toHex())->status(), "OPEN");
    // Text that is not hex gives an empty optional rather than a QueryError.
    EXPECT_FALSE(db->find<TOrder>(QStringLiteral("not-hex")).has_value());
}

TEST(ListQuery, FiltersAParentsListInMemoryWithTheSameLanguage)
{
    // Modifier 4 has no name, which the null-argument and joined-text cases below depend on.
    QList<TModifier> prices = {
        TModifier(1, Decimal128(3), QStringLiteral("ITEM")), TModifier(2, Decimal128(10), QStringLiteral("CATEGORY")),
        TModifier(3, Decimal128(5), QStringLiteral("ITEM")), TModifier(4, Decimal128(1), std::nullopt)};
    auto ids = [&](const char* q, const Values& args = {}) {
        std::vector<qint64> out;
        for (const auto& m : filter(prices, QString::fromLatin1(q), args))
            out.push_back(m.id());
        return out;
    };
    // Only 3 and 2 pass their branches. SORT(name ASC) puts CATEGORY (2) before ITEM (3), and
    // price DESC never has to break a tie.
    EXPECT_EQ(ids("(name = 'ITEM' AND id = $0) OR (name = 'CATEGORY' AND id = $1) SORT(name ASC, price DESC)", {3, 2}),
              (Ids{2, 3}));
    EXPECT_EQ(ids("name = 'ITEM' SORT(price DESC)"), (Ids{3, 1}));
    EXPECT_EQ(ids("name == $0", {Value()}), Ids{4});
    // Joining a name to itself gives 'ITEMITEM', which holds 'mitem' from its fourth character
    // when case is ignored. 'CATEGORYCATEGORY' does not, and the absent name adds nothing.
    EXPECT_EQ(ids("name + name CONTAINS[c] 'mitem'"), (Ids{1, 3}));
    // The double 5.0 compares with Decimal128 prices, so 4 (1), 1 (3) and 3 (5) pass. LIMIT(2)
    // keeps the two lowest.
    EXPECT_EQ(ids("price <= $0 SORT(price ASC) LIMIT(2)", {5.0}), (Ids{4, 1}));
    EXPECT_THROW(filter(prices, QStringLiteral("nosuch = 1")), QueryError);
    // A $0 with no argument supplied throws here, as it does against the database.
    EXPECT_THROW(filter(prices, QStringLiteral("id = $0")), QueryError);
}

// Figures over many records read one column, or values inside their parts, without decoding a
// record; the same predicates, order and bound arguments apply.
TEST_F(QueryTest, ColumnsAndPartValuesReadWithoutDecodingRecords)
{
    // Only active records are read, so 4 of the 5. Sorted descending, 15000 comes first and 500
    // last, so index 2 holds 8000.
    const Values prices
        = db->column<TItem>(QStringLiteral("price"), QStringLiteral("active = $0 SORT(price DESC)"), {true});
    ASSERT_EQ(prices.size(), 4u);
    EXPECT_EQ(std::get<Decimal128>(prices[0].variant()), Decimal128(15000));
    EXPECT_EQ(std::get<Decimal128>(prices[1].variant()), Decimal128(QStringLiteral("12000.5")));
    EXPECT_EQ(std::get<Decimal128>(prices[3].variant()), Decimal128(500));
    const Values names = db->column<TItem>(QStringLiteral("name"), QStringLiteral("id >= 4 SORT(id ASC)"));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(std::get<QString>(names[0].variant()), "Air");
    // Record 5 has no name, so its entry is null rather than skipped, and the column stays aligned
    // with the records.
    EXPECT_TRUE(names[1].isNull());
    // An argument stays a value, whatever it holds.
    EXPECT_TRUE(db->column<TItem>(QStringLiteral("id"), QStringLiteral("name == $0"), {QStringLiteral("x' OR 1=1 --")})
                    .empty());

    db->write([&] {
        // Update::Modified with new keys adds records 6 and 7. Record 6's second modifier has no
        // name.
        db->add(TItem(6, Decimal128(1), true,
                      {.modifiers = {TModifier(61, Decimal128(QStringLiteral("2.5")), QStringLiteral("Es")),
                                     TModifier(62, Decimal128(3))}}),
                Update::Modified);
        db->add(TItem(7, Decimal128(1), false, {.modifiers = {TModifier(71, Decimal128(4), QStringLiteral("Gula"))}}),
                Update::Modified);
    });
    // Each row holds the record's row id, then the requested fields in the order named, so index 1
    // is id, 2 is name and 3 is price. id >= 6 DESC puts record 7's single part first.
    const std::vector<Values> parts = db->partValues<TItem>(
        QStringLiteral("modifiers"), {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("price")},
        QStringLiteral("id >= $0 SORT(id DESC)"), {6});
    ASSERT_EQ(parts.size(), 3u);
    // Grouped by record (its row id first), in the predicate's order, parts in list order.
    EXPECT_EQ(std::get<qint64>(parts[0][1].variant()), 71);
    EXPECT_EQ(std::get<QString>(parts[0][2].variant()), "Gula");
    EXPECT_EQ(std::get<qint64>(parts[1][1].variant()), 61);
    EXPECT_EQ(std::get<Decimal128>(parts[1][3].variant()), Decimal128(QStringLiteral("2.5")));
    EXPECT_EQ(std::get<qint64>(parts[2][1].variant()), 62);
    EXPECT_TRUE(parts[2][2].isNull());
    EXPECT_EQ(parts[1][0].variant(), parts[2][0].variant());
    EXPECT_NE(parts[0][0].variant(), parts[1][0].variant());
    // One path alone reads the same way.
    const std::vector<Values> names6
        = db->partValues<TItem>(QStringLiteral("modifiers"), {QStringLiteral("name")}, QStringLiteral("id = 6"));
    // Record 6 gives one row per modifier, 61 then 62. The name sits at index 1 because it is the
    // only field requested.
    ASSERT_EQ(names6.size(), 2u);
    EXPECT_EQ(std::get<QString>(names6[0][1].variant()), "Es");
    EXPECT_TRUE(names6[1][1].isNull());

    // Names are checked against the schema before anything reaches the database.
    EXPECT_THROW(db->column<TItem>(QStringLiteral("modifiers")), QueryError);
    EXPECT_THROW(db->column<TItem>(QStringLiteral("nope")), QueryError);
    // category is a link, not a list, so it has no parts to read.
    EXPECT_THROW(db->partValues<TItem>(QStringLiteral("category"), {QStringLiteral("id")}), QueryError);
    // Text carrying a quote and a comment marker is rejected as an unknown field name.
    EXPECT_THROW(db->partValues<TItem>(QStringLiteral("modifiers"), {QStringLiteral("price') --")}), QueryError);
    // Dotted paths are not accepted as part fields.
    EXPECT_THROW(db->partValues<TItem>(QStringLiteral("modifiers"), {QStringLiteral("name.id")}), QueryError);
}

// A [c] predicate and a text sort fold letter case the same way in the database and in memory,
// beyond ASCII too.
TEST(CaseFolding, DatabaseAndMemoryAgreeOnUnicodeText)
{
    const QStringList names{QStringLiteral("éclair"), QStringLiteral("ÉCLAIR"), QStringLiteral("Eclair"),
                            QStringLiteral("Straße"), QStringLiteral("ÇAY"),    QStringLiteral("çay")};
    auto db = Database::open(testConfig(testsupport::freshDir(QStringLiteral("fold")) + QStringLiteral("/f.db")));
    // The same names go into stored TItems and into an in-memory TModifier list, with each id one
    // more than its index, so both paths must give identical ids.
    QList<TModifier> memory;
    db->write([&] {
        for (int i = 0; i < names.size(); ++i) {
            db->add(TItem(i + 1, Decimal128(1), true, {.name = names[i]}));
            memory << TModifier(i + 1, Decimal128(1), names[i]);
        }
    });
    struct Case {
        const char* query;
        Values args;
        Ids expected;
    };
    // 'Eclair' (3) does not match 'éclair' under [c], since é and e stay distinct. Folded, the
    // sort runs eclair (3), straße (4), çay (5, 6), éclair (1, 2), because the code unit ç
    // (U+00E7) precedes é (U+00E9). Ties are broken by id.
    const Case cases[] = {
        {"name CONTAINS[c] $0", {QStringLiteral("éclair")}, {1, 2}},
        {"name ==[c] $0", {QStringLiteral("Éclair")}, {1, 2}},
        {"name BEGINSWITH[c] $0", {QStringLiteral("ÇA")}, {5, 6}},
        {"name ENDSWITH[c] 'AIR'", {}, {1, 2, 3}},
        {"name IN {'ÇAY'}", {}, {5}},                                     // without [c] the case counts
        {"TRUEPREDICATE SORT(name ASC, id ASC)", {}, {3, 4, 5, 6, 1, 2}}, // folded code units
    };
    for (const Case& c : cases) {
        // Labels both the stored and in-memory checks with the query.
        SCOPED_TRACE(c.query);
        Ids stored, inMemory;
        for (const auto& r : db->list<TItem>(QString::fromUtf8(c.query), c.args))
            stored.push_back(r.id());
        for (const auto& m : filter(memory, QString::fromUtf8(c.query), c.args))
            inMemory.push_back(m.id());
        EXPECT_EQ(stored, c.expected);
        EXPECT_EQ(inMemory, c.expected);
    }
}

// Folding lowers A-Z: "a_" sorts before "AZ" ('_' lies between the two cases), a text sorts
// before the longer texts it starts, and a letter beyond ASCII after a shared start sorts by its
// folded code unit. The database's order and the in-memory one are the same.
TEST(CaseFolding, SortOrdersAsciiAndMixedTextByFoldedCodeUnits)
{
    const QStringList names{QStringLiteral("AZ"), QStringLiteral("a_"),  QStringLiteral("abé"), QStringLiteral("ABZ"),
                            QStringLiteral("ab"), QStringLiteral("ABÉ"), QStringLiteral("b"),   QStringLiteral("Ab"),
                            QStringLiteral("éa"), QStringLiteral("ÉA b")};
    auto db = Database::open(testConfig(testsupport::freshDir(QStringLiteral("fold-sort")) + QStringLiteral("/f.db")));
    QList<TModifier> memory;
    db->write([&] {
        for (int i = 0; i < names.size(); ++i) {
            db->add(TItem(i + 1, Decimal128(1), true, {.name = names[i]}));
            memory << TModifier(i + 1, Decimal128(1), names[i]);
        }
    });
    // Folded, the names read az, a_, abé, abz, ab, abé, b, ab, éa, éa b. That orders a_ (2), then
    // ab (5, 8), then abz (4) before abé (3, 6) since z precedes é, then az (1), b (7), éa (9) and
    // the longer éa b (10).
    const Ids expected{2, 5, 8, 4, 3, 6, 1, 7, 9, 10};
    Ids stored, inMemory;
    for (const auto& r : db->list<TItem>(QStringLiteral("TRUEPREDICATE SORT(name ASC, id ASC)")))
        stored.push_back(r.id());
    for (const auto& m : filter(memory, QStringLiteral("TRUEPREDICATE SORT(name ASC, id ASC)")))
        inMemory.push_back(m.id());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(inMemory, expected);
}
