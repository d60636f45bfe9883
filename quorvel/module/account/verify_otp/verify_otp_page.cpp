/*
 * Builds the code screen inside the shared account frame: the route's message, six code boxes, a
 * resend button and a 4×3 keypad. Key presses go through press() into setCode(), which redraws the
 * boxes and, at six characters, sends the code to the shared controller. The page follows the
 * controller's states to move on, empty the code or start the resend wait. It follows the app-wide
 * countdown's changes to enable the resend button and set its caption.
 */
#include "quorvel/module/account/verify_otp/verify_otp_page.h"

#include "quorvel/module/account/verify_otp/resend_countdown.h"
#include "quorvel/module/account/verify_otp/verify_otp_bloc.h"
#include "quorvel/module/account/widget/account_form.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"
#include "quorvel/helper/timer/timers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kBackspace = QStringLiteral("⌫");
constexpr int kCodeLength = 6;

// A Timers given through the provider is used before the app-wide instance.
Timers& countdown()
{
    if (Timers* provided = bloc::Provider::maybeOf<Timers>())
        return *provided;
    return Timers::getInstance();
}

} // namespace

VerifyOtpPage::VerifyOtpPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<VerifyOtpBloc>()), m_timers(countdown()),
      m_route(VerificationRoute::of(state.extra))
{
    setObjectName(QStringLiteral("verifyOtpPage"));
    // A wait started earlier, on this screen or in an earlier run, still holds the resend back.
    ResendCountdown::restore(m_timers);
    account_form::frame(this, {.title = i18n::tr("verify_otp"), .body = [this] { return buildBody(); }});
    // Two watchers, one per request, each reacting between that request's loading and finished
    // states.
    RequestView::watch(this, m_bloc,
                       RequestReactions<VerifyOtpState>::between<VerifyOtpSubmitLoading, VerifyOtpSubmitFinished>());
    RequestView::watch(this, m_bloc,
                       RequestReactions<VerifyOtpState>::between<VerifyOtpResendLoading, VerifyOtpResendFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &VerifyOtpPage::onState);
    connect(&m_timers, &Timers::changed, this, &VerifyOtpPage::showCountdown);
}

VerifyOtpPage::~VerifyOtpPage()
{
    // The characters are overwritten before the string is dropped, because the code is a secret.
    m_code.fill(QLatin1Char('0'));
    m_code.clear();
}

// With code "123" (n = 3), boxes 0 and 1 get "●", box 2 gets "3", and boxes 3 to 5 stay empty. An
// empty code leaves every box empty.
QString VerifyOtpPage::boxText(const QString& code, int index)
{
    const int n = int(code.size());
    if (index < n - 1)
        return QStringLiteral("●");
    if (index == n - 1)
        return code.mid(index, 1);
    return {};
}

QString VerifyOtpPage::countdownText(int seconds)
{
    // 75 seconds gives "1:15". Seconds below ten are zero-padded, so 5 gives "0:05".
    return i18n::tr("resend_in") + QLatin1Char(' ') + QString::number(seconds / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QWidget* VerifyOtpPage::buildBody()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QLabel* message = BaseTheme::label(m_route.response.message, 16, 700);
    message->setObjectName(QStringLiteral("message"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);
    column->addSpacing(15);

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(10);
    boxes->addStretch(1);
    // Cleared so the list holds only the labels of the body being built.
    m_boxes.clear();
    for (int i = 0; i < kCodeLength; ++i) {
        QLabel* box = BaseTheme::label(QString(), 24, 700);
        box->setObjectName(QStringLiteral("codeBox%1").arg(i));
        box->setAlignment(Qt::AlignCenter);
        box->setFixedSize(44, 44);
        m_boxes.append(box);
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    column->addLayout(boxes);
    column->addSpacing(20);

    QLabel* hint = BaseTheme::label(i18n::tr("did_not_receive_the_verification_code"), 14);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addSpacing(10);

    m_resend = new QPushButton;
    m_resend->setObjectName(QStringLiteral("resend"));
    m_resend->setProperty("kit", QStringLiteral("outlined"));
    m_resend->setCursor(Qt::PointingHandCursor);
    m_resend->setMinimumHeight(36);
    m_resend->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1; "
                                           "border-radius: 18px; color: %2; padding: 0 16px; }"
                                           "QPushButton:disabled { color: %3; border-color: %3; }")
                                .arg(cssColor(AppColors::outline()), cssColor(AppColors::primary()),
                                     cssColor(AppColors::onSurfaceVariant())));
    // The resend carries the route's type, email and phone. showCountdown keeps the button
    // disabled while a wait runs.
    connect(m_resend, &QPushButton::clicked, this, [this] {
        m_bloc.add(VerifyOtpResend{m_route.type, m_route.emailAddress, m_route.phoneNumber});
    });
    column->addWidget(m_resend, 0, Qt::AlignHCenter);
    column->addSpacing(40);

    auto* keypad = new QGridLayout;
    keypad->setSpacing(15);
    // Placed at row i / 3, column i % 3: digits 1 to 9 fill three rows, then "C", "0" and
    // backspace.
    const QStringList keys{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                           QStringLiteral("9"), QStringLiteral("C"), QStringLiteral("0"), kBackspace};
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        // Digit keys get the plain look; "C" and backspace get the error container colours.
        const bool digit = key.at(0).isDigit();
        auto* button = new QPushButton(key);
        button->setObjectName(key == kBackspace ? QStringLiteral("keyBackspace") : QStringLiteral("key") + key);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(72, 72);
        button->setFont(BaseTheme::font(30, 700));
        const QColor fill = digit ? AppColors::surfaceContainerLowest() : AppColors::errorContainer();
        const QColor text = digit ? AppColors::onSurface() : AppColors::onErrorContainer();
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 25px; }")
                .arg(cssColor(fill), cssColor(text), cssColor(digit ? AppColors::outline() : fill)));
        // The key is captured by value, so each button presses its own text.
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
        keypad->addWidget(button, i / 3, i % 3);
    }
    auto* keypadRow = new QHBoxLayout;
    keypadRow->addStretch(1);
    keypadRow->addLayout(keypad);
    keypadRow->addStretch(1);
    column->addLayout(keypadRow);

    // Fills the new boxes and the resend button from the current code and countdown.
    showCode();
    showCountdown();
    return body;
}

