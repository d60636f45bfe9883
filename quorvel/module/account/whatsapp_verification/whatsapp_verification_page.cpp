/*
 * Builds the messaging-app verification screen over a gradient: a back button, a picture or chat
 * sign, and a card with a title, a description, a warning and a button that opens a prefilled chat
 * link. The first time the screen is shown, it asks the shared controller to start checking. On
 * the controller's success state, the page replaces itself with the route's next page. Destroying
 * a page that started checks stops the controller's chain.
 */
#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_page.h"

#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_bloc.h"
#include "quorvel/module/account/widget/account_form.h"

#include "quorvel/helper/device/link_launcher.h"
#include "quorvel/helper/preference/app_settings.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The page's background: green container at the top left to orange container at the bottom right.
class GradientBackground : public QWidget {
public:
    GradientBackground()
    {
        setObjectName(QStringLiteral("gradient"));
        // Repaints on a theme change, because the colours are read at every paint.
        connect(&BaseTheme::instance(), &BaseTheme::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The gradient spans corner to corner of the current rect, so it follows resizing.
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, AppColors::successContainer());
        gradient.setColorAt(1, AppColors::warningContainer());
        p.fillRect(rect(), gradient);
    }
};

// A centred, word-wrapped theme label with an object name, shared by the card's texts.
QLabel* textWhatsappVerification(const QString& value, int size, int weight, const QString& name)
{
    QLabel* label = BaseTheme::label(value, size, weight);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

WhatsAppVerificationPage::WhatsAppVerificationPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<WhatsAppVerificationBloc>()), m_route(VerificationRoute::of(state.extra))
{
    setObjectName(QStringLiteral("whatsappVerificationPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything sits on the gradient widget, which fills the page with no margins.
    auto* background = new GradientBackground;
    outer->addWidget(background);
    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(10);

    auto* back = account_form::filledButton(i18n::tr("back"), QStringLiteral("turn_left"), QStringLiteral("back"));
    connect(back, &QPushButton::clicked, this, [this] { router::Router::popFrom(this); });
    column->addWidget(back, 0, Qt::AlignLeft);

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumHeight(0);
    // A zero minimum and an ignored vertical policy let the layout give the picture less height
    // than the image has, so the card keeps its room.
    picture->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    const QPixmap image(BaseAssets::path(QStringLiteral("image/whatsapp_verification.png")));
    if (!image.isNull()) {
        // Scaled once to 300 px wide; with stretch 1 it takes the free space above the card.
        picture->setPixmap(image.scaledToWidth(300, Qt::SmoothTransformation));
        column->addWidget(picture, 1);
    } else {
        // Without the picture among the assets: a chat sign in the middle of the free space.
        delete picture;
        // Stretches on both sides centre the sign in the space the picture would have taken.
        column->addStretch(1);
        column->addWidget(new NamedIconView(
                              QStringLiteral("forum"), [] { return AppColors::onSuccessContainer(); }, 120),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
    }

    auto* card
        = new RoundedBox([] { return AppColors::surfaceContainerLowest(); }, [] { return AppColors::outline(); }, 15);
    card->setObjectName(QStringLiteral("card"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(15, 15, 15, 15);
    cardColumn->setSpacing(0);
    cardColumn->addWidget(
        textWhatsappVerification(i18n::tr("verify_your_account_via_whatsapp"), 16, 900, QStringLiteral("title")));
    cardColumn->addSpacing(15);
    cardColumn->addWidget(textWhatsappVerification(i18n::tr("whatsapp_verification_description"), 12, 400,
                                                   QStringLiteral("description")));
    cardColumn->addSpacing(15);
    // The object-name selector confines the rule to this box and not its child labels, and
    // WA_StyledBackground makes a plain QWidget paint that background.
    auto* warning = new QWidget;
    warning->setObjectName(QStringLiteral("warning"));
    warning->setAttribute(Qt::WA_StyledBackground);
    warning->setStyleSheet(QStringLiteral("QWidget#warning { background: %1; border-radius: 10px; }")
                               .arg(cssColor(AppColors::warningContainer())));
    auto* warningColumn = new QVBoxLayout(warning);
    warningColumn->setContentsMargins(10, 10, 10, 10);
    warningColumn->addWidget(new NamedIconView(
                                 QStringLiteral("warning"), [] { return AppColors::onWarningContainer(); }, 30),
                             0, Qt::AlignHCenter);
    QLabel* warningText
        = textWhatsappVerification(i18n::tr("whatsapp_verification_warning"), 11, 700, QStringLiteral("warningText"));
    // The text takes the on-warning colour over a transparent background, on top of the box's
    // fill.
    warningText->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(cssColor(AppColors::onWarningContainer())));
    warningColumn->addWidget(warningText);
    cardColumn->addWidget(warning);
    cardColumn->addSpacing(15);
    auto* verify = account_form::filledButton(i18n::tr("verify_via_whatsapp"), QString(), QStringLiteral("verify"));
    connect(verify, &QPushButton::clicked, this, &WhatsAppVerificationPage::openChat);
    cardColumn->addWidget(verify);
    column->addWidget(card);

    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &WhatsAppVerificationPage::onState);
}

// Stops only when this page started a chain; m_started is set at the first show.
WhatsAppVerificationPage::~WhatsAppVerificationPage()
{
    // Nobody is left to act on an answer: the checks end with the screen.
    if (m_started)
        m_bloc.stop();
}

// The checks start once per page, however many show events arrive.
void WhatsAppVerificationPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // After the first frame, as the screen is drawn.
    QTimer::singleShot(0, this, [this] {
        // Phone comes before email here, matching the event's field order.
        m_bloc.add(WhatsAppVerificationCheck{m_route.type, m_route.phoneNumber, m_route.emailAddress});
    });
}

// A base path "/send" with to "123" becomes "/send/123", because a missing trailing slash is added
// first. The message is encoded as one value, so "a&b" becomes "text=a%26b".
QUrl WhatsAppVerificationPage::chatLink(const QString& to, const QString& message)
{
    QUrl link(AppSettings::whatsAppChatBase());
    QString path = link.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    link.setPath(path + to);
    // One query value, every reserved character percent-encoded ("&", "+", "=", line breaks).
    link.setQuery(QStringLiteral("text=") + QString::fromLatin1(QUrl::toPercentEncoding(message)), QUrl::StrictMode);
    return link;
}

void WhatsAppVerificationPage::openChat()
{
    // Whether the link opened is not the screen's concern: without a messaging application or a
    // browser the user can still send the message by hand, and the checks go on either way.
    // A refusal is dropped here and a failure by the runner, which only logs it.
    auto open = [](QUrl link) -> QCoro::Task<bool> { co_return co_await LinkLauncher::instance().launch(link); };
    // Handed to the global runner under a name, and the page does not wait for it.
    bloc::TaskRunner::global().run(open(chatLink(m_route.response.to, m_route.response.message)),
                                   QStringLiteral("WhatsAppVerificationPage chat"));
}

void WhatsAppVerificationPage::onState()
{
    // Any state other than success is ignored.
    if (!std::holds_alternative<WhatsAppVerificationCheckSuccess>(m_bloc.state()))
        return;
    // The route is copied and the replace is posted, so the page switches only after this state
    // handling returns.
    const VerificationRoute route = m_route;
    QTimer::singleShot(0, this, [this, route] {
        if (auto* router = router::Router::of(this))
            router->replace(route.nextAfterVerification(), route.verifiedExtra());
    });
}
