#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/endpoint/sign_in/sign_in_response.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <stdexcept>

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
    co_await Privates::openSession(deviceId, token, response, outletId);
}

QString SignInSession::failureMessage(std::exception_ptr failure, const QString& otherwise)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const PendingUploadsError& e) {
        return i18n::tr(QStringLiteral("outlet_switch_pending_uploads"), {QString::number(e.count())});
    } catch (const PreferenceWriteError&) {
        return i18n::tr(QStringLiteral("settings_could_not_be_saved"));
    } catch (...) {
    }
    return otherwise;
}

void SignInSession::require(bool condition, const char* what)
{
    if (!condition)
        throw std::runtime_error(what);
}

void SignInSession::showFailure(std::exception_ptr failure)
{
    BaseOverlays::show(BaseOverlays::Kind::error, failureMessage(failure, i18n::tr("unknown_error_please_try_again")));
}
