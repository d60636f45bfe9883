/*
 * Builds the first-synchronisation screen and starts a run of the shared SynchronizationBloc on
 * construction. The bloc's states are copied into the page's fields (processed, total, message,
 * failed). redraw() maps those fields onto exactly one of three views: the wait text while no
 * total is known, the ring with its percentage and message, or the failure view with try-again and
 * skip buttons. A success state leaves for the home screen through a deferred route change.
 * ProgressRing eases between the value it shows and its target with its own QVariantAnimation.
 */
#include "quorvel/module/account/synchronization/synchronization_page.h"

#include "quorvel/constant/route_paths.h"

#include "quorvel/module/account/synchronization/synchronization_bloc.h"

#include "base/src/theme/app_colors.h"

#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The application's one first-synchronisation controller.
SynchronizationBloc& synchronizationBloc()
{
    // Gives the controller the header calls one for the whole application; the page keeps a
    // reference to it, not a copy.
    return bloc::controller<SynchronizationBloc>();
}

QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Control points (0.42, 0) and (0.58, 1) give the common ease-in-out curve.
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QLabel* boldText(const QString& text, int size, const QString& name)
{
    QLabel* label = BaseTheme::label(text, size, 700);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("ring"));
    setFixedSize(200, 200);
    m_animation->setDuration(250);
    m_animation->setEasingCurve(easeInOut());
    // Each animation step stores the shown value and repaints.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        update();
    });
}

void ProgressRing::setValue(double value)
{
    // Values outside 0..1 are clamped before use.
    value = qBound(0.0, value, 1.0);
    m_target = value;
    m_animation->stop();
    // Starting from the value currently drawn, rather than the old target, lets an interrupted
    // animation carry on without a jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(value);
    m_animation->start();
}

