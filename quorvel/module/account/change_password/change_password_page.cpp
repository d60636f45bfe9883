/*
 * Shows the password-change form in an account_form frame and drives the shared
 * ChangePasswordBloc. submit validates and saves the form, asks for confirmation, then builds the
 * request from the controllers and adds a save event. RequestView reacts between the loading and
 * finished states. On success, onState shows an overlay and then pops the page, and the destructor
 * wipes all three text controllers.
 */
#include "quorvel/module/account/change_password/change_password_page.h"

#include "quorvel/module/account/change_password/change_password_bloc.h"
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
// Takes a guarded pointer because the page may close while the overlay plays; the page is popped
// only if it is still alive.
QCoro::Task<void> thenClose(QPointer<QWidget> page)
{
    QCoro::Task<> overlay = BaseOverlays::success(i18n::tr("password_has_been_successfully_changed"));
    co_await std::move(overlay);
    if (page)
        router::Router::popFrom(page);
}
} // namespace

// The three text controllers are children of this page; the bloc comes from bloc::controller and
// is only referred to, not owned.
ChangePasswordPage::ChangePasswordPage(const router::RouteState&, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<ChangePasswordBloc>()), m_old(new TextController(this)),
      m_new(new TextController(this)), m_confirmation(new TextController(this))
{
    setObjectName(QStringLiteral("changePasswordPage"));
    auto* save
        = account_form::filledButton(i18n::tr("change_password"), QStringLiteral("save"), QStringLiteral("save"));
    connect(save, &QPushButton::clicked, this, &ChangePasswordPage::submit);
    account_form::frame(this,
                        {.title = i18n::tr("change_password"), .body = [this] { return buildBody(); }, .action = save});
    // RequestView covers the span from loading to finished; the page itself acts only on success,
    // in onState.
    RequestView::watch(
        this, m_bloc,
        RequestReactions<ChangePasswordState>::between<ChangePasswordSaveLoading, ChangePasswordSaveFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &ChangePasswordPage::onState);
}

ChangePasswordPage::~ChangePasswordPage()
{
    // Empties the typed passwords. The controllers are still alive here because Qt deletes
    // children only after this body has run.
    account_form::wipe({m_old, m_new, m_confirmation});
}

QWidget* ChangePasswordPage::buildBody()
{
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("form"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    BaseTextField::Options old;
    old.controller = m_old;
    old.mandatory = true;
    old.label = i18n::tr("old_password");
    // Each field has its own m_hidden slot, 0 to 2, so revealing one password leaves the others
    // hidden.
    column->addWidget(account_form::passwordField(old, &m_hidden[0], QStringLiteral("oldPassword")));
    BaseTextField::Options fresh;
    fresh.controller = m_new;
    fresh.mandatory = true;
    fresh.label = i18n::tr("new_password");
    column->addWidget(account_form::passwordField(fresh, &m_hidden[1], QStringLiteral("newPassword")));
    BaseTextField::Options confirmation;
    confirmation.controller = m_confirmation;
    confirmation.label = i18n::tr("confirm_new_password");
    // Compares against the new-password field when validation runs. Example: new "abc1" with
    // confirmation "abc" gives confirm_new_password_is_incorrect; an empty confirmation gives
    // this_field_is_required first.
    confirmation.validator = [this](const std::optional<QString>& text) -> std::optional<QString> {
        if (text.value_or(QString()).isEmpty())
            return i18n::tr("this_field_is_required");
        if (*text != m_new->text())
            return i18n::tr("confirm_new_password_is_incorrect");
        return std::nullopt;
    };
    column->addWidget(account_form::passwordField(confirmation, &m_hidden[2], QStringLiteral("confirmNewPassword")));
    return m_form;
}

void ChangePasswordPage::submit()
{
    // m_form is a QPointer that is null until buildBody runs; nothing is sent unless validation
    // passes.
    if (!m_form || !m_form->validate())
        return;
    m_form->save();
    QPointer<ChangePasswordPage> self(this);
    auto task = BaseDialogs::confirmation(
        [self] {
            if (!self)
                return;
            // The passwords are read from the controllers when the user confirms, not when submit
            // was called.
            api::ChangePasswordRequest request;
            request.oldPassword = self->m_old->text();
            request.newPassword = self->m_new->text();
            self->m_bloc.add(ChangePasswordSave{request});
        },
        i18n::tr("are_you_sure_want_to_proceed"));
    Q_UNUSED(task);
}

void ChangePasswordPage::onState()
{
    // Only the success alternative is acted on; failures have already shown the bloc's error
    // overlay.
    if (std::holds_alternative<ChangePasswordSaveSuccess>(m_bloc.state())) {
        auto task = thenClose(QPointer<QWidget>(this));
        Q_UNUSED(task);
    }
}
