// Pricing an order of 10, 100 and 1,000 lines with two line promotions (buy-get and a
// minimum-quantity discount on a category) and a transaction promotion active. Each iteration
// prices a fresh copy of the order, as the payment screen does, and each run checks that the
// promotions were applied. The growth from 100 to 1,000 lines must stay linear: at most 12×
// (BM_PricingGrowthWithPromotions fails beyond that).

#include "base/src/storage/base_preferences.h"
#include "bench/run_checked.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/order/order_extension.h"
#include "quorvel/order/order_ports.h"
#include "quorvel/order/orders.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

using objectdb::Decimal128;

namespace {

class BenchSession : public OrderSession {
public:
    BenchSession()
    {
        outlet.serviceChargeRatio = api::Number(qint64(5));
        outlet.taxRatio = api::Number(qint64(10));
        outlet.ppnRatio = api::Number(qint64(11));
    }
    const api::OutletItem& currentOutlet() override { return outlet; }
    qint64 uniqueId() override { return ++next; }
    QCoro::Task<std::optional<qint64>> queueNumber() override { co_return std::nullopt; }
    QString facilityLabel() override { return QStringLiteral("Table"); }
    bool hasCancelAccess() override { return true; }

    api::OutletItem outlet;
    qint64 next = 1;
};

Decimal128 dec(const char* t)
{
    return Decimal128(QString::fromLatin1(t));
}

Order orderOf(int lines)
{
    const Decimal128 z;
    Order o(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
    for (int i = 0; i < lines; ++i) {
        const qint64 item = 10 + i % 7;
        const qint64 category = 100 + i % 3;
        const Decimal128 price(qint64(5000 + (i % 11) * 1500));
        OrderDetail l(false, Decimal128(qint64(1 + i % 3)), price, z,
                      Decimal128::fromDouble(price.toDouble() * (1 + i % 3)), price, false,
                      i % 4 == 0 ? QStringLiteral("PPN") : QStringLiteral("PB1"),
                      {.temporaryId = 1000 + i,
                       .item = OrderDetailItem(item, QStringLiteral("Item"), category, QStringLiteral("Category"))});
        o.details().append(l);
    }
    return o;
}

OrderExtension::PricingInputs inputs()
{
    OrderExtension::PricingInputs in;
    in.promotions.append(Promotion(
        1, 1, false, Decimal128(),
        {.type = QStringLiteral("BUY_GET"),
         .buyGet = PromotionBuyGet(1, dec("2"), dec("1"), false, {.sourceItemId = 10, .destinationItemId = 20})}));
    in.promotions.append(
        Promotion(2, 1, false, Decimal128(),
                  {.type = QStringLiteral("DISC_MIN_QTY"),
                   .discountQuantity = PromotionDiscountQuantity(2, dec("1"), dec("10"), false, dec("0"),
                                                                 {.categoryId = 101, .type = QStringLiteral("%")})}));
    in.promotions.append(
        Promotion(3, 1, false, Decimal128(),
                  {.type = QStringLiteral("DISC_TRX_QTY"),
                   .discountTransactionQuantity = PromotionDiscountTransactionQuantity(
                       3, dec("1"), dec("5"), dec("50000"), {.itemId = 11, .type = QStringLiteral("%")})}));
    return in;
}

// What one pricing of an order of `lines` lines must have done; empty when it did.
std::string checkPriced(const Order& priced, bool ok, int lines)
{
    if (!ok)
        return "pricing failed";
    if (priced.details().size() != qsizetype(lines) + 1)
        return "the buy-get promotion added no free line";
    qsizetype discounted = 0;
    for (const OrderDetail& line : priced.details())
        if (!line.promotions().isEmpty())
            ++discounted;
    if (discounted < lines / 3)
        return "the minimum-quantity discount reached too few lines";
    if (!(priced.total() > objectdb::Decimal128(0)))
        return "no total";
    return {};
}

// Prices fresh copies of an order and keeps what each timed pricing gave: a fault (empty while
// none) from checking the first, and whether every later one came to the same total.
class PricingCheck {
public:
    PricingCheck(const Order& base, int lines) : m_base(base), m_lines(lines) {}

    // One pricing of a fresh copy; its time in nanoseconds.
    double price(const OrderExtension::PricingInputs& baseInputs)
    {
        Order copy = m_base;
        OrderExtension::PricingInputs in = baseInputs;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = OrderExtension::calculate(copy, in);
        const auto end = std::chrono::steady_clock::now();
        take(copy, ok);
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count());
    }
    void take(const Order& priced, bool ok)
    {
        if (!m_total) {
            m_fault = checkPriced(priced, ok, m_lines);
            m_total = priced.total();
        } else if (!ok || !(priced.total() == *m_total)) {
            m_fault = "one pricing came to another total";
        }
    }
    const std::string& fault() const { return m_fault; }

private:
    const Order& m_base;
    int m_lines;
    std::optional<Decimal128> m_total;
    std::string m_fault;
};

// One pricing of a fresh copy, the fastest of `rounds`, in nanoseconds.
double fastestPricing(PricingCheck& check, const OrderExtension::PricingInputs& baseInputs, int rounds)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i)
        best = std::min(best, check.price(baseInputs));
    return best;
}

