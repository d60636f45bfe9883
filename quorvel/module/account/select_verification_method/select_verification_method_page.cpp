/*
 * Shows two tiles, WhatsApp and e-mail. A tap sends the controller a submission built from the
 * route's type, phone number and e-mail address plus the chosen method. The page watches the
 * controller's request span and its state changes. On success it copies its route, attaches the
 * server's answer and pushes the next screen, which the answer chooses. The controller is the
 * application-wide one, so the page holds only a reference to it.
 */
#include "quorvel/module/account/select_verification_method/select_verification_method_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/select_verification_method/select_verification_method_bloc.h"
#include "quorvel/module/account/widget/account_form.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One large tile: an icon above a fixed title, on the given container colours.
QPushButton* tile(const QString& title, const QString& icon, const QColor& fill, const QColor& text,
                  const QString& objectName)
{
    // The style selector names the object, so the fill, the border and the wider hover border
    // apply to this button alone.
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(110);
    button->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; border: 1px solid %3; border-radius: 15px; }"
                                         "QPushButton#%1:hover { border: 2px solid %3; }")
                              .arg(objectName, fill.name(), text.name()));
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(10, 15, 10, 15);
    column->setSpacing(8);
    auto* picture = new NamedIconView(
        icon, [text] { return text; }, 35);
    // Icon and caption let mouse events through, so a click anywhere on the tile reaches the
    // button.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    QLabel* caption = BaseTheme::label(title, 11, 700);
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text.name()));
    column->addWidget(caption);
    return button;
}

} // namespace

// The route is read once here; choose and onState both build on this copy.
SelectVerificationMethodPage::SelectVerificationMethodPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<SelectVerificationMethodBloc>()),
      m_route(VerificationRoute::of(state.extra))
{
    setObjectName(QStringLiteral("selectVerificationMethodPage"));
    account_form::frame(this,
                        {.title = i18n::tr("select_verification_method"), .body = [this] { return buildBody(); }});
    // Reacts to the span from the loading state to the finished state of each request.
    RequestView::watch(
        this, m_bloc,
        RequestReactions<SelectVerificationMethodState>::between<SelectVerificationMethodSubmitLoading,
                                                                 SelectVerificationMethodSubmitFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SelectVerificationMethodPage::onState);
}

SelectVerificationMethodPage::~SelectVerificationMethodPage() = default;

QWidget* SelectVerificationMethodPage::buildBody()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    QPushButton* whatsapp = tile(QStringLiteral("WhatsApp"), QStringLiteral("phone"), AppColors::successContainer(),
                                 AppColors::onSuccessContainer(), QStringLiteral("whatsappMethod"));
    QPushButton* email = tile(QStringLiteral("Email"), QStringLiteral("email"), AppColors::warningContainer(),
                              AppColors::onWarningContainer(), QStringLiteral("emailMethod"));
    connect(whatsapp, &QPushButton::clicked, this, [this] { choose(QStringLiteral("whatsapp")); });
    connect(email, &QPushButton::clicked, this, [this] { choose(QStringLiteral("email")); });
    column->addWidget(whatsapp);
    column->addWidget(email);
    return body;
}

void SelectVerificationMethodPage::choose(const QString& method)
{
    m_bloc.add(SelectVerificationMethodSubmit{m_route.type, method, m_route.phoneNumber, m_route.emailAddress});
}

void SelectVerificationMethodPage::onState()
{
    // Every state change arrives here; only a success moves on, and loading or finished states
    // return at once.
    const auto* success = std::get_if<SelectVerificationMethodSubmitSuccess>(&m_bloc.state());
    if (!success)
        return;
    // Copies the route, so the next screen gets the same type, phone number and e-mail address
    // with the answer added, while this page's route stays unchanged.
    VerificationRoute next = m_route;
    next.response = success->response;
    // The server's answer decides, not the tapped tile.
    const QString path
        = next.response.isWhatsApp() ? routes::account::whatsappVerification : routes::account::verifyOtp;
    // The push waits for the event loop, so it happens after the controller's signal has returned;
    // when no router is found the page simply stays.
    QTimer::singleShot(0, this, [this, next, path] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(path, next.extra(true));
    });
}
