/*
 * Has two layouts, one for desktop with a logo header and a fixed-width card, and one for mobile
 * under a coloured band. Both wrap the same content: e-mail and password fields, the sign-in and
 * registration buttons, and a language row. The page keeps the typed texts in two controllers it
 * owns, so the fields built again after a theme or language change get the same texts. A submit
 * validates and saves the form before the controller gets the texts. Its success state leads,
 * after the signal returns, to synchronisation or to the outlet or device choice.
 */
#include "quorvel/module/account/sign_in/sign_in_page.h"

#include "quorvel/constant/route_paths.h"

#include "quorvel/module/account/sign_in/sign_in_bloc.h"
#include "quorvel/module/account/sign_in/sign_in_route.h"
#include "quorvel/module/account/sign_in/sign_in_widgets.h"

#include "base/src/constant/base_enums.h"
#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/device/images.h"
#include "quorvel/helper/session/privates.h"

#include "base/src/widget/base_form.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The application's one sign-in controller.
SignInBloc& signInBloc()
{
    return bloc::controller<SignInBloc>();
}

QLabel* textSignIn(const QString& value, int size, int weight, const QColor& color, const QString& name)
{
    // The colour goes in as a style sheet with a transparent background, so the label paints no
    // fill of its own over the band or the card.
    QLabel* label = BaseTheme::label(value, size, weight);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    return label;
}

QScrollArea* verticalScroll(QWidget* body)
{
    auto* scroll = BaseWidgets::scrollBody(body);
    return scroll;
}

} // namespace

// The two text controllers are children of the page, not of the fields, so they outlive every
// rebuild of the form.
SignInPage::SignInPage(const router::RouteState&, QWidget* parent)
    : Page(parent), m_bloc(signInBloc()), m_email(new TextController(this)), m_password(new TextController(this))
{
    setObjectName(QStringLiteral("signInPage"));
    setProperty("kit", QStringLiteral("page"));
    // Qt paints a style-sheet background on a plain QWidget subclass only when this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    RequestView::watch(this, m_bloc,
                       RequestReactions<SignInState>::between<SignInSubmitLoading, SignInSubmitFinished>());
    // Every state change of the shared controller reaches onState, which acts only on success.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SignInPage::onState);
    // Logo and colours follow the theme; every text follows the language.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
    connect(&i18n::Translator::instance(), &i18n::Translator::localeChanged, this, [this] { rebuild(); });
}

SignInPage::~SignInPage()
{
    // What was typed goes with the screen.
    m_password->clear();
}

QWidget* SignInPage::buildDesktop()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    // The stretches above the header and below the card centre both vertically when the window is
    // taller than the content.
    column->addStretch(1);

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    // The inverse logo is tinted with the on-surface colour, which is passed as a function rather
    // than a fixed value.
    row->addWidget(new LogoView(Images::logoInverse50px(), 60, [] { return AppColors::onSurface(); }));
    auto* divider = new QFrame;
    // A one-pixel line, 50 high, separates the logo from the two titles.
    divider->setFixedSize(1, 50);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(AppColors::outlineVariant())));
    row->addWidget(divider);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(textSignIn(i18n::tr("welcome"), 22, 700, AppColors::onSurface(), QStringLiteral("welcome")));
    titles->addWidget(textSignIn(i18n::tr("sign_in_with_your_account"), 16, 400, AppColors::onSurfaceVariant(),
                                 QStringLiteral("subtitle")));
    row->addLayout(titles);
    column->addWidget(header, 0, Qt::AlignHCenter);

    // Fill and outline are passed as functions, and the card is fixed at 400 wide, so the form
    // keeps one width on wide windows.
    auto* card
        = new RoundedBox([] { return AppColors::surfaceContainerLowest(); }, [] { return AppColors::outline(); }, 20);
    card->setObjectName(QStringLiteral("card"));
    card->setFixedWidth(400);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    cardLayout->addWidget(buildContent());
    column->addWidget(card, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return verticalScroll(body);
}

