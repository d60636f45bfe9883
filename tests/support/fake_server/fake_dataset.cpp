#include "tests/support/fake_server/fake_dataset.h"

#include <QDateTime>

#include <algorithm>

namespace fakeserver {

qint64 VersionedTable::latestVersion() const
{
    qint64 v = 0;
    for (const auto& r : rows)
        v = std::max<qint64>(v, r.value("version", qint64(0)));
    for (const auto& d : deleteds)
        v = std::max<qint64>(v, d.value("version", qint64(0)));
    return v;
}

Json VersionedTable::page(qint64 since) const
{
    Json changed = Json::array();
    for (const auto& r : rows)
        if (r.value("version", qint64(0)) > since)
            changed.push_back(r);
    if (arrayBody)
        return changed;
    Json removed = Json::array();
    for (const auto& d : deleteds)
        if (d.value("version", qint64(0)) > since)
            removed.push_back(d);
    Json page = Json::object();
    page[listKey.toStdString()] = std::move(changed);
    page["deleteds"] = std::move(removed);
    return page;
}

FakeDataset::FakeDataset()
{
    struct Def {
        const char* code;
        const char* path;
        const char* key;
        bool array;
    };
    static const Def defs[] = {
        {"CRP", "/v1/cash-recapitulations", "details", true},
        {"CST", "/v1/customers", "details", false},
        {"ITM", "/v1/items", "details", false},
        {"OTT", "/v1/tables", "details", false},
        {"USR", "/v1/users", "details", false},
        {"TVO", "/v1/tutorial-videos", "details", false},
        {"RNT", "/v1/running-texts", "details", false},
        {"NWS", "/v1/news", "details", false},
        {"PTY", "/v1/payment-types", "details", false},
        {"LYT", "/v1/loyalty-programs", "details", false},
        {"PRG", "/v1/price-groups", "priceGroups", false},
        {"PRM", "/v1/promotions", "details", false},
        {"ORD", "/v1/orders", "details", true},
    };
    for (const auto& d : defs) {
        VersionedTable t;
        t.code = QString::fromLatin1(d.code);
        t.path = QString::fromLatin1(d.path);
        t.listKey = QString::fromLatin1(d.key);
        t.arrayBody = d.array;
        m_tables[t.code] = std::move(t);
    }
    signInResponse = {{"email", email.toStdString()},
                      {"name", "Kasir Demo"},
                      {"phoneNumber", "081200000001"},
                      {"address", "Jl. Demo 1"},
                      {"code", "KSR01"},
                      {"currency", "IDR"},
                      {"rounding", false},
                      {"companyId", 1},
                      {"outletId", 10},
                      {"deviceId", 100},
                      {"webOrderBasePath", "http://127.0.0.1/order"},
                      {"currencyDecimalPlace", 0}};
    outlet
        = {{"id", 10},
           {"name", "Outlet Demo"},
           {"address", "Jl. Demo 1, Bandung"},
           {"phoneNumber", "0221234567"},
           {"tableMandatory", false},
           {"staffMandatory", false},
           {"customPrice", true},
           {"taxRatio", 10},
           {"ppnRatio", 0},
           {"serviceChargeRatio", 5},
           {"note", "Terima kasih"},
           {"image", nullptr},
           {"roleGroup", "Owner"},
           {"notification", nullptr},
           {"notificationInPaid", false},
           {"notificationInSave", false},
           {"queueNumber", true},
           {"customerMandatory", false},
           {"customerInfoMandatory", false},
           {"salesNotePrinted", true},
           {"customerEmailMandatory", false},
           {"customerAddressMandatory", false},
           {"code", "OTL10"},
           {"channelShownOnReceipt", true},
           {"defaultChannelId", 1},
           {"disableChannel", false},
           {"customKitchenCaption", nullptr},
           {"showStaffInfoOnReceipt", false},
           {"disableDifferenceRefundMethodReminder", false},
           {"showItemQuantityOnReceipt", true},
           {"authorizeCancelSavedTransaction", true},
           {"taxCalculationType", "AFTER_DISCOUNT"},
           {"saleInitialPage", "DEFAULT"},
           {"showTrackingQrCodeOnReceipt", false},
           {"deposit", true},
           {"whatsAppFulfillmentTemplateMessage", nullptr},
           {"paylaterAllowEditOrder", false},
           {"version", 1},
           {"fulfillmentStatuses", Json::array({"DIPROSES", "SIAP", "SELESAI"})},
           {"dynamicCaption", "Meja"},
           {"lastQueueNumber", 0},
           {"channels",
            Json::array({{{"id", 1}, {"name", "Dine In"}, {"calculateTax", true}, {"calculateServiceCharge", true}},
                         {{"id", 2}, {"name", "Take Away"}, {"calculateTax", true}, {"calculateServiceCharge", false}},
                         {{"id", 3}, {"name", "Online"}, {"calculateTax", true}, {"calculateServiceCharge", false}}})}};
    outlets = {outlet};
    devices
        = {Json{{"id", 100}, {"name", "Kasir 1"}, {"terminalId", "T-100"}, {"expirationDate", "2099-12-31T23:59:59"}},
           Json{{"id", 101}, {"name", "Kasir 2"}, {"terminalId", "T-101"}, {"expirationDate", nullptr}}};
}

VersionedTable& FakeDataset::table(const QString& code)
{
    return m_tables.at(code);
}

const VersionedTable* FakeDataset::tableByPath(const QString& path) const
{
    for (const auto& [code, t] : m_tables)
        if (t.path == path)
            return &t;
    return nullptr;
}

std::vector<QString> FakeDataset::codes() const
{
    std::vector<QString> out;
    for (const auto& [code, t] : m_tables)
        out.push_back(code);
    out.push_back(QStringLiteral("OTL"));
    return out;
}

void FakeDataset::upsert(const QString& code, Json row)
{
    auto& t = table(code);
    if (!row.contains("version"))
        row["version"] = t.latestVersion() + 1;
    const Json id = row.value("id", Json());
    if (!id.is_null()) {
        for (auto& r : t.rows) {
            if (r.value("id", Json()) == id) {
                r = std::move(row);
                return;
            }
        }
    }
    t.rows.push_back(std::move(row));
}

void FakeDataset::remove(const QString& code, const Json& id)
{
    auto& t = table(code);
    const qint64 v = t.latestVersion() + 1;
    t.rows.erase(
        std::remove_if(t.rows.begin(), t.rows.end(), [&](const Json& r) { return r.value("id", Json()) == id; }),
        t.rows.end());
    t.deleteds.push_back(Json{{"id", id}, {"version", v}});
}

Json FakeDataset::checkVersion(const Json& localVersions) const
{
    Json answer = Json::object();
    auto local = [&](const char* code) -> qint64 {
        const auto it = localVersions.find(code);
        return (it != localVersions.end() && it->is_number_integer()) ? it->get<qint64>() : 0;
    };
    static const char* order[]
        = {"CRP", "CST", "ITM", "OTT", "USR", "OTL", "TVO", "RNT", "NWS", "PTY", "LYT", "PRG", "PRM", "ORD"};
    for (const char* code : order) {
        qint64 latest = 0;
        if (QLatin1String(code) == QLatin1String("OTL"))
            latest = outlet.value("version", qint64(0));
        else
            latest = m_tables.at(QString::fromLatin1(code)).latestVersion();
        if (latest > local(code))
            answer[code] = latest;
    }
    return answer;
}

QString FakeDataset::qrisText(const QString& orderNumber)
{
    return QStringLiteral("00020101021226QRIS-DEMO-") + orderNumber;
}

static double numberOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

static std::string textOf(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json FakeDataset::openShiftFigures() const
{
    if (!demo.live)
        return openShift;
    // An order is uploaded again when it changes (a saved bill paid later, a return): its last
    // upload says what it is now.
    std::vector<std::string> numbers;
    std::map<std::string, const Json*> latest;
    for (std::size_t i = ordersBeforeLastClosing; i < receivedOrders.size(); ++i) {
        const std::string number = textOf(receivedOrders[i], "number");
        if (number.empty())
            continue;
        if (!latest.count(number))
            numbers.push_back(number);
        latest[number] = &receivedOrders[i];
    }
    Json sales = Json::array();
    std::vector<std::string> typeNames;
    std::map<std::string, std::pair<double, double>> byType; // name → received, returned
    for (const std::string& number : numbers) {
        const Json& order = *latest[number];
        if (textOf(order, "status") != "CLOSED")
            continue;
        sales.push_back(
            Json{{"number", number}, {"amount", numberOf(order, "total")}, {"date", order.value("date", Json())}});
        for (const Json& payment : order.value("payments", Json::array())) {
            const std::string name = textOf(payment, "paymentTypeName");
            if (!byType.count(name))
                typeNames.push_back(name);
            const double received = numberOf(payment, "amount");
            byType[name].first += received;
            byType[name].second += std::max(0.0, received - numberOf(payment, "orderAmount"));
        }
    }
    Json payments = Json::array();
    for (const std::string& name : typeNames) {
        const auto [received, returned] = byType[name];
        payments.push_back(
            Json{{"name", name}, {"received", received}, {"returned", returned}, {"total", received - returned}});
    }
    return Json{{"autos", std::move(sales)}, {"topupDeposits", Json::array()}, {"payments", std::move(payments)}};
}

static QString iso(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

void FakeDataset::listCustomer(qint64 serverId, std::optional<qint64> temporaryId)
{
    const Json sent = customersByServerId[serverId];
    Json row = {{"id", serverId}, {"temporaryId", temporaryId ? Json(*temporaryId) : Json()}};
    for (const char* key :
         {"name", "gender", "birthDate", "phoneNumber", "nik", "npwp", "email", "address", "city", "zip", "note"})
        row[key] = sent.value(key, Json());
    // An update keeps the temporary id the first upload listed.
    for (const Json& listed : table(QStringLiteral("CST")).rows) {
        if (listed.value("id", Json()) == Json(serverId) && !temporaryId)
            row["temporaryId"] = listed.value("temporaryId", Json());
    }
    for (const char* key : {"priceGroupId", "image", "code", "membershipCode", "membershipExpirationDate"})
        row[key] = nullptr;
    row["membership"] = false;
    row.erase("version");
    upsert(QStringLiteral("CST"), std::move(row));
}

Json FakeDataset::tableRow(qint64 id, const QString& name, const Json& group, const Json& beginUsed)
{
    return {{"id", id},
            {"name", name.toStdString()},
            {"capacity", 4},
            {"status", !beginUsed.is_null()},
            {"beginUsed", beginUsed},
            {"durationInMinutes", 0},
            {"minutesLeftReminder", 0},
            {"group", group}};
}

void FakeDataset::makeDemoOutlet(int items, int customers)
{
    static const char* categories[] = {"Makanan", "Minuman", "Snack", "Dessert", "Paket"};
    const QDateTime base(QDate(2026, 1, 1), QTime(8, 0));
    qint64 version = 0;
    auto& itemTable = table(QStringLiteral("ITM"));
    itemTable.rows.reserve(std::size_t(items));
    for (int i = 1; i <= items; ++i) {
        const int cat = (i - 1) % 5;
        Json groups = Json::array();
        if (i % 3 == 0) {
            groups.push_back({{"id", i * 10 + 1},
                              {"name", "Level Pedas"},
                              {"minSelection", 0},
                              {"maxSelection", 1},
                              {"modifiers",
                               Json::array({{{"id", i * 100 + 1}, {"name", "Sedang"}, {"price", 0}},
                                            {{"id", i * 100 + 2}, {"name", "Pedas"}, {"price", 2000}}})}});
        }
        if (i % 4 == 0) {
            groups.push_back({{"id", i * 10 + 2},
                              {"name", "Tambahan"},
                              {"minSelection", 0},
                              {"maxSelection", 2},
                              {"modifiers",
                               Json::array({{{"id", i * 100 + 3}, {"name", "Keju"}, {"price", 5000}},
                                            {{"id", i * 100 + 4}, {"name", "Telur"}, {"price", 4000.5}}})}});
        }
        const qint64 price = 10000 + (i % 17) * 1500;
        Json row = {{"id", i},
                    {"categoryId", cat + 1},
                    {"categoryName", categories[cat]},
                    {"name", (QStringLiteral("%1 %2").arg(QString::fromLatin1(categories[cat])).arg(i)).toStdString()},
                    {"description", nullptr},
                    {"code", QStringLiteral("899%1").arg(i, 7, 10, QLatin1Char('0')).toStdString()},
                    {"price", price},
                    {"uom", "pcs"},
                    {"image", nullptr},
                    {"serialized", i % 50 == 0},
                    {"customPrice", false},
                    {"forbidMinusStock", i % 25 == 0},
                    {"excludeTax", false},
                    {"favorite", i % 10 == 1},
                    {"taxType", "PB1"},
                    {"version", ++version},
                    {"modifierGroups", groups},
                    {"channels",
                     Json::array({{{"channelId", 1}, {"price", price}}, {{"channelId", 3}, {"price", price + 2000}}})}};
        itemTable.rows.push_back(std::move(row));
        if (i % 25 == 0)
            stock[i] = 10;
        if (i % 50 == 0)
            serialNumbers[i] = QStringList{QStringLiteral("SN-%1-001").arg(i), QStringLiteral("SN-%1-002").arg(i)};
    }
    stockOpnameItems = Json::array({
        {{"id", "101"}, {"name", "Kopi Bubuk"}, {"uom", "kg"}, {"stock", 12.5}, {"serialized", false}},
        {{"id", "102"}, {"name", "Gelas Plastik"}, {"uom", "pcs"}, {"stock", 240}, {"serialized", false}},
        {{"id", "103"}, {"name", "Mesin Kasir"}, {"uom", "unit"}, {"stock", 2}, {"serialized", true}},
    });
    stockOpnames = Json::array({
        {{"id", "so-1"},
         {"date", "2026-01-05"},
         {"number", "SO/2026/0001"},
         {"note", "Hitung awal tahun"},
         {"status", "APPROVED"},
         {"details",
          Json::array({{{"itemId", "101"},
                        {"name", "Kopi Bubuk"},
                        {"quantityExpected", 12},
                        {"quantityActual", 11.5},
                        {"uom", "kg"},
                        {"serialNumbers", Json::array()}}})}},
        {{"id", "so-2"},
         {"date", "2026-02-01"},
         {"number", "SO/2026/0002"},
         {"note", ""},
         {"status", "DRAFT"},
         {"details", Json::array()}},
    });
    nextStockOpname = 3;
    productionItems = Json::array({
        {{"id", "201"}, {"name", "Paket Kopi"}, {"uom", "pcs"}, {"stock", 10}, {"serialized", false}},
        {{"id", "202"}, {"name", "Paket Kasir"}, {"uom", "unit"}, {"stock", 2}, {"serialized", true}},
    });
    productionRecipes["201"] = Json::array({
        {{"id", "101"}, {"name", "Kopi Bubuk"}, {"uom", "kg"}, {"quantity", 2}, {"stock", 12.5}, {"serialized", false}},
        {{"id", "102"},
         {"name", "Gelas Plastik"},
         {"uom", "pcs"},
         {"quantity", 6},
         {"stock", 240},
         {"serialized", false}},
    });
    productionRecipes["202"] = Json::array({
        {{"id", "103"}, {"name", "Mesin Kasir"}, {"uom", "unit"}, {"quantity", 1}, {"stock", 2}, {"serialized", true}},
    });
    productions = Json::array({
        {{"id", "pr-1"},
         {"date", "2026-01-10"},
         {"number", "PR/2026/0001"},
         {"note", "Paket pagi"},
         {"description", "Paket Kopi"},
         {"unkitting", false},
         {"productionViewResponseDetails",
          Json::array({{{"id", "201"}, {"name", "Paket Kopi"}, {"quantity", 3}, {"uom", "pcs"}},
                       {{"id", "101"}, {"name", "Kopi Bubuk"}, {"quantity", -6}, {"uom", "kg"}},
                       {{"id", "102"}, {"name", "Gelas Plastik"}, {"quantity", -18}, {"uom", "pcs"}}})}},
        {{"id", "pr-2"},
         {"date", "2026-01-11"},
         {"number", "PR/2026/0002"},
         {"note", ""},
         {"description", "Paket Kopi"},
         {"unkitting", true},
         {"productionViewResponseDetails",
          Json::array({{{"id", "201"}, {"name", "Paket Kopi"}, {"quantity", -1}, {"uom", "pcs"}},
                       {{"id", "101"}, {"name", "Kopi Bubuk"}, {"quantity", 2}, {"uom", "kg"}},
                       {{"id", "102"}, {"name", "Gelas Plastik"}, {"quantity", 6}, {"uom", "pcs"}}})}},
    });
    nextProduction = 3;
    auto& customerTable = table(QStringLiteral("CST"));
    customerTable.rows.reserve(std::size_t(customers));
    for (int i = 1; i <= customers; ++i) {
        customerTable.rows.push_back(
            {{"id", i},
             {"temporaryId", nullptr},
             {"priceGroupId", nullptr},
             {"name", QStringLiteral("Pelanggan %1").arg(i).toStdString()},
             {"gender", i % 2 ? "MALE" : "FEMALE"},
             {"birthDate", "1990-05-17"},
             {"phoneNumber", QStringLiteral("0812%1").arg(i, 8, 10, QLatin1Char('0')).toStdString()},
             {"nik", nullptr},
             {"npwp", nullptr},
             {"email", QStringLiteral("pelanggan%1@demo.test").arg(i).toStdString()},
             {"address", "Jl. Pelanggan"},
             {"city", "Bandung"},
             {"zip", "40111"},
             {"note", nullptr},
             {"image", nullptr},
             {"code", QStringLiteral("C%1").arg(i).toStdString()},
             {"membership", i % 5 == 0},
             {"version", i},
             {"localVersion", 0},
             {"membershipCode", nullptr},
             {"membershipExpirationDate", nullptr}});
    }
    nextCustomerServerId = std::max<qint64>(nextCustomerServerId, customers + 1);
    const char* staffNames[] = {"Andi", "Budi", "Citra", "Dewi"};
    for (int i = 0; i < 4; ++i)
        upsert(QStringLiteral("USR"),
               {{"id", QStringLiteral("staff-%1").arg(i + 1).toStdString()},
                {"email", QStringLiteral("staff%1@demo.test").arg(i + 1).toStdString()},
                {"name", staffNames[i]},
                {"phone", nullptr},
                {"address", nullptr},
                {"version", i + 1}});
    for (int i = 1; i <= 8; ++i) {
        Json row = tableRow(i, QStringLiteral("Meja %1").arg(i), i <= 4 ? "Indoor" : "Outdoor");
        row["version"] = i;
        upsert(QStringLiteral("OTT"), std::move(row));
    }
    const char* payments[] = {"Tunai", "QRIS", "Debit BCA", "Kartu Kredit", "Deposit"};
    for (int i = 0; i < 5; ++i)
        upsert(QStringLiteral("PTY"),
               {{"id", i + 1},
                {"name", payments[i]},
                {"discountType", "%"},
                {"discount", 0},
                {"inputable", i == 0},
                {"referenceNumberMandatory", i == 2 || i == 3},
                {"start", nullptr},
                {"end", nullptr},
                {"version", i + 1}});
    upsert(
        QStringLiteral("PRM"),
        {{"id", 1},
         {"type", "DISC_MIN_PRICE"},
         {"start", iso(base).toStdString()},
         {"end", iso(base.addYears(5)).toStdString()},
         {"memberOnly", false},
         {"minimumAmount", 100000},
         {"version", 1},
         {"days", Json::array()},
         {"channelIds", Json::array()},
         {"buyGet", nullptr},
         {"discountQuantity", nullptr},
         {"discountAmount", {{"id", 11}, {"amount", 100000}, {"type", "%"}, {"value", 10}, {"maximumDiscount", 25000}}},
         {"discountTransactionQuantity", nullptr}});
    upsert(QStringLiteral("LYT"),
           {{"id", 1},
            {"name", "Poin Demo"},
            {"description", "1 poin tiap Rp10.000"},
            {"start", nullptr},
            {"end", nullptr},
            {"amount", 10000},
            {"point", 1},
            {"initialPoint", 0},
            {"version", 1},
            {"details", Json::array({{{"point", 10}, {"amountType", "AMOUNT"}, {"amount", 10000}}})}});
    upsert(QStringLiteral("PRG"),
           {{"id", 1},
            {"name", "Grosir"},
            {"version", 1},
            {"details",
             Json::array({{{"id", 1},
                           {"start", iso(base).toStdString()},
                           {"end", nullptr},
                           {"prices",
                            Json::array({{{"id", 1},
                                          {"referenceType", "ITEM"},
                                          {"referenceId", 1},
                                          {"minimalQuantity", 10},
                                          {"price", 9000}}})}}})}});
    upsert(QStringLiteral("NWS"),
           {{"id", 1},
            {"title", "Selamat datang"},
            {"description", "Outlet demo siap dipakai."},
            {"image", nullptr},
            {"tags", "info"},
            {"targetType", "NONE"},
            {"targetUrl", nullptr},
            {"targetYoutubeId", nullptr},
            {"targetImage", nullptr},
            {"version", 1}});
    upsert(QStringLiteral("TVO"), {{"id", 1}, {"image", nullptr}, {"youtubeId", "demo-video"}, {"version", 1}});
    upsert(QStringLiteral("RNT"),
           {{"id", 1}, {"description", "Promo 10% untuk belanja di atas Rp100.000"}, {"version", 1}});
    coupons["HEMAT10"]
        = {{"id", 1},      {"name", "Hemat 10%"},    {"code", "HEMAT10"},       {"amountType", "PERCENT"},
           {"amount", 10}, {"minimumAmount", 50000}, {"maximumDiscount", 20000}};
}

} // namespace fakeserver