void BM_PriceOrder(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const Order base = orderOf(lines);
    const OrderExtension::PricingInputs baseInputs = inputs();
    PricingCheck check(base, lines);
    for (auto _ : state) {
        Order copy = base;
        OrderExtension::PricingInputs in = baseInputs;
        const bool ok = OrderExtension::calculate(copy, in);
        benchmark::DoNotOptimize(copy.total());
        // The first pricing is checked whole, the others by their total: a comparison of two
        // decimals, nothing beside the pricing.
        check.take(copy, ok);
    }
    if (!check.fault().empty())
        state.SkipWithError(check.fault().c_str());
}
// No Complexity() here: the library fits its curve over the sizes that kept their check, and when
// none did it reads the first of an empty list and the program dies before the failure is shown.
// BM_PricingGrowthWithPromotions measures the growth, and fails it, itself.
BENCHMARK(BM_PriceOrder)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ten times the lines with the three promotions active must cost at most twelve times as much.
void BM_PricingGrowthWithPromotions(benchmark::State& state)
{
    const Order small = orderOf(100);
    const Order large = orderOf(1000);
    const OrderExtension::PricingInputs baseInputs = inputs();
    PricingCheck largeCheck(large, 1000);
    PricingCheck smallCheck(small, 100);
    double growth = 0;
    for (auto _ : state)
        growth = fastestPricing(largeCheck, baseInputs, 30) / fastestPricing(smallCheck, baseInputs, 300);
    state.counters["growth_100_to_1000"] = growth;
    // A pricing that did nothing would be fast at any size: the ratio counts only priced orders.
    if (const std::string& fault = largeCheck.fault().empty() ? smallCheck.fault() : largeCheck.fault(); !fault.empty())
        state.SkipWithError(fault.c_str());
    else if (growth > 12)
        state.SkipWithError("pricing grows faster than the order");
}
BENCHMARK(BM_PricingGrowthWithPromotions)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::useSourceTree();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    BasePreferences::getInstance().init(dir.path() + QStringLiteral("/preferences.json"));
    Realms::setPath(dir.path() + QStringLiteral("/bench.odb"));
    Realms::get().write([] {
        Realms::get().add(
            Item(20, dec("8000"), 1, false, false, false, false, false,
                 {.categoryId = 200, .name = QStringLiteral("Es Teh"), .categoryName = QStringLiteral("Minuman")}));
    });
    OrderPorts::setSession(std::make_shared<BenchSession>());

    benchmark::Initialize(&argc, argv);
    const int status = bench::runChecked();
    benchmark::Shutdown();
    OrderPorts::reset();
    Orders::resetInstance();
    Realms::reset();
    return status;
}
