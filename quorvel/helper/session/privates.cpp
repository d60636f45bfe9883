#include "quorvel/helper/session/privates.h"

#include "quorvel/constant/route_paths.h"

#include "base/src/navigation/navigation_context.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/global_loader.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"
#include "quorvel/helper/preference/app_settings.h"
#include "quorvel/helper/preference/preferences.h"

#include "platform/bloc/clock.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSet>

#include <exception>
#include <limits>
#include <optional>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcSession, "quorvel.session")

namespace {

std::optional<api::OutletItem>& currentOutletSlot()
{
    static std::optional<api::OutletItem> outlet;
    return outlet;
}

// A sign-out without force is waiting for the server's confirmation.
bool& askingServer()
{
    static bool asking = false;
    return asking;
}

// Numbers handed out by this process: a cart's line ids are not stored until it is saved.
QSet<qint64>& handedOut()
{
    static QSet<qint64> numbers;
    return numbers;
}

std::function<qint64()>& randomSource()
{
    static std::function<qint64()> source;
    return source;
}

qint64 eightDigits()
{
    if (randomSource())
        return randomSource()();
    // QRandomGenerator::global() is seeded once from the operating system's entropy source.
    return 10'000'000 + static_cast<qint64>(QRandomGenerator::global()->bounded(90'000'000));
}

// prefix × 10^8 + suffix, that is the digits of the prefix followed by the eight of the suffix.
// A prefix with more than 10 digits could overflow 64 bits: only its last 10 digits are kept.
qint64 compose(qint64 prefix, qint64 suffix)
{
    constexpr qint64 scale = 100'000'000;
    if (prefix > (std::numeric_limits<qint64>::max() - suffix) / scale)
        prefix %= 10'000'000'000LL;
    return prefix * scale + suffix;
}

SessionPorts& portSlot()
{
    static SessionPorts ports;
    return ports;
}

template <class F> const F& need(const F& port, const char* name)
{
    if (!port)
        throw std::logic_error(std::string("session port not installed: ") + name);
    return port;
}

bool isStored(qint64 candidate)
{
    try {
        return need(portSlot().isNumberStored, "isNumberStored")(candidate);
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // Without a readable database only this process's own numbers can be avoided.
        qCWarning(lcSession) << "stored order numbers unavailable for the unique number check";
        return false;
    }
}

void hideLoader(bool shown)
{
    if (shown)
        GlobalLoader::instance().hide();
}

} // namespace

void Privates::setPorts(SessionPorts ports)
{
    portSlot() = std::move(ports);
}

const SessionPorts& Privates::ports()
{
    return portSlot();
}

bool Privates::authenticated()
{
    if (const auto text = Preferences::getString(PreferenceKey::OUTLET)) {
        const auto json = api::Json::parse(text->toStdString(), nullptr, false);
        if (json.is_discarded() || !json.is_object())
            throw std::runtime_error("the stored outlet settings are not a JSON object");
        api::OutletItem outlet;
        outlet.parse(json);
        currentOutletSlot() = std::move(outlet);
    }
    return Preferences::contain(PreferenceKey::SESSION_ID);
}

bool Privates::hasReadableSession()
{
    try {
        return authenticated();
    } catch (const std::exception& error) {
        qWarning("quorvel: the stored session cannot be read (%s); signing in again", error.what());
        return false;
    }
}

const api::OutletItem& Privates::currentOutlet()
{
    if (!currentOutletSlot())
        throw NoCurrentOutletError();
    return *currentOutletSlot();
}

bool Privates::hasCurrentOutlet()
{
    return currentOutletSlot().has_value();
}

void Privates::setCurrentOutlet(std::optional<api::OutletItem> outlet)
{
    currentOutletSlot() = std::move(outlet);
}

