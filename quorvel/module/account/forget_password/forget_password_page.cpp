/*
 * Builds the forgotten-password screen and drives it from the application-wide ForgetPasswordBloc.
 * The send button calls submit, which validates the single e-mail field and asks for confirmation;
 * only then does it add a ForgetPasswordSave event. The request view follows the states from
 * loading to finished. onState waits for a success state and then opens the verification-method
 * choice with the server's phone number and e-mail address.
 */
#include "quorvel/module/account/forget_password/forget_password_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/forget_password/forget_password_bloc.h"
#include "quorvel/module/account/sign_in/sign_in_widgets.h"
#include "quorvel/module/account/widget/account_form.h"
#include "quorvel/module/account/widget/verification_route.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

ForgetPasswordPage::ForgetPasswordPage(const router::RouteState&, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<ForgetPasswordBloc>()), m_email(new TextController(this))
{
    setObjectName(QStringLiteral("forgetPasswordPage"));
    auto* send = account_form::filledButton(i18n::tr("send"), QStringLiteral("send"), QStringLiteral("send"));
    connect(send, &QPushButton::clicked, this, &ForgetPasswordPage::submit);
    account_form::frame(this,
                        {.title = i18n::tr("forget_password"), .body = [this] { return buildBody(); }, .action = send});
    RequestView::watch(
        this, m_bloc,
        RequestReactions<ForgetPasswordState>::between<ForgetPasswordSaveLoading, ForgetPasswordSaveFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &ForgetPasswordPage::onState);
}

ForgetPasswordPage::~ForgetPasswordPage() = default;

QWidget* ForgetPasswordPage::buildBody()
{
    // m_form is a guarded pointer, so it reads as null once the frame deletes the form; the typed
    // text lives in m_email, which the page owns.
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("form"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    BaseTextField::Options email;
    email.controller = m_email;
    email.mandatory = true;
    email.label = i18n::tr("email");
    email.prefixIcon = new FieldGlyph(FieldGlyph::Kind::at);
    email.textInputType = TextInputType::emailAddress;
    BaseTextField* field = BaseWidgets::text(email);
    field->setObjectName(QStringLiteral("email"));
    column->addWidget(field);
    return m_form;
}

void ForgetPasswordPage::submit()
{
    if (!m_form || !m_form->validate())
        return;
    m_form->save();
    // The confirmation answers later, possibly after the page is gone; the guarded pointer turns
    // such a late confirmation into a no-op instead of a call on a deleted page.
    QPointer<ForgetPasswordPage> self(this);
    auto task = BaseDialogs::confirmation(
        [self] {
            if (self)
                self->m_bloc.add(ForgetPasswordSave{self->m_email->text()});
        },
        i18n::tr("are_you_sure_want_to_proceed"));
    Q_UNUSED(task);
}

void ForgetPasswordPage::onState()
{
    const auto* success = std::get_if<ForgetPasswordSaveSuccess>(&m_bloc.state());
    if (!success)
        return;
    // The account as the server knows it, not as it was typed.
    VerificationRoute next;
    next.type = VerificationType::forgottenPassword;
    next.phoneNumber = success->phoneNumber;
    next.emailAddress = success->emailAddress;
    // Navigation runs from the event loop after this stateChanged handler has returned. The
    // context object drops the call if the page is destroyed first, and no route is pushed when
    // the page has no router.
    QTimer::singleShot(0, this, [this, next] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::account::selectVerificationMethod, next.extra(false));
    });
}
