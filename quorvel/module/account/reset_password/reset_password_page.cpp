/*
 * Takes the new password of a verified account twice and hands it to the reset controller. The
 * constructor frames the page with a body built on demand and watches the controller. The phone
 * and e-mail come only from the route extras. submit validates the form, asks for confirmation and
 * then sends ResetPasswordSave. onState reacts to ResetPasswordSaveSuccess by showing a success
 * overlay and then routing home.
 */
#include "quorvel/module/account/reset_password/reset_password_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/reset_password/reset_password_bloc.h"
#include "quorvel/module/account/widget/account_form.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// Awaits the success overlay first and routes only if the page still exists when it ends, since
// the page can close while the overlay is showing.
QCoro::Task<void> thenSignIn(QPointer<QWidget> page)
{
    QCoro::Task<> overlay = BaseOverlays::success(i18n::tr("your_new_password_has_been_successfully_saved"));
    co_await std::move(overlay);
    if (page)
        if (auto* router = router::Router::of(page))
            router->go(routes::shell::home);
}
} // namespace

ResetPasswordPage::ResetPasswordPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<ResetPasswordBloc>()),
      m_phoneNumber(state.extra.value<QString>(QStringLiteral("phoneNumber"))),
      m_emailAddress(state.extra.value<QString>(QStringLiteral("emailAddress"))), m_password(new TextController(this)),
      m_confirmation(new TextController(this))
{
    setObjectName(QStringLiteral("resetPasswordPage"));
    auto* save = account_form::filledButton(i18n::tr("save"), QStringLiteral("save"), QStringLiteral("save"));
    connect(save, &QPushButton::clicked, this, &ResetPasswordPage::submit);
    // The body is handed over as a builder, so m_form stays null until frame calls buildBody;
    // submit checks for that.
    account_form::frame(this,
                        {.title = i18n::tr("reset_password"), .body = [this] { return buildBody(); }, .action = save});
    RequestView::watch(
        this, m_bloc,
        RequestReactions<ResetPasswordState>::between<ResetPasswordSaveLoading, ResetPasswordSaveFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &ResetPasswordPage::onState);
}

ResetPasswordPage::~ResetPasswordPage()
{
    account_form::wipe({m_password, m_confirmation});
}

QWidget* ResetPasswordPage::buildBody()
{
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("form"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    BaseTextField::Options password;
    password.controller = m_password;
    password.mandatory = true;
    password.minLength = 6;
    password.label = i18n::tr("password");
    column->addWidget(account_form::passwordField(password, &m_passwordHidden, QStringLiteral("password")));
    BaseTextField::Options confirmation;
    confirmation.controller = m_confirmation;
    confirmation.mandatory = true;
    confirmation.label = i18n::tr("confirm_password");
    // Compares against the first field as it is now: "abc123" against "abc124" fails, and an
    // absent text counts as empty.
    confirmation.validator = [this](const std::optional<QString>& text) -> std::optional<QString> {
        if (text.value_or(QString()) != m_password->text())
            return i18n::tr("confirm_password_is_incorrect");
        return std::nullopt;
    };
    column->addWidget(
        account_form::passwordField(confirmation, &m_confirmationHidden, QStringLiteral("confirmPassword")));
    return m_form;
}

void ResetPasswordPage::submit()
{
    // Nothing is sent while the body is unbuilt or any field fails its validator.
    if (!m_form || !m_form->validate())
        return;
    m_form->save();
    // The dialog can answer after the page has closed, so the callback checks the guard. It reads
    // the password when confirmed, not when the button was pressed.
    QPointer<ResetPasswordPage> self(this);
    auto task = BaseDialogs::confirmation(
        [self] {
            if (self)
                self->m_bloc.add(
                    ResetPasswordSave{self->m_phoneNumber, self->m_emailAddress, self->m_password->text()});
        },
        i18n::tr("are_you_sure_want_to_proceed"));
    Q_UNUSED(task);
}

void ResetPasswordPage::onState()
{
    // Only success is handled here; the loading and finished states are left to the RequestView
    // set up in the constructor.
    if (std::holds_alternative<ResetPasswordSaveSuccess>(m_bloc.state())) {
        auto task = thenSignIn(QPointer<QWidget>(this));
        Q_UNUSED(task);
    }
}
