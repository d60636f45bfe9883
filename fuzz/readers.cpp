#include "fuzz/readers.h"

#include "platform/objectdb/schema.h"
#include "platform/prefs/store.h"
#include "quorvel/api/client/http_client.h"
#include "quorvel/api/client/response_parser.h"
#include "quorvel/api/endpoint/json_reader.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/api/endpoint/validate_coupon/validate_coupon_response.h"
#include "quorvel/api/endpoint/versioning/versioning_item.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/api/endpoint/versioning/versioning_promotion.h"
#include "quorvel/order/order_json.h"
#include "quorvel/realm/schemas_cash.h"
#include "quorvel/realm/schemas_order.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace fuzz {
namespace {

QByteArrayView view(const std::uint8_t* data, std::size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

std::optional<api::Json> parseJson(const std::uint8_t* data, std::size_t size)
{
    api::Json j = api::Json::parse(data, data + size, nullptr, false);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

} // namespace

bool httpResponse(const std::uint8_t* data, std::size_t size)
{
    // Fed whole and in uneven pieces: the state between reads is where the loops were.
    api::ResponseParser whole(64 * 1024);
    whole.feed(view(data, size));
    whole.finish();
    api::ResponseParser pieces(64 * 1024);
    for (std::size_t pos = 0, step = 1; pos < size; pos += step, step = step % 7 + 1)
        pieces.feed(view(data + pos, std::min(step, size - pos)));
    pieces.finish();
    if (whole.state() != pieces.state())
        __builtin_trap(); // how the bytes arrive must not change the answer
    if (whole.state() != api::ResponseParser::State::Complete)
        return false;
    if (whole.response().body != pieces.response().body)
        __builtin_trap();
    api::ApiRequest request;
    const api::ApiResponse decoded = api::HttpClient::decode(whole.response(), request);
    return decoded.statusCode >= 100;
}

bool serverPayloads(const std::uint8_t* data, std::size_t size)
{
    // The first byte names the reader ('i' item page, 'p' promotion page, 'c' customer page,
    // 'o' outlet, 'k' coupon); the rest is the JSON answer.
    if (size < 1)
        return false;
    const char reader = char(data[0]);
    // The versioned pages are read straight from their bytes, as the app reads them.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (reader) {
        case 'i':
            api::VersioningItemResponse().read(bytes);
            return true;
        case 'p':
            api::VersioningPromotionResponse().read(bytes);
            return true;
        case 'c':
            api::VersioningCustomerResponse().read(bytes);
            return true;
        default:
            break;
        }
    } catch (const api::PayloadError&) {
        return false;
    }
    const auto j = parseJson(data + 1, size - 1);
    if (!j)
        return false;
    try {
        switch (reader) {
        case 'o':
            api::OutletItem().parse(*j);
            return true;
        case 'k': {
            api::ValidateCouponResponse coupon;
            coupon.parse(*j);
            coupon.spell(QStringLiteral("Diskon"));
            return true;
        }
        default:
            return false;
        }
    } catch (const api::PayloadError&) {
        return false;
    }
}

bool orderJson(const std::uint8_t* data, std::size_t size)
{
    const auto j = parseJson(data, size);
    if (!j)
        return false;
    try {
        const Order order = OrderJ::fromJson(*j);
        OrderJ::toJson(order);
        return true;
    } catch (const OrderJsonError&) {
        return false;
    } catch (const objectdb::Error&) {
        return false; // a decimal the store cannot hold
    }
}

bool extendedJson(const std::uint8_t* data, std::size_t size)
{
    // A whole order (every kind of value, parts and lists) or a cash movement (a small root).
    const auto j = parseJson(data, size);
    if (!j)
        return false;
    bool taken = false;
    try {
        objectdb::toEJson(objectdb::fromEJson<Order>(*j));
        taken = true;
    } catch (const objectdb::Error&) {
    }
    try {
        objectdb::toEJson(objectdb::fromEJson<CashInOut>(*j));
        taken = true;
    } catch (const objectdb::Error&) {
    }
    return taken;
}

bool preferenceFile(const std::uint8_t* data, std::size_t size)
{
    static const QString dir = QDir::tempPath() + QStringLiteral("/quorvel-fuzz-prefs-")
        + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/preferences.json");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    prefs::Store::resetInstance();
    prefs::Store& store = prefs::Store::instance();
    store.setMaxFileBytes(64 * 1024);
    store.init(path);
    const bool taken = QFile::exists(path);
    if (taken)
        store.setString(QStringLiteral("EMAIL"), QStringLiteral("a@b.c"));
    prefs::Store::resetInstance();
    // Made anew for each input, so nothing of it outlives the corpus run.
    QDir(dir).removeRecursively();
    return taken;
}

} // namespace fuzz
