#include "base/src/widget/status_body.h"

#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/lottie_view.h"

#include "base/src/navigation/base_scroll_behavior.h"
#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {
constexpr int kPullToRefresh = 80;
}

RefreshIndicator::RefreshIndicator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("refreshIndicator"));
    setFixedSize(40, 40);
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(900);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toReal();
        update();
    });
    hide();
}

void RefreshIndicator::start()
{
    show();
    raise();
    m_spin->start();
}

void RefreshIndicator::stop()
{
    m_spin->stop();
    hide();
}

void RefreshIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::surfaceContainerLowest());
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    QPen pen(AppColors::primary(), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawArc(rect().adjusted(10, 10, -10, -10), qRound(-m_angle * 16), 270 * 16);
}

StatusBody::StatusBody(Kind kind, RefreshCallback onRefresh, QWidget* parent)
    : QScrollArea(parent), m_kind(kind), m_onRefresh(kind == Kind::loading ? RefreshCallback() : std::move(onRefresh))
{
    // Its drags pull to refresh.
    setProperty(BaseScrollBehavior::kOptOut, true);
    setObjectName(kind == Kind::loadingFail  ? QStringLiteral("loadingFail")
                      : kind == Kind::noData ? QStringLiteral("noData")
                                             : QStringLiteral("shimmer"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setProperty("kit", QStringLiteral("scrollBody"));
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 0, 20, 0);
    column->setSpacing(0);
    column->addStretch(1);
    QString title;
    QString hint;
    switch (kind) {
    case Kind::loadingFail:
        m_animation = new LottieView(QStringLiteral("lottie/loading_fail.json"), 200, 200, false);
        title = i18n::tr("failed_to_load_data");
        hint = i18n::tr("failed_to_load_data_hint");
        break;
    case Kind::noData:
        m_animation = new LottieView(QStringLiteral("lottie/no_data.json"), 200, 200, false);
        title = i18n::tr("no_data");
        hint = i18n::tr("no_data_hint");
        break;
    case Kind::loading:
        m_animation = new LottieView(QStringLiteral("lottie/loading.json"), 100, 100, true);
        title = i18n::tr("loading") + QStringLiteral("...");
        break;
    }
    column->addWidget(m_animation, 0, Qt::AlignHCenter);
    QLabel* titleLabel = BaseTheme::label(title, 20, kind == Kind::loading ? 400 : 700);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    if (!hint.isEmpty()) {
        column->addSpacing(10);
        QLabel* hintLabel = BaseTheme::label(hint, 14, 300);
        hintLabel->setObjectName(QStringLiteral("hint"));
        hintLabel->setAlignment(Qt::AlignCenter);
        hintLabel->setWordWrap(true);
        column->addWidget(hintLabel);
    }
    column->addStretch(1);
    setWidget(m_content);
    m_indicator = new RefreshIndicator(viewport());
}

void StatusBody::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // One pixel more than the page: the body can always be dragged, even when its content fits.
    m_content->setMinimumHeight(viewport()->height() + (canRefresh() ? 1 : 0));
    m_indicator->move((viewport()->width() - m_indicator->width()) / 2, 10);
}

void StatusBody::refresh()
{
    if (!m_onRefresh || m_refreshing)
        return;
    runRefresh();
}

QCoro::Task<> StatusBody::runRefresh()
{
    QPointer<StatusBody> self(this);
    m_refreshing = true;
    m_indicator->start();
    RefreshCallback callback = m_onRefresh;
    std::exception_ptr failure;
    try {
        co_await callback();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_refreshing = false;
        m_indicator->stop();
    }
    // A failed refresh leaves the body ready for the next pull and says why.
    if (failure)
        BaseOverlays::failure(failure);
}

void StatusBody::wheelEvent(QWheelEvent* event)
{
    if (canRefresh() && verticalScrollBar()->value() == 0 && event->angleDelta().y() > 0) {
        m_pull += event->angleDelta().y();
        if (m_pull >= 2 * kPullToRefresh) {
            m_pull = 0;
            refresh();
        }
        event->accept();
        return;
    }
    m_pull = 0;
    QScrollArea::wheelEvent(event);
}

bool StatusBody::viewportEvent(QEvent* event)
{
    if (canRefresh()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressY = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        } else if (event->type() == QEvent::MouseMove && m_pressY >= 0) {
            const int dy = static_cast<QMouseEvent*>(event)->position().toPoint().y() - m_pressY;
            if (dy >= kPullToRefresh && verticalScrollBar()->value() == 0) {
                m_pressY = -1;
                refresh();
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressY = -1;
        }
    }
    return QScrollArea::viewportEvent(event);
}
