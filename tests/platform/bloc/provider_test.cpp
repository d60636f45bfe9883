/*
 * Tests bloc::Provider, a registry keyed by type. Entries given as shared_ptr or through a lazy
 * factory are owned, while entries given by reference are borrowed. Tracked types append their
 * name to a static list when destroyed, so tests can see which objects reset destroys and in what
 * order. The fixture resets the provider and clears that list before each test, then resets again
 * after it.
 */
#include "platform/bloc/provider.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

using bloc::Provider;

// A function-local static, so the list exists whenever a Tracked is destroyed.
std::vector<QString>& destroyed()
{
    static std::vector<QString> list;
    return list;
}

struct Tracked {
    explicit Tracked(QString n) : name(std::move(n)) {}
    ~Tracked() { destroyed().push_back(name); }
    QString name;
};
struct First : Tracked {
    First() : Tracked("first") {}
};
struct Second : Tracked {
    Second() : Tracked("second") {}
};
struct Third : Tracked {
    Third() : Tracked("third") {}
};

class BlocProvider : public ::testing::Test {
protected:
    void SetUp() override
    {
        Provider::reset();
        destroyed().clear();
    }
    void TearDown() override { Provider::reset(); }
};

TEST_F(BlocProvider, HandsOutTheSameObjectByType)
{
    auto first = std::make_shared<First>();
    Provider::provide<First>(first);
    EXPECT_EQ(&Provider::of<First>(), first.get());
    EXPECT_EQ(&Provider::of<First>(), &Provider::of<First>());
    EXPECT_EQ(Provider::maybeOf<Second>(), nullptr);
    // of throws ProviderError naming the missing type, whereas maybeOf returns null.
    try {
        Provider::of<Second>();
        ADD_FAILURE() << "no error";
    } catch (const bloc::ProviderError& e) {
        EXPECT_NE(std::string(e.what()).find("Second"), std::string::npos) << e.what();
    }
}

TEST_F(BlocProvider, LazyEntriesAreCreatedOnceAtFirstLookUp)
{
    int created = 0;
    // created counts factory calls; the first lookup of Third also creates Second through Third's
    // factory, and later lookups reuse both, so created stays 1.
    Provider::provideLazy<Second>([&] {
        ++created;
        return std::make_shared<Second>();
    });
    // A factory may look up other entries, even lazy ones.
    Provider::provideLazy<Third>([&] {
        Provider::of<Second>();
        return std::make_shared<Third>();
    });
    EXPECT_EQ(created, 0);
    Third& third = Provider::of<Third>();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(&Provider::of<Third>(), &third);
    Second& second = Provider::of<Second>();
    EXPECT_EQ(&Provider::of<Second>(), &second);
    EXPECT_EQ(created, 1);
}

TEST_F(BlocProvider, ResetDestroysOwnedObjectsInReverseOrderAndKeepsBorrowedOnes)
{
    Third borrowed;
    Provider::provide<First>(std::make_shared<First>());
    Provider::provideLazy<Second>([] { return std::make_shared<Second>(); });
    Provider::provide<Third>(borrowed);
    Provider::of<Second>();
    EXPECT_EQ(&Provider::of<Third>(), &borrowed);

    // Owned entries go in reverse order of providing, so lazy Second goes before First; borrowed
    // Third is left alone and destroyed only at scope end.
    Provider::reset();
    EXPECT_EQ(destroyed(), (std::vector<QString>{"second", "first"}));
    EXPECT_EQ(Provider::maybeOf<First>(), nullptr);
}

TEST_F(BlocProvider, ProvidingAgainReplaces)
{
    Provider::provide<First>(std::make_shared<First>());
    auto replacement = std::make_shared<First>();
    // Providing First again destroys the earlier owned First at once; the replacement is still
    // held by the test.
    Provider::provide<First>(replacement);
    EXPECT_EQ(destroyed(), std::vector<QString>{"first"});
    EXPECT_EQ(&Provider::of<First>(), replacement.get());
}

} // namespace