void ProgressRing::resetValue()
{
    m_animation->stop();
    // No animation here: the ring empties at once for a new run.
    m_shown = m_target = 0;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = 10;
    // Inset by half the stroke, so the 10 px pen stays inside the 200 x 200 widget.
    const QRectF arc = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QColor track = AppColors::onPrimary();
    track.setAlphaF(0.25);
    p.setPen(QPen(track, stroke, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(arc);
    // At zero only the faint track is drawn.
    if (m_shown > 0) {
        p.setPen(QPen(AppColors::onPrimary(), stroke, Qt::SolidLine, Qt::FlatCap));
        // Starts at twelve o'clock (90 * 16) and runs clockwise because the span is negative; at
        // 0.5 the span is -2880, half a circle.
        p.drawArc(arc, 90 * 16, -int(m_shown * 360 * 16));
    }
}

SynchronizationPage::SynchronizationPage(const router::RouteState&, QWidget* parent)
    : QWidget(parent), m_bloc(synchronizationBloc())
{
    setObjectName(QStringLiteral("synchronizationPage"));
    setAttribute(Qt::WA_StyledBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addStretch(1);

    // A fixed text of the screen, not a translation.
    m_wait = boldText(QStringLiteral("Mohon tunggu..."), 14, QStringLiteral("wait"));
    column->addWidget(m_wait);

    m_progress = new QWidget;
    m_progress->setObjectName(QStringLiteral("progress"));
    auto* progress = new QVBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(30);
    auto* ringBox = new QWidget;
    auto* ringGrid = new QGridLayout(ringBox);
    ringGrid->setContentsMargins(0, 0, 0, 0);
    m_ring = new ProgressRing;
    m_percent = boldText(QString(), 20, QStringLiteral("percent"));
    // The ring and the percentage share cell (0, 0), so the text sits centred over the ring.
    ringGrid->addWidget(m_ring, 0, 0, Qt::AlignCenter);
    ringGrid->addWidget(m_percent, 0, 0, Qt::AlignCenter);
    progress->addWidget(ringBox, 0, Qt::AlignHCenter);
    m_messageLabel = boldText(QString(), 16, QStringLiteral("message"));
    progress->addWidget(m_messageLabel);
    column->addWidget(m_progress);

    m_failure = new QWidget;
    m_failure->setObjectName(QStringLiteral("failure"));
    m_failure->setMaximumWidth(420);
    auto* failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(15);
    m_failureText = boldText(QString(), 16, QStringLiteral("failureText"));
    failure->addWidget(m_failureText);
    m_retry = new QPushButton(i18n::tr("try_again"));
    m_retry->setObjectName(QStringLiteral("retry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setMinimumHeight(40);
    connect(m_retry, &QPushButton::clicked, this, &SynchronizationPage::retry);
    failure->addWidget(m_retry);
    m_skip = new QPushButton(i18n::tr("continue_without_complete_data"));
    m_skip->setObjectName(QStringLiteral("skip"));
    m_skip->setCursor(Qt::PointingHandCursor);
    m_skip->setMinimumHeight(40);
    connect(m_skip, &QPushButton::clicked, this, [this] {
        // Nothing happens when the page has no router above it.
        if (auto* router = router::Router::of(this))
            router->go(routes::shell::home);
    });
    failure->addWidget(m_skip);
    column->addWidget(m_failure, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Styles and view visibility are set before any state arrives.
    styleTexts();
    redraw();
    // Connected before the load below, so the run's first states reach onState.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SynchronizationPage::onState);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] {
        styleTexts();
        update();
    });
    // Each new page asks for a run; the bloc's handle() ignores a load while one is already
    // running.
    m_bloc.add(SynchronizationLoad{});
}

QString SynchronizationPage::percentText(int processed, int total)
{
    // A total of zero or less gives "0 %" without dividing.
    if (total <= 0)
        return QStringLiteral("0 %");
    // The int cast truncates: 2 of 3 gives 66.67, shown as "66 %".
    return QString::number(int(double(processed) / double(total) * 100.0)) + QStringLiteral(" %");
}

void SynchronizationPage::retry()
{
    // Clearing total brings back the wait text until the new run's first progress report.
    m_failed = false;
    m_processed = 0;
    m_total = 0;
    m_message.clear();
    m_ring->resetValue();
    redraw();
    m_bloc.add(SynchronizationLoad{});
}

void SynchronizationPage::onState()
{
    const SynchronizationState& state = m_bloc.state();
    if (const auto* message = std::get_if<SynchronizationMessageChanged>(&state)) {
        m_message = message->message;
        redraw();
    } else if (const auto* progress = std::get_if<SynchronizationProgressChanged>(&state)) {
        m_processed = progress->processed;
        m_total = progress->total;
        // A zero total leaves the ring where it is and avoids dividing by zero.
        if (m_total > 0)
            m_ring->setValue(double(m_processed) / double(m_total));
        redraw();
    } else if (const auto* failure = std::get_if<SynchronizationFailure>(&state)) {
        m_failed = true;
        m_reachedServer = failure->reachedServer;
        redraw();
    } else if (std::holds_alternative<SynchronizationSuccess>(state)) {
        // Replacing the stack takes this page away: wait until the signal has returned.
        QTimer::singleShot(0, this, [this] {
            if (auto* router = router::Router::of(this))
                router->go(routes::shell::home);
        });
    }
}

void SynchronizationPage::redraw()
{
    // The three conditions exclude one another, so exactly one view is visible.
    m_wait->setVisible(!m_failed && m_total == 0);
    m_progress->setVisible(!m_failed && m_total > 0);
    m_failure->setVisible(m_failed);
    m_percent->setText(percentText(m_processed, m_total));
    m_messageLabel->setText(m_message);
    // Only reachedServer chooses the text; the count of failed data sets does not appear.
    m_failureText->setText(m_reachedServer ? i18n::tr("synchronization_failed_some_data_not_downloaded")
                                           : i18n::tr("synchronization_failed_server_unreachable"));
}

void SynchronizationPage::styleTexts()
{
    const QString onPrimary = AppColors::onPrimary().name();
    // %1 is the primary colour for the page background and %2 the on-primary colour for every
    // label.
    setStyleSheet(QStringLiteral("QWidget#synchronizationPage { background: %1; }"
                                 "QLabel { color: %2; background: transparent; }")
                      .arg(AppColors::primary().name(), onPrimary));
    // The try-again button swaps the two colours; the skip button stays transparent.
    m_retry->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }").arg(onPrimary, AppColors::primary().name()));
    m_skip->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; }").arg(onPrimary));
}
