/*
 * Turns a sign-in answer into a stored session and handles a refused outlet switch. open() first
 * calls Privates::openSession plainly. Only when the refusal lists uploads the server refused for
 * good does it ask the cashier, then tries again with leave-behind. If the switch is still
 * refused, open() closes the session the answer opened on the server and rethrows the refusal.
 * failureMessage() maps that exception back to a translated text, and showFailure() shows that
 * text in an error overlay.
 */
#include "quorvel/module/account/sign_in/sign_in_session.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"

#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QLoggingCategory>

#include <stdexcept>
#include <string>

// The category "quorvel.signin", used here by logUnclosedSession.
Q_LOGGING_CATEGORY(lcSignInSession, "quorvel.signin")

namespace {

// The refused uploads, one a line with the server's words, and what switching does to them.
QString leftBehindText(const std::vector<RefusedUpload>& uploads)
{
    // One bullet per upload, with the server's message after a colon when there is one, for
    // example "• Sale 12: duplicate", otherwise the name alone.
    QStringList lines;
    for (const RefusedUpload& upload : uploads)
        lines << (upload.message.isEmpty() ? QStringLiteral("• %1").arg(upload.what)
                                           : QStringLiteral("• %1: %2").arg(upload.what, upload.message));
    // The empty entry becomes a blank line between the bullets and the closing note once the lines
    // are joined with newlines.
    lines << QString() << i18n::tr(QStringLiteral("refused_uploads_deleted_when_switching"));
    return lines.join(QLatin1Char('\n'));
}

// Asks the cashier whether to switch anyway, naming each refused upload and the server's words.
QCoro::Task<bool> agreeToLeaveBehind(std::vector<RefusedUpload> uploads)
{
    // The title is given the number of refused uploads as its argument.
    const QString title = i18n::tr(QString::fromLatin1("refused_uploads_title"), {QString::number(uploads.size())});
    const QString positive = i18n::tr(QString::fromLatin1("leave_refused_uploads_and_switch"));
    // True only when the cashier takes the positive button; open() then makes its second attempt.
    co_return co_await BaseDialogs::ask(title, leftBehindText(uploads), positive);
}

void logUnclosedSession(const std::string& why)
{
    qCInfo(lcSignInSession) << "the unkept session was not closed on the server:" << why.c_str();
}

// Ends on the server a session this device will not keep, named by its own headers: the stored
// preferences still hold the previous session's. Its outcome changes nothing here.
QCoro::Task<void> closeUnkeptSession(api::SessionHeaders session)
{
    // Stays empty on success; a non-OK status or an exception's text fills it, and only then is
    // anything logged.
    std::string failure;
    try {
        const api::ApiResponse answer = co_await api::ApiManager::closeSession(session);
        if (!answer.isOk())
            failure = "status " + std::to_string(answer.statusCode);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty())
        logUnclosedSession(failure);
}

} // namespace

std::optional<QString> SignInSession::token(const api::ApiResponse& response)
{
    // An answer without the header, or with an empty one, gives none before the token is read at
    // all.
    const auto header = response.header("Authorization");
    if (!header || header->isEmpty())
        return std::nullopt;
    const auto token = api::SignInResponse::sessionToken(response);
    // An absent token and an empty one are both turned away here.
    if (!token || token->isEmpty())
        return std::nullopt;
    return token;
}

QCoro::Task<void> SignInSession::open(qint64 deviceId, const QString& token, const api::SignInResponse& response,
                                      qint64 outletId)
{
    // Holds the refusal so it can be rethrown after the server session is closed; refusedUploads
    // is filled only by RefusedUploadsError.
    std::exception_ptr refusal;
    std::vector<RefusedUpload> refusedUploads;
    try {
        // A first attempt that succeeds returns at once; any exception other than the two caught
        // below leaves open() straight away, without the dialog or the closing.
        co_await Privates::openSession(deviceId, token, response, outletId);
        co_return;
    } catch (const RefusedUploadsError& e) {
        refusal = std::current_exception();
        refusedUploads = e.uploads();
    } catch (const PendingUploadsError&) {
        refusal = std::current_exception();
    }
    // A PendingUploadsError leaves the list empty, so the && skips the dialog; a cashier who
    // declines also falls through, keeping the RefusedUploadsError.
    if (!refusedUploads.empty() && co_await agreeToLeaveBehind(refusedUploads)) {
        try {
            // The extra true is passed only after the cashier agreed to leave the refused uploads
            // behind.
            co_await Privates::openSession(deviceId, token, response, outletId, true);
            co_return;
        } catch (const PendingUploadsError&) {
            refusal = std::current_exception(); // one was queued meanwhile
        }
    }
    // Named, not a braced temporary inside the co_await: the compiler destroys such a temporary
    // twice.
    const api::SessionHeaders unkept{token, outletId, response.email, deviceId};
    // Awaited before the rethrow, so the close has finished or been logged first; its own failures
    // never replace the refusal.
    co_await closeUnkeptSession(unkept);
    std::rethrow_exception(refusal);
}

QString SignInSession::failureMessage(std::exception_ptr failure, const QString& otherwise)
{
    try {
        // Rethrowing inside the try lets the catch clauses pick the message by the exception's
        // type; a null failure falls through to `otherwise`.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const PendingUploadsError& e) {
        return i18n::tr(QStringLiteral("outlet_switch_pending_uploads"), {QString::number(e.count())});
    } catch (const RefusedUploadsError& e) {
        return i18n::tr(QStringLiteral("outlet_switch_refused_uploads_kept"), {QString::number(e.uploads().size())});
    } catch (const PreferenceWriteError&) {
        return i18n::tr(QStringLiteral("settings_could_not_be_saved"));
    } catch (...) {
    }
    return otherwise;
}

void SignInSession::require(bool condition, const char* what)
{
    // The text given is the exception's what().
    if (!condition)
        throw std::runtime_error(what);
}

void SignInSession::showFailure(std::exception_ptr failure)
{
    // With the default null failure the generic text is shown.
    BaseOverlays::show(BaseOverlays::Kind::error, failureMessage(failure, i18n::tr("unknown_error_please_try_again")));
}