QWidget* SignInPage::buildMobile()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The band is 200 high, with the logo at the top right; the stretch pushes the titles down
    // onto a bottom margin of 50.
    auto* band = new HeaderBand;
    band->setFixedHeight(200);
    auto* bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(20, 20, 20, 50);
    bandLayout->setSpacing(4);
    bandLayout->addWidget(new LogoView(Images::logo50px(), 60, [] { return AppColors::onPrimary(); }), 0,
                          Qt::AlignRight);
    bandLayout->addStretch(1);
    bandLayout->addWidget(textSignIn(i18n::tr("welcome"), 22, 700, AppColors::onPrimary(), QStringLiteral("welcome")));
    bandLayout->addWidget(
        textSignIn(i18n::tr("sign_in_with_your_account"), 16, 400, AppColors::onPrimary(), QStringLiteral("subtitle")));
    column->addWidget(band);

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(15, 15, 15, 15);
    contentLayout->addWidget(buildContent());
    column->addWidget(content);
    column->addStretch(1);
    return verticalScroll(body);
}

QWidget* SignInPage::buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);

    // A new form is made on each build; the guarded pointer becomes null once an earlier form is
    // destroyed, and submit checks for that.
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("form"));
    auto* fields = new QVBoxLayout(m_form);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(10);

    BaseTextField::Options email;
    // The field writes into the page's own controller, so its text survives a rebuild.
    email.controller = m_email;
    email.mandatory = true;
    email.label = i18n::tr("email");
    email.prefixIcon = new FieldGlyph(FieldGlyph::Kind::at);
    email.textInputType = TextInputType::emailAddress;
    BaseTextField* emailField = BaseWidgets::text(email);
    emailField->setObjectName(QStringLiteral("email"));
    fields->addWidget(emailField);

    // The recovery link and the eye button share one row, which sits inside the password field as
    // its suffix.
    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(0);
    auto* forget = new QPushButton(i18n::tr("forget"));
    forget->setObjectName(QStringLiteral("forget"));
    forget->setProperty("kit", QStringLiteral("text"));
    forget->setCursor(Qt::PointingHandCursor);
    connect(forget, &QPushButton::clicked, this, [this] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::account::forgetPassword);
    });
    trailingRow->addWidget(forget);
    m_eye = new QPushButton;
    m_eye->setObjectName(QStringLiteral("eye"));
    m_eye->setProperty("kit", QStringLiteral("icon"));
    m_eye->setFixedSize(36, 36);
    m_eye->setCursor(Qt::PointingHandCursor);
    auto* eyeLayout = new QHBoxLayout(m_eye);
    eyeLayout->setContentsMargins(6, 6, 6, 6);
    // The glyph and the field's obscuring both start from the page's flag, so a rebuild keeps
    // whatever the eye last chose.
    auto* glyph = new FieldGlyph(m_passwordHidden ? FieldGlyph::Kind::eyeOff : FieldGlyph::Kind::eye);
    glyph->setObjectName(QStringLiteral("eyeGlyph"));
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    eyeLayout->addWidget(glyph);
    connect(m_eye, &QPushButton::clicked, this, &SignInPage::togglePassword);
    trailingRow->addWidget(m_eye);

    BaseTextField::Options password;
    password.controller = m_password;
    password.mandatory = true;
    password.label = i18n::tr("password");
    password.prefixIcon = new FieldGlyph(FieldGlyph::Kind::lock);
    password.suffixIcon = trailing;
    password.obscureText = m_passwordHidden;
    BaseTextField* passwordField = BaseWidgets::text(password);
    passwordField->setObjectName(QStringLiteral("password"));
    // The field's input is kept as a line edit, for the eye toggle and the Enter key.
    m_passwordInput = qobject_cast<QLineEdit*>(passwordField->input());
    fields->addWidget(passwordField);
    column->addWidget(m_form);

    auto* signIn = new QPushButton(i18n::tr("sign_in"));
    signIn->setObjectName(QStringLiteral("signIn"));
    signIn->setProperty("kit", QStringLiteral("filled"));
    signIn->setCursor(Qt::PointingHandCursor);
    signIn->setMinimumHeight(40);
    connect(signIn, &QPushButton::clicked, this, &SignInPage::submit);
    // Enter in the password field submits just as the button does.
    connect(m_passwordInput, &QLineEdit::returnPressed, this, &SignInPage::submit);
    column->addWidget(signIn);

    QLabel* orLabel = textSignIn(i18n::tr("or"), 14, 400, AppColors::onSurfaceVariant(), QStringLiteral("or"));
    orLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(orLabel);
    auto* registerNow = new QPushButton(i18n::tr("register_now"));
    registerNow->setObjectName(QStringLiteral("registerNow"));
    registerNow->setCursor(Qt::PointingHandCursor);
    registerNow->setMinimumHeight(40);
    registerNow->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; "
                                              "border-radius: 20px; color: %2; }")
                                   .arg(cssColor(AppColors::outline()), cssColor(AppColors::primary())));
    connect(registerNow, &QPushButton::clicked, this, [this] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::account::registration);
    });
    column->addWidget(registerNow);

    column->addWidget(buildLanguageRow());
    return content;
}

