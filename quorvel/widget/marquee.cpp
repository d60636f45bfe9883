/*
 * Draws one line of text scrolling endlessly to the left, driven by timers from the bloc clock. A
 * pass starts at an offset of 2 text widths and moves linearly to 3 widths; then it starts again
 * from 2. Copies of the text are drawn every text width, so both offsets give the same picture and
 * the jump is not seen. A frame timer repaints during a pass, and a one-shot step timer ends the
 * pass and starts the next one. Showing the widget starts the cycle on the next turn of the event
 * loop, and hiding it stops the cycle.
 */
#include "quorvel/widget/marquee.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

#include <cmath>

IntegralCurve::IntegralCurve(std::function<double(double)> source)
{
    // Sum source(t) * 0.01 for t = 0, 0.01, ... by repeated addition while t <= 1 (in doubles
    // the last step lands just above 1, so t ≈ 0.99 is the last), then the entry for 1.
    double sum = 0;
    for (double t = 0; t <= 1.0; t += 0.01) {
        sum += source(t) * 0.01;
        m_table.emplace_back(t, sum);
    }
    // The closing entry makes the table reach t = 1 and holds the same sum as the last step.
    m_table.emplace_back(1.0, sum);
    m_integral = sum;
    // Dividing by the total maps the table onto 0 to 1, so transform(1) and the last entries give
    // 1.
    for (auto& entry : m_table)
        entry.second /= sum;
}

double IntegralCurve::transform(double t) const
{
    if (t < 0)
        return 0;
    // Returns the value of the first entry past t, so values in the table jump in steps of 0.01
    // instead of being interpolated; a t beyond the last entry gives 1.
    for (const auto& entry : m_table) {
        if (entry.first > t)
            return entry.second;
    }
    return 1;
}

double IntegralCurve::decelerate(double t)
{
    if (t <= 0 || t >= 1)
        return t;
    return 1 - (1 - t) * (1 - t);
}

Marquee::Marquee(const QString& text, const QFont& style, QWidget* parent)
    : QWidget(parent), m_text(text), m_style(style)
{
    setObjectName(QStringLiteral("marquee"));
    setAttribute(Qt::WA_TranslucentBackground);
}

Marquee::~Marquee()
{
    m_running = false;
    stopTimers();
}

void Marquee::setText(const QString& text)
{
    m_text = text;
    // A line that had nothing to scroll starts once there is something.
    if (m_running && !m_moving && !m_stepTimer.isActive())
        beginPass();
    update();
}

void Marquee::setStyle(const QFont& style)
{
    m_style = style;
    updateGeometry();
    update();
}

double Marquee::textWidth() const
{
    if (m_text.isEmpty())
        return 0;
    return QFontMetricsF(m_style).horizontalAdvance(m_text) + blankSpace;
}

double Marquee::startPosition() const
{
    // With blankSpace and startPadding both 0: a text 100 px wide starts at 200, and linearTarget
    // is 300.
    return 2 * textWidth() - startPadding;
}

double Marquee::linearTarget() const
{
    return startPosition() + textWidth();
}

int Marquee::totalDurationMs() const
{
    // At 50 px per second, a text 100 px wide gives floor(100 / 50 * 1000) = 2000 ms per pass.
    return static_cast<int>(std::floor(textWidth() / velocity * 1000.0));
}

double Marquee::scrollOffset() const
{
    if (!m_moving || m_moveDuration <= 0)
        return m_offset;
    const qint64 elapsed = bloc::Clock::instance().nowMs() - m_moveStart;
    // Progress is clamped, so a repaint after the step timer is due still stops at m_moveTo.
    // Example: 1000 ms into a 2000 ms pass from 200 to 300 gives 250.
    const double progress = qBound(0.0, static_cast<double>(elapsed) / static_cast<double>(m_moveDuration), 1.0);
    return m_moveFrom + (m_moveTo - m_moveFrom) * progress;
}

bool Marquee::attached() const
{
    return isVisible();
}

