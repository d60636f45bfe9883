#include "quorvel/api/client/api_host.h"

#include "quorvel/helper/device/generals.h"

#include "base/src/storage/base_preferences.h"
#include "platform/i18n/translator.h"
#include "quorvel/realm/api_history_dao.h"

#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcApiHost, "quorvel.api")

namespace api {
namespace {

std::shared_ptr<ApiHost>& apiHostSlot()
{
    static std::shared_ptr<ApiHost> host;
    return host;
}

std::function<void()>& signOutHandler()
{
    static std::function<void()> h;
    return h;
}

std::function<void(const QString&)>& overlayHandler()
{
    static std::function<void(const QString&)> h;
    return h;
}

std::function<void(const ApiHistoryEntry&)>& historySink()
{
    static std::function<void(const ApiHistoryEntry&)> h;
    return h;
}

BasePreferences& store()
{
    return BasePreferences::getInstance();
}

// A value of another kind than expected reads as absent: a header is better left out than a
// request failed over a damaged setting.
template <class F> auto safely(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

ApiHost& ApiHost::instance()
{
    if (!apiHostSlot())
        apiHostSlot() = std::make_shared<AppApiHost>();
    return *apiHostSlot();
}

void ApiHost::install(std::shared_ptr<ApiHost> host)
{
    apiHostSlot() = std::move(host);
}

void AppApiHost::setSignOutHandler(std::function<void()> handler)
{
    signOutHandler() = std::move(handler);
}
void AppApiHost::setErrorOverlayHandler(std::function<void(const QString&)> handler)
{
    overlayHandler() = std::move(handler);
}
void AppApiHost::setApiHistorySink(std::function<void(const ApiHistoryEntry&)> sink)
{
    historySink() = std::move(sink);
}

std::optional<QString> AppApiHost::sessionToken()
{
    return safely([] { return store().getString(QStringLiteral("SESSION_ID")); });
}

std::optional<qint64> AppApiHost::outletId()
{
    return safely([] { return store().getInt(QStringLiteral("OUTLET_ID")); });
}

std::optional<QString> AppApiHost::userEmail()
{
    return safely([] { return store().getString(QStringLiteral("EMAIL")); });
}

std::optional<qint64> AppApiHost::deviceId()
{
    return safely([] { return store().getInt(QStringLiteral("DEVICE")); });
}

QCoro::Task<QString> AppApiHost::installationId()
{
    // The installation identifier: created once, then kept under FINGERPRINT_ID.
    const QString key = QStringLiteral("FINGERPRINT_ID");
    auto stored = safely([&] { return store().getString(key); });
    if (stored && !stored->isEmpty())
        co_return *stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    store().setString(key, id);
    co_return id;
}

QCoro::Task<QString> AppApiHost::appVersion()
{
    co_return Generals::appVersion();
}

QString AppApiHost::acceptLanguage()
{
    return i18n::tr(QStringLiteral("locale"));
}

void AppApiHost::forceSignOut()
{
    if (signOutHandler()) {
        signOutHandler()();
        return;
    }
    store().remove(QStringLiteral("SESSION_ID"));
}

void AppApiHost::showError(const QString& message)
{
    if (overlayHandler())
        overlayHandler()(message);
    else
        qCWarning(lcApiHost).noquote() << "server error:" << message;
}

void AppApiHost::saveApiHistory(const ApiHistoryEntry& entry)
{
    if (historySink()) {
        historySink()(entry);
        return;
    }
    ApiHistory row(
        entry.id,
        ApiHistory::Named{
            .name = entry.name,
            .type = entry.type,
            .status = entry.status,
            .date = entry.date ? std::optional(objectdb::Timestamp::fromDateTime(*entry.date)) : std::nullopt,
        });
    ApiHistoryDao::insertOrUpdate(std::move(row));
}

bool AppApiHost::containsKey(const QString& key)
{
    return store().contain(key);
}

std::optional<bool> AppApiHost::getBool(const QString& key)
{
    return safely([&] { return store().getBool(key); });
}

std::optional<qint64> AppApiHost::getInt(const QString& key)
{
    return safely([&] { return store().getInt(key); });
}

QCoro::Task<void> AppApiHost::setBool(const QString& key, bool value)
{
    store().setBool(key, value);
    co_return;
}

QCoro::Task<void> AppApiHost::setInt(const QString& key, qint64 value)
{
    store().setInt(key, value);
    co_return;
}

} // namespace api
