/*
 * Plays an rlottie animation loaded from an asset. A timer at the file's frame rate steps m_frame,
 * and paintEvent renders that frame into a cached image sized in device pixels, re-rendering only
 * when the frame or the size changes. The timer runs only while the widget is shown, and showFrame
 * stops it to hold a single frame.
 */
#include "base/src/widget/lottie_view.h"

#include "base/src/widget/base_assets.h"

#include <QPainter>
#include <rlottie.h>

LottieView::LottieView(const QString& asset, int width, int height, bool loop, QWidget* parent)
    : QWidget(parent), m_loop(loop)
{
    setFixedSize(width, height);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("lottie"));
    setProperty("asset", asset);
    m_animation = rlottie::Animation::loadFromFile(BaseAssets::path(asset).toStdString());
    if (m_animation) {
        m_frames = static_cast<int>(m_animation->totalFrame());
        // A file without a frame rate falls back to 30 fps, a tick of 33 ms, while 60 fps gives 17
        // ms; qMax keeps the tick at least 1 ms.
        const double fps = m_animation->frameRate() > 0 ? m_animation->frameRate() : 30.0;
        m_timer.setInterval(qMax(1, qRound(1000.0 / fps)));
    }
    connect(&m_timer, &QTimer::timeout, this, &LottieView::advance);
}

LottieView::~LottieView() = default;

void LottieView::showFrame(int frame)
{
    if (m_frames <= 0)
        return;
    m_timer.stop();
    m_frame = qBound(0, frame, m_frames - 1);
    update();
}

void LottieView::showEvent(QShowEvent*)
{
    // A non-looping animation that has already reached its last frame is not restarted when shown
    // again.
    if (m_animation && (m_loop || m_frame < m_frames - 1))
        m_timer.start();
}

void LottieView::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void LottieView::advance()
{
    if (m_frame + 1 >= m_frames) {
        if (!m_loop) {
            m_timer.stop();
            return;
        }
        m_frame = 0;
    } else {
        ++m_frame;
    }
    update();
}

void LottieView::paintEvent(QPaintEvent*)
{
    if (!m_animation)
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize px = size() * dpr;
    if (m_image.size() != px || m_renderedFrame != m_frame) {
        if (m_image.size() != px)
            m_image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
        // rlottie draws straight into the image's pixels, with bytesPerLine as the stride.
        rlottie::Surface surface(reinterpret_cast<uint32_t*>(m_image.bits()), static_cast<size_t>(px.width()),
                                 static_cast<size_t>(px.height()), static_cast<size_t>(m_image.bytesPerLine()));
        m_animation->renderSync(static_cast<size_t>(m_frame), surface);
        // Tagging the image with the device pixel ratio makes drawImage show it at the widget's
        // logical size.
        m_image.setDevicePixelRatio(dpr);
        m_renderedFrame = m_frame;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}