void Marquee::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_running) {
        // After the first frame, on the next turn of the loop.
        QPointer<Marquee> self(this);
        // The QPointer lets the callback do nothing if the widget is destroyed before the timer
        // fires.
        m_stepTimer = bloc::Clock::instance().singleShot(0, [self] {
            if (self)
                self->start();
        });
    }
}

void Marquee::hideEvent(QHideEvent* event)
{
    m_running = false;
    m_moving = false;
    stopTimers();
    QWidget::hideEvent(event);
}

void Marquee::start()
{
    if (m_running || !attached())
        return;
    m_running = true;
    // The start offset is set here, so an empty text that never begins a pass still has a defined
    // position.
    m_offset = startPosition();
    beginPass();
}

void Marquee::beginPass()
{
    if (!m_running || !attached())
        return;
    const double width = textWidth();
    if (width <= 0) {
        // Nothing to scroll: stay still instead of passes that take no time.
        m_moving = false;
        return;
    }
    // Jump to the start; the acceleration and deceleration phases take no time; then move
    // linearly by one text width.
    m_offset = startPosition();
    m_moveFrom = m_offset;
    m_moveTo = linearTarget();
    m_moveDuration = totalDurationMs();
    m_moveStart = bloc::Clock::instance().nowMs();
    m_moving = true;
    QPointer<Marquee> self(this);
    // The old frame timer is cancelled before the handle is replaced, so a new pass does not leave
    // an earlier periodic repaint running.
    m_frameTimer.cancel();
    // Repaints about every 16 ms while the pass is under way; scrollOffset works out the position
    // from the clock at each paint.
    m_frameTimer = bloc::Clock::instance().periodic(16, [self] {
        if (self)
            self->update();
    });
    // Ends the pass after its full duration and chains the next one through finishPass.
    m_stepTimer = bloc::Clock::instance().singleShot(m_moveDuration, [self] {
        if (self)
            self->finishPass();
    });
    update();
}

void Marquee::finishPass()
{
    m_offset = m_moveTo;
    m_moving = false;
    m_frameTimer.cancel();
    // The pass count goes up before the next pass starts, so passCount tracks completed passes
    // only.
    ++m_passes;
    if (m_running && attached())
        beginPass();
}

void Marquee::stopTimers()
{
    m_stepTimer.cancel();
    m_frameTimer.cancel();
}

QSize Marquee::sizeHint() const
{
    // Asks for 200 px of width; the height is the font height rounded up, plus 4.
    return QSize(200, qCeil(QFontMetricsF(m_style).height()) + 4);
}

void Marquee::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty() || width() <= 0)
        return;
    const double w = textWidth();
    if (w <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    // The text is drawn into its own transparent image at the screen's pixel ratio, so the fade
    // mask below only thins the text and not what lies behind the widget.
    QImage line(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    line.setDevicePixelRatio(dpr);
    line.fill(Qt::transparent);
    {
        QPainter p(&line);
        p.setFont(m_style);
        p.setPen(palette().color(QPalette::WindowText));
        const double offset = scrollOffset();
        // Copy i starts at i * w in the endless list; draw those that cross the view.
        const int first = static_cast<int>(std::floor(offset / w));
        // Example: text width 100, offset 250, view width 250: first is 2, and copies are drawn at
        // −50, 50 and 150; the copy at 250 would start past the edge and ends the loop.
        for (int i = first; (i * w - offset) < width(); ++i) {
            const QRectF box(i * w - offset, 0, w, height());
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_text);
        }
        // Fade both ends.
        QLinearGradient fade(0, 0, width(), 0);
        fade.setColorAt(0.0, QColor(0, 0, 0, 0));
        fade.setColorAt(fadingEdge, QColor(0, 0, 0, 255));
        fade.setColorAt(1.0 - fadingEdge, QColor(0, 0, 0, 255));
        fade.setColorAt(1.0, QColor(0, 0, 0, 0));
        // DestinationIn keeps each text pixel scaled by the gradient's alpha: clear at both ends,
        // opaque between 20 % and 80 % of the width.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.fillRect(rect(), fade);
    }
    QPainter p(this);
    p.drawImage(0, 0, line);
}
