#pragma once
// A one-line text that scrolls endlessly from right to left at 50 logical pixels per second,
// like a news ticker. Copies of the text lie end to end; each pass moves the line by one text
// width and then jumps back by the same width, so the picture never jumps. Both ends fade out
// over 20 % of the width. Time runs on the clock port, so tests drive it in virtual time.

#include "platform/bloc/clock.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

// An easing curve describing the distance covered while source describes the speed.
class IntegralCurve {
public:
    explicit IntegralCurve(std::function<double(double)> source);

    double transform(double t) const;
    double integral() const { return m_integral; }
    const std::vector<std::pair<double, double>>& table() const { return m_table; }

    // 1 - (1 - t)^2, and t itself at 0 and 1.
    static double decelerate(double t);

private:
    std::vector<std::pair<double, double>> m_table;
    double m_integral = 0;
};

class Marquee : public QWidget {
    Q_OBJECT

public:
    static constexpr double velocity = 50.0; // logical pixels per second
    static constexpr double blankSpace = 0.0;
    static constexpr double startPadding = 0.0;
    static constexpr double fadingEdge = 0.2;

    explicit Marquee(const QString& text, const QFont& style = QFont(), QWidget* parent = nullptr);
    ~Marquee() override;

    QString text() const { return m_text; }
    // Takes effect from the next pass; the pass under way goes on to the target it was given.
    void setText(const QString& text);
    void setStyle(const QFont& style);

    double textWidth() const;
    // The positions of the current text (recomputed from text and style on every call).
    double startPosition() const;
    double linearTarget() const;
    int totalDurationMs() const;

    // The scroll offset now, in logical pixels.
    double scrollOffset() const;
    bool isRunning() const { return m_running; }
    int passCount() const { return m_passes; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    QSize sizeHint() const override;

private:
    void start();
    void beginPass();
    void finishPass();
    void stopTimers();
    bool attached() const;

    QString m_text;
    QFont m_style;
    bool m_running = false;
    int m_passes = 0;

    // The move under way: from, to, when it started and how long it takes.
    double m_offset = 0;
    double m_moveFrom = 0;
    double m_moveTo = 0;
    qint64 m_moveStart = 0;
    qint64 m_moveDuration = 0;
    bool m_moving = false;

    bloc::TimerHandle m_stepTimer;
    bloc::TimerHandle m_frameTimer;
};
