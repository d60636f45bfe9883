/*
 * Builds the first registration screen from a dial-code picker, a phone field and an e-mail field,
 * and drives it from the application-wide RegisterBloc. submit validates the form, joins the
 * chosen dial code's description to the typed digits and adds a RegisterSubmit. onState waits for
 * the success state and opens the verification-method choice for a registration with the checked
 * values. Choosing a dial code rebuilds the body, which reads the choice back from m_dialCode.
 */
#include "quorvel/module/account/register/register_page.h"

#include "quorvel/constant/dial_code.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/register/register_bloc.h"
#include "quorvel/module/account/widget/account_form.h"
#include "quorvel/module/account/widget/verification_route.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

RegisterPage::RegisterPage(const router::RouteState&, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<RegisterBloc>()), m_phone(new TextController(this)),
      m_email(new TextController(this))
{
    setObjectName(QStringLiteral("registerPage"));
    // Each DialCode becomes a picker item whose value is the code as an int and whose description
    // is ::dialCode(code). DialCode::ID is preselected; if no code matched, m_dialCode would stay
    // null and submit would send the digits with no prefix.
    for (DialCode code : enumValues<DialCode>()) {
        auto item = SpinnerItem::make(QVariant::fromValue(int(code)), ::label(code), ::dialCode(code));
        m_dialCodes.append(item);
        if (code == DialCode::ID)
            m_dialCode = item;
    }
    auto* send = account_form::filledButton(i18n::tr("send"), QStringLiteral("send"), QStringLiteral("send"));
    connect(send, &QPushButton::clicked, this, &RegisterPage::submit);
    m_scaffold = account_form::frame(
        this, {.title = i18n::tr("create_new_account"), .body = [this] { return buildBody(); }, .action = send});
    RequestView::watch(this, m_bloc,
                       RequestReactions<RegisterState>::between<RegisterSubmitLoading, RegisterSubmitFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &RegisterPage::onState);
}

RegisterPage::~RegisterPage() = default;

std::optional<QString> RegisterPage::checkPhone(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return i18n::tr("this_field_is_required");
    // Static, so the pattern is built once. Example: 081234567890 has twelve digits and passes,
    // while 0812 3456 7890 fails because of its spaces.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{10,12}$"));
    if (!digits.match(*text).hasMatch())
        return i18n::tr("invalid_format");
    return std::nullopt;
}

QWidget* RegisterPage::buildBody()
{
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("form"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    BaseSpinnerField::Options dial;
    dial.mandatory = true;
    dial.label = i18n::tr("dial_code");
    dial.items = m_dialCodes;
    // Passing the stored choice as the value keeps the selection across rebuilds.
    dial.value = m_dialCode ? m_dialCode->value : QVariant();
    dial.onChanged = [this](const SpinnerItemPtr& item) { chooseDialCode(item); };
    BaseSpinnerField* dialField = BaseWidgets::spinner(dial);
    dialField->setObjectName(QStringLiteral("dialCode"));
    dialField->setFixedWidth(120);
    row->addWidget(dialField, 0, Qt::AlignTop);

    BaseTextField::Options phone;
    phone.controller = m_phone;
    phone.mandatory = true;
    phone.label = i18n::tr("phone");
    phone.textInputType = TextInputType::phone;
    phone.validator = &RegisterPage::checkPhone;
    BaseTextField* phoneField = BaseWidgets::text(phone);
    phoneField->setObjectName(QStringLiteral("phone"));
    row->addWidget(phoneField, 1, Qt::AlignTop);
    column->addLayout(row);

    BaseTextField::Options email;
    email.controller = m_email;
    email.mandatory = true;
    email.label = i18n::tr("email");
    email.textInputType = TextInputType::emailAddress;
    BaseTextField* emailField = BaseWidgets::text(email);
    emailField->setObjectName(QStringLiteral("email"));
    column->addWidget(emailField);
    return m_form;
}

void RegisterPage::chooseDialCode(const SpinnerItemPtr& item)
{
    if (!item)
        return;
    m_dialCode = item;
    m_scaffold->rebuild();
}

void RegisterPage::submit()
{
    if (!m_form || !m_form->validate())
        return;
    m_form->save();
    // The digit rule checks only the typed part; the prefix is put in front afterwards. Example:
    // description P and digits 81234567890 give P81234567890, and with no description the digits
    // go alone.
    const QString prefix = m_dialCode ? m_dialCode->description.value_or(QString()) : QString();
    m_bloc.add(RegisterSubmit{prefix + m_phone->text(), m_email->text()});
}

void RegisterPage::onState()
{
    const auto* success = std::get_if<RegisterSubmitSuccess>(&m_bloc.state());
    if (!success)
        return;
    VerificationRoute next;
    next.type = VerificationType::registration;
    next.phoneNumber = success->phoneNumber;
    next.emailAddress = success->emailAddress;
    // Deferred to the event loop so navigation happens after this stateChanged handler, and
    // dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this, next] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::account::selectVerificationMethod, next.extra(false));
    });
}