namespace {

PreferenceBatch sessionValues(qint64 deviceId, const QString& sessionId, const api::SignInResponse& response)
{
    PreferenceBatch batch;
    batch.setString(PreferenceKey::SESSION_ID, sessionId)
        .setString(PreferenceKey::EMAIL, response.email)
        .setString(PreferenceKey::USERNAME, response.name)
        .setString(PreferenceKey::USERCODE, response.code)
        .setString(PreferenceKey::PHONE, response.phoneNumber)
        .setString(PreferenceKey::ADDRESS, response.address)
        .setBool(PreferenceKey::COMPANY_ROUNDING, response.rounding)
        .setBool(PreferenceKey::SESSION_EXPIRED, false)
        .setInt(PreferenceKey::DEVICE, deviceId)
        .setInt(PreferenceKey::COMPANY_ID, response.companyId)
        .setString(PreferenceKey::WEB_ORDER_BASE_PATH, response.webOrderBasePath)
        .setString(PreferenceKey::CURRENCY,
                   response.currency && !response.currency->isEmpty() ? *response.currency : QStringLiteral("Rp"))
        .setInt(PreferenceKey::CURRENCY_DECIMAL_PLACE, response.currencyDecimalPlace);
    return batch;
}

PreferenceBatch outletValues(qint64 outletId)
{
    PreferenceBatch batch;
    batch.setInt(PreferenceKey::OUTLET_ID, outletId)
        .setInt(PreferenceKey::CASH_RECAPITULATION_START, bloc::Clock::instance().nowMs());
    return batch;
}

// Clears the local store when another outlet than the last one is chosen. Unsent sales and
// customers live only in that store: while any that may still go up wait the switch is refused,
// before anything changed, so that the cashier can let them go up first. Uploads the server
// refused for good are left behind only with the cashier's consent.
void clearForAnotherOutlet(qint64 outletId, bool leaveRefusedUploads)
{
    if (Preferences::getInt(PreferenceKey::LAST_OUTLET_ID) == outletId)
        return;
    // The preference file can be lost while the store is kept: the queued uploads name their
    // outlet themselves, and signing in to it again keeps and sends them.
    if (need(portSlot().uploadsOutlet, "uploadsOutlet")() == outletId)
        return;
    const int pending = need(portSlot().pendingUploads, "pendingUploads")();
    if (pending > 0)
        throw PendingUploadsError(pending);
    if (!leaveRefusedUploads) {
        auto refused = need(portSlot().refusedUploads, "refusedUploads")();
        if (!refused.empty())
            throw RefusedUploadsError(std::move(refused));
    }
    need(portSlot().clearLocalStore, "clearLocalStore")();
}

} // namespace

QCoro::Task<void> Privates::openSession(qint64 deviceId, const QString& sessionId, const api::SignInResponse& response,
                                        qint64 outletId, bool leaveRefusedUploads)
{
    clearForAnotherOutlet(outletId, leaveRefusedUploads);
    Preferences::apply(sessionValues(deviceId, sessionId, response).append(outletValues(outletId)));
    co_return;
}

QCoro::Task<void> Privates::signIn(qint64 deviceId, const QString& sessionId, const api::SignInResponse& response)
{
    Preferences::apply(sessionValues(deviceId, sessionId, response));
    co_return;
}

QCoro::Task<void> Privates::selectOutlet(qint64 outletId, bool leaveRefusedUploads)
{
    clearForAnotherOutlet(outletId, leaveRefusedUploads);
    Preferences::apply(outletValues(outletId));
    co_return;
}

QCoro::Task<void> Privates::signOut(bool force)
{
    // Several refused requests arriving together each ask for a forced sign-out: the first
    // ends the session, the others find none left to end. A sign-out already waiting for the
    // server is not asked twice.
    if (force ? !Preferences::contain(PreferenceKey::SESSION_ID) : askingServer())
        co_return;

    const bool loader = NavigationContext::context() != nullptr;
    if (loader)
        GlobalLoader::instance().show();

    if (!force) {
        askingServer() = true;
        bool confirmed = false;
        try {
            confirmed = co_await need(portSlot().confirmSignOut, "confirmSignOut")();
        } catch (const std::logic_error&) {
            askingServer() = false;
            hideLoader(loader);
            throw;
        } catch (const std::exception&) {
            confirmed = false;
        }
        askingServer() = false;
        // A forced sign-out may have ended the session meanwhile.
        if (!confirmed || !Preferences::contain(PreferenceKey::SESSION_ID)) {
            hideLoader(loader);
            co_return;
        }
    }

    std::exception_ptr failure;
    try {
        // The outlet to come back to. Without a loaded outlet (a refused request right after
        // start-up) the chosen outlet's id stands in, so the session still ends.
        const std::optional<qint64> lastOutlet = currentOutletSlot() && currentOutletSlot()->id
            ? currentOutletSlot()->id
            : Preferences::getInt(PreferenceKey::OUTLET_ID);
        if (lastOutlet)
            Preferences::setInt(PreferenceKey::LAST_OUTLET_ID, *lastOutlet);
        for (PreferenceKey key :
             {PreferenceKey::SESSION_ID, PreferenceKey::DEVICE, PreferenceKey::USERNAME, PreferenceKey::PHONE,
              PreferenceKey::ADDRESS, PreferenceKey::EMAIL, PreferenceKey::COMPANY_ROUNDING, PreferenceKey::USERCODE,
              PreferenceKey::CURRENCY, PreferenceKey::OUTLET_PHONE, PreferenceKey::OUTLET, PreferenceKey::TOKEN_FCM})
            Preferences::remove(key);
    } catch (...) {
        failure = std::current_exception();
    }

    if (!failure) {
        try {
            need(portSlot().clearSignedOutData, "clearSignedOutData")();
        } catch (...) {
            failure = std::current_exception();
        }
    }

    try {
        need(portSlot().clearOpenOrder, "clearOpenOrder")();
        currentOutletSlot().reset();
        if (NavigationContext::context()) {
            if (router::Router* router = NavigationContext::router()) {
                router->go(routes::account::signIn);
                // The server refused the session: without a word the cashier would only find the
                // sign-in screen where the sale was.
                if (force)
                    BaseOverlays::show(BaseOverlays::Kind::info, i18n::tr("session_ended_sign_in_again"));
            }
        }
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }

    hideLoader(loader);
    if (failure)
        std::rethrow_exception(failure);
}