void VerifyOtpPage::press(const QString& key)
{
    // Backspace on an empty code keeps it empty. Digits are appended as they come, and only
    // reaching exactly six characters in setCode() sends the code.
    if (key == QLatin1String("C"))
        setCode(QString());
    else if (key == kBackspace)
        setCode(m_code.isEmpty() ? m_code : m_code.left(m_code.size() - 1));
    else
        setCode(m_code + key);
}

void VerifyOtpPage::setCode(const QString& code)
{
    // An unchanged code returns here, so it causes neither a redraw nor a second submit.
    if (code == m_code)
        return;
    m_code = code;
    showCode();
    // The code is sent only at exactly six characters. A later finished state empties it through
    // onState().
    if (m_code.size() == kCodeLength)
        m_bloc.add(VerifyOtpSubmit{m_route.type, m_route.emailAddress, m_route.phoneNumber, m_code});
}

void VerifyOtpPage::showCode()
{
    // Boxes are held by QPointer, and any box whose label is gone is skipped.
    for (int i = 0; i < m_boxes.size(); ++i) {
        QLabel* box = m_boxes[i];
        if (!box)
            continue;
        const QString text = boxText(m_code, i);
        box->setText(text);
        // A filled box (a mask or the last digit) gets the primary container colours; an empty one
        // gets the plain surface.
        const QColor fill = text.isEmpty() ? AppColors::surfaceContainerLowest() : AppColors::primaryContainer();
        const QColor ink = text.isEmpty() ? AppColors::onSurface() : AppColors::onPrimaryContainer();
        box->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 10px;")
                               .arg(cssColor(fill), cssColor(ink), cssColor(AppColors::outline())));
    }
}

void VerifyOtpPage::showCountdown()
{
    if (!m_resend)
        return;
    // While a wait runs, the button is disabled and shows the m:ss caption; otherwise it is
    // enabled with the "resend" text. Called on each Timers change.
    const bool running = m_timers.isRunning();
    m_resend->setEnabled(!running);
    m_resend->setText(running ? countdownText(m_timers.remaining()) : i18n::tr("resend"));
}

void VerifyOtpPage::onState()
{
    const VerifyOtpState& state = m_bloc.state();
    if (std::holds_alternative<VerifyOtpSubmitSuccess>(state)) {
        // The route is copied and the replace is posted to a later event-loop turn, so the page is
        // swapped only after this state handling returns.
        const VerificationRoute route = m_route;
        QTimer::singleShot(0, this, [this, route] {
            // When no router is found for this page, nothing happens.
            if (auto* router = router::Router::of(this))
                router->replace(route.nextAfterVerification(), route.verifiedExtra());
        });
    } else if (std::holds_alternative<VerifyOtpSubmitFinished>(state)) {
        // Every finished submit empties the code and its boxes.
        setCode(QString());
    } else if (std::holds_alternative<VerifyOtpResendSuccess>(state)) {
        // Only a successful resend starts the wait and keeps its end.
        ResendCountdown::started(m_timers);
    }
}
