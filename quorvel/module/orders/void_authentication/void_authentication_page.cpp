/*
 * Builds the void-authorisation sheet and connects it to the application-wide controller. The
 * e-mail and password controllers live as long as the page, so typed text survives each rebuild of
 * the widgets after a theme change. submit() sets m_submitted and sends the typed credentials.
 * onState() closes the sheet with true only when a success follows this sheet's own submit; a
 * Finished state clears the flag, so a refusal leaves the sheet open. The eye button flips the
 * password echo mode in place, without a rebuild.
 */
#include "quorvel/module/orders/void_authentication/void_authentication_page.h"

#include "quorvel/module/orders/void_authentication/void_authentication_bloc.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Makes the fixed 22×22 prefix icon for a field, with a transparent background so it draws no box
// of its own inside the field.
QLabel* glyph(const QString& name)
{
    auto* label = new QLabel;
    label->setFixedSize(22, 22);
    label->setPixmap(BaseIcons::named(name, AppColors::onSurfaceVariant(), 20, 2.0));
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// Shared by buildDesktop and togglePassword, so the eye icon always matches m_passwordHidden.
QString eyeName(bool hidden)
{
    return hidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
}

} // namespace

VoidAuthenticationPage::VoidAuthenticationPage(QWidget* parent)
    : Page(parent), m_bloc(bloc::controller<VoidAuthenticationBloc>()), m_email(new TextController(this)),
      m_password(new TextController(this))
{
    setObjectName(QStringLiteral("voidAuthenticationPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // The request view is tied to the span from the Loading state to the Finished state of this
    // controller.
    RequestView::watch(this, m_bloc,
                       RequestReactions<VoidAuthenticationState>::between<VoidAuthenticationSubmitLoading,
                                                                          VoidAuthenticationSubmitFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &VoidAuthenticationPage::onState);
    // A theme change rebuilds the widgets. This is why m_form, m_eye and m_passwordInput are
    // QPointers and are checked before use.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

VoidAuthenticationPage::~VoidAuthenticationPage() = default;

// Called again on every rebuild. It replaces m_form, m_eye and m_passwordInput, but keeps the same
// text controllers, so the typed values carry over.
QWidget* VoidAuthenticationPage::buildDesktop()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);

    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("form"));
    auto* fields = new QVBoxLayout(m_form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(10);

    BaseTextField::Options email;
    email.controller = m_email;
    email.mandatory = true;
    email.label = i18n::tr("email");
    email.prefixIcon = glyph(QStringLiteral("alternate_email"));
    email.textInputType = TextInputType::emailAddress;
    BaseTextField* emailField = BaseWidgets::text(email);
    emailField->setObjectName(QStringLiteral("email"));
    fields->addWidget(emailField);

    m_eye = new QPushButton;
    m_eye->setObjectName(QStringLiteral("eye"));
    m_eye->setProperty("kit", QStringLiteral("icon"));
    m_eye->setFixedSize(36, 36);
    m_eye->setCursor(Qt::PointingHandCursor);
    // The icon and obscureText are both read from m_passwordHidden, so a rebuild keeps whatever
    // visibility the cashier chose.
    m_eye->setIcon(BaseIcons::namedIcon(eyeName(m_passwordHidden), AppColors::onSurfaceVariant(), 20));
    connect(m_eye, &QPushButton::clicked, this, &VoidAuthenticationPage::togglePassword);

    BaseTextField::Options password;
    password.controller = m_password;
    password.mandatory = true;
    password.label = i18n::tr("password");
    password.prefixIcon = glyph(QStringLiteral("password"));
    password.suffixIcon = m_eye;
    password.obscureText = m_passwordHidden;
    BaseTextField* passwordField = BaseWidgets::text(password);
    passwordField->setObjectName(QStringLiteral("password"));
    // The cast gives null when the field's input is not a QLineEdit. Toggling and Return-to-submit
    // then do nothing, which is why both are guarded.
    m_passwordInput = qobject_cast<QLineEdit*>(passwordField->input());
    fields->addWidget(passwordField);
    column->addWidget(m_form);

    auto* authenticate = new QPushButton(i18n::tr("authenticate"));
    authenticate->setObjectName(QStringLiteral("authenticate"));
    authenticate->setProperty("kit", QStringLiteral("filled"));
    authenticate->setCursor(Qt::PointingHandCursor);
    authenticate->setMinimumHeight(40);
    connect(authenticate, &QPushButton::clicked, this, &VoidAuthenticationPage::submit);
    // Pressing Return in the password field submits exactly as the button does.
    if (m_passwordInput)
        connect(m_passwordInput, &QLineEdit::returnPressed, this, &VoidAuthenticationPage::submit);
    column->addWidget(authenticate);
    column->addStretch(1);
    return content;
}

void VoidAuthenticationPage::togglePassword()
{
    // Flips the flag first, so the echo mode and the icon below both read the new value.
    m_passwordHidden = !m_passwordHidden;
    if (m_passwordInput)
        m_passwordInput->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye)
        m_eye->setIcon(BaseIcons::namedIcon(eyeName(m_passwordHidden), AppColors::onSurfaceVariant(), 20));
}

void VoidAuthenticationPage::submit()
{
    // Does nothing when the form is gone or fails validation, so no request leaves with empty
    // mandatory fields.
    if (!m_form || !m_form->validate())
        return;
    m_form->save();
    api::VoidAuthenticationRequest request;
    request.email = m_email->text();
    request.password = m_password->text();
    // Set before the event is added, so the Success state that answers it finds the flag already
    // raised.
    m_submitted = true;
    m_bloc.add(VoidAuthenticationSubmit{std::move(request)});
}

void VoidAuthenticationPage::onState()
{
    // A refusal still ends in Finished. Clearing the flag there means a later Success caused by
    // another request cannot close this sheet.
    if (std::holds_alternative<VoidAuthenticationSubmitFinished>(m_bloc.state())) {
        m_submitted = false;
        return;
    }
    if (!m_submitted || !std::holds_alternative<VoidAuthenticationSubmitSuccess>(m_bloc.state()))
        return;
    m_submitted = false;
    // Closing waits until the controller's signal has returned: the sheet goes away with it.
    QTimer::singleShot(0, this, [this] { router::Router::popFrom(this, true); });
}
