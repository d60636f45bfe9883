#include "base/src/widget/status_body.h"

#include "base/src/widget/base_theme.h"
#include "base/src/widget/lottie_view.h"
#include "base/src/widget/pull_to_refresh.h"

#include "base/src/navigation/base_scroll_behavior.h"
#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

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

StatusBody::StatusBody(Kind kind, RefreshCallback onRefresh, QWidget* parent) : QScrollArea(parent), m_kind(kind)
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
    if (onRefresh && kind != Kind::loading)
        m_pull = new PullToRefresh(this, std::move(onRefresh));
}

void StatusBody::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // One pixel more than the page: the body can always be dragged, even when its content fits.
    m_content->setMinimumHeight(viewport()->height() + (canRefresh() ? 1 : 0));
    // That pixel is for the drag alone: a scroll bar shows only when the content itself is taller.
    const int content = m_content->layout() ? m_content->layout()->minimumSize().height() : 0;
    setVerticalScrollBarPolicy(content > viewport()->height() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool StatusBody::isRefreshing() const
{
    return m_pull && m_pull->isRefreshing();
}

void StatusBody::refresh()
{
    if (m_pull)
        m_pull->refresh();
}