qint64 Privates::uniqueId()
{
    std::optional<qint64> device;
    try {
        device = Preferences::getInt(PreferenceKey::DEVICE);
    } catch (const std::exception&) {
        device.reset();
    }
    const bool devicePrefix = device && *device > 0;
    // Random digits, so that two installations on one device id (a reinstall, a second
    // computer, a lost preference file) do not walk the same path; each draw costs one look-up
    // in the index of used numbers, whatever the number of stored orders.
    for (;;) {
        const qint64 prefix = devicePrefix ? *device : eightDigits();
        const qint64 candidate = compose(prefix, eightDigits());
        if (handedOut().contains(candidate) || isStored(candidate))
            continue;
        handedOut().insert(candidate);
        return candidate;
    }
}

QCoro::Task<std::optional<qint64>> Privates::queueNumber()
{
    if (!currentOutlet().queueNumber)
        co_return std::nullopt;
    const QDateTime now = bloc::Clock::instance().now();
    const auto lastMs = Preferences::getInt(PreferenceKey::LAST_TAKEN_QUEUE_NUMBER);
    const QDateTime last = lastMs ? QDateTime::fromMSecsSinceEpoch(*lastMs) : now;
    const qint64 previous = Preferences::getInt(PreferenceKey::QUEUE_NUMBER).value_or(0);
    const QDateTime endOfLastDay = last.toLocalTime().date().endOfDay();
    const qint64 number = endOfLastDay < now ? 1 : previous + 1;
    Preferences::setInt(PreferenceKey::LAST_TAKEN_QUEUE_NUMBER, now.toMSecsSinceEpoch());
    Preferences::setInt(PreferenceKey::QUEUE_NUMBER, number);
    co_return number;
}

QString Privates::trackingUrl(const QString& code)
{
    const bool backup = need(portSlot().usingBackupServer, "usingBackupServer")();
    return AppSettings::trackingEndpoint(backup) + QStringLiteral("/share/") + code;
}

QString Privates::facilityLabel()
{
    if (const auto caption = Preferences::getString(PreferenceKey::DYNAMIC_CAPTION))
        return *caption;
    return i18n::tr("table");
}

QCoro::Task<bool> Privates::validateSn(const QString& serialNumber, QWidget* context, qint64 itemId)
{
    Q_UNUSED(context); // the loader is the application's one overlay
    GlobalLoader::instance().show();
    bool accepted = false;
    try {
        accepted = co_await need(portSlot().validateSerialNumber, "validateSerialNumber")(serialNumber, itemId);
    } catch (const std::exception& e) {
        // The failure's text may quote the server; its kind is enough here.
        qCWarning(lcSession) << "serial number check failed:" << typeid(e).name();
    }
    GlobalLoader::instance().hide();
    co_return accepted;
}

void Privates::resetForTests()
{
    currentOutletSlot().reset();
    askingServer() = false;
    handedOut().clear();
    randomSource() = {};
}

void Privates::setRandomSourceForTests(std::function<qint64()> source)
{
    randomSource() = std::move(source);
}