QWidget* SignInPage::buildLanguageRow()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("languageRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Each translation table names its own language under "locale".
    const Language selected = Languages::valueOf(i18n::tr("locale"));
    const QString onColor = cssColor(AppColors::onPrimary());
    const QString offColor = cssColor(AppColors::onSurface());
    const QString fill = cssColor(AppColors::primary());
    const QString border = cssColor(AppColors::outline());
    // Two segments side by side, Bahasa first. The first is rounded on the left and the second on
    // the right, so together they form one pill 112 wide.
    for (Language language : {Language::BAHASA, Language::ENGLISH}) {
        const bool first = language == Language::BAHASA;
        // The segment of the current language is filled with the primary colour; the other stays
        // transparent.
        const bool on = language == selected;
        auto* segment = new QPushButton(code(language).toUpper());
        segment->setObjectName(first ? QStringLiteral("languageId") : QStringLiteral("languageEn"));
        segment->setCheckable(true);
        segment->setChecked(on);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setFixedSize(56, 36);
        segment->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; padding: 0px; %2 background: %3; color: %4; }")
                .arg(border,
                     first ? QStringLiteral("border-top-left-radius: 18px; border-bottom-left-radius: 18px; "
                                            "border-top-right-radius: 0px; border-bottom-right-radius: 0px;")
                           : QStringLiteral("border-top-right-radius: 18px; border-bottom-right-radius: 18px; "
                                            "border-top-left-radius: 0px; border-bottom-left-radius: 0px;"),
                     on ? fill : QStringLiteral("transparent"), on ? onColor : offColor));
        connect(segment, &QPushButton::clicked, this, [language, segment] {
            // A checkable button unchecks itself when tapped while on; this keeps it checked until
            // the redraw that follows the locale change.
            segment->setChecked(true);
            // Switches the whole application; this page redraws on the locale change.
            auto task = Generals::changeLanguage(code(language));
            Q_UNUSED(task);
        });
        layout->addWidget(segment);
    }
    // The stretch pushes the version label to the row's right end.
    layout->addStretch(1);
    QLabel* version
        = textSignIn(Generals::appVersion(), 14, 400, AppColors::onSurfaceVariant(), QStringLiteral("version"));
    layout->addWidget(version);
    return row;
}

void SignInPage::togglePassword()
{
    // The flag flips first, so the echo mode, the glyph below and any later rebuild all agree with
    // it.
    m_passwordHidden = !m_passwordHidden;
    if (m_passwordInput)
        m_passwordInput->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye) {
        // The glyph is found among the button's children; a missing eye button or glyph leaves
        // only the echo mode changed.
        if (auto* glyph = m_eye->findChild<FieldGlyph*>())
            glyph->setKind(m_passwordHidden ? FieldGlyph::Kind::eyeOff : FieldGlyph::Kind::eye);
    }
}

void SignInPage::submit()
{
    // Before the first build there is no form, and the tap does nothing.
    if (!m_form)
        return;
    if (!m_form->validate())
        return;
    // Only a form that passes validation is saved, and only then does the controller get the two
    // texts as typed.
    m_form->save();
    m_bloc.add(SignInSubmit{m_email->text(), m_password->text()});
}

void SignInPage::onState()
{
    if (const auto* success = std::get_if<SignInSubmitSuccess>(&m_bloc.state())) {
        // The answer is copied into a shared object, so the outlet and device choice hand on one
        // and the same answer.
        auto response = std::make_shared<api::SignInResponse>(success->response);
        // Navigation waits until the controller's own signal has returned: replacing the stack
        // takes this page away.
        QTimer::singleShot(0, this, [this, response] {
            auto* router = router::Router::of(this);
            // When no router is found for the page, nothing happens.
            if (!router)
                return;
            // A readable stored session goes straight to synchronisation and replaces the stack.
            // Otherwise an answer with no outlet id leads to the outlet choice, and one with an
            // outlet id leads to the device choice, both pushed with the shared answer. For
            // example, no stored session and outlet id 7 lead to the device choice.
            if (Privates::hasReadableSession())
                router->go(routes::account::synchronization);
            else if (!response->outletId)
                router->pushRoute(routes::account::selectOutlet, SignInRoute::extraOf(response));
            else
                router->pushRoute(routes::account::selectDevice, SignInRoute::extraOf(response));
        });
    }
}
