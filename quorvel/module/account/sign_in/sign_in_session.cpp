#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/endpoint/sign_in/sign_in_response.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"

#include <stdexcept>
#include <variant>
#include <vector>

namespace {

// One preference as it was before the attempt, by its stored type.
struct SavedPreference {
    PreferenceKey key;
    std::variant<std::monostate, QString, qint64, bool> value;
};

enum class Kind { text, integer, flag };

// Everything Privates::signIn and Privates::selectOutlet write.
const std::vector<std::pair<PreferenceKey, Kind>>& writtenKeys()
{
    static const std::vector<std::pair<PreferenceKey, Kind>> keys = {
        {PreferenceKey::SESSION_ID, Kind::text},
        {PreferenceKey::EMAIL, Kind::text},
        {PreferenceKey::USERNAME, Kind::text},
        {PreferenceKey::USERCODE, Kind::text},
        {PreferenceKey::PHONE, Kind::text},
        {PreferenceKey::ADDRESS, Kind::text},
        {PreferenceKey::COMPANY_ROUNDING, Kind::flag},
        {PreferenceKey::SESSION_EXPIRED, Kind::flag},
        {PreferenceKey::DEVICE, Kind::integer},
        {PreferenceKey::COMPANY_ID, Kind::integer},
        {PreferenceKey::WEB_ORDER_BASE_PATH, Kind::text},
        {PreferenceKey::CURRENCY, Kind::text},
        {PreferenceKey::CURRENCY_DECIMAL_PLACE, Kind::integer},
        {PreferenceKey::OUTLET_ID, Kind::integer},
        {PreferenceKey::CASH_RECAPITULATION_START, Kind::integer},
    };
    return keys;
}

std::vector<SavedPreference> snapshot()
{
    std::vector<SavedPreference> saved;
    for (const auto& [key, kind] : writtenKeys()) {
        SavedPreference p{key, std::monostate{}};
        if (Preferences::contain(key)) {
            switch (kind) {
            case Kind::text:
                if (auto v = Preferences::getString(key))
                    p.value = *v;
                break;
            case Kind::integer:
                if (auto v = Preferences::getInt(key))
                    p.value = *v;
                break;
            case Kind::flag:
                if (auto v = Preferences::getBool(key))
                    p.value = *v;
                break;
            }
        }
        saved.push_back(std::move(p));
    }
    return saved;
}

void restore(const std::vector<SavedPreference>& saved)
{
    // The session key goes first: from that moment the attempt no longer counts as signed in,
    // even if a later write here fails.
    for (const SavedPreference& p : saved) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    Preferences::remove(p.key);
                else if constexpr (std::is_same_v<T, QString>)
                    Preferences::setString(p.key, v);
                else if constexpr (std::is_same_v<T, qint64>)
                    Preferences::setInt(p.key, v);
                else
                    Preferences::setBool(p.key, v);
            },
            p.value);
    }
}

} // namespace

std::optional<QString> SignInSession::token(const api::ApiResponse& response)
{
    const auto header = response.header("Authorization");
    if (!header || header->isEmpty())
        return std::nullopt;
    const auto token = api::SignInResponse::sessionToken(response);
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

QCoro::Task<void> SignInSession::open(qint64 deviceId, const QString& token, const api::SignInResponse& response,
                                      qint64 outletId)
{
    const std::vector<SavedPreference> saved = snapshot();
    std::exception_ptr failure;
    try {
        co_await Privates::signIn(deviceId, token, response);
        co_await Privates::selectOutlet(outletId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        restore(saved);
        std::rethrow_exception(failure);
    }
}

void SignInSession::require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}
