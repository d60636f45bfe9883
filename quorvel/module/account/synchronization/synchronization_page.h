#pragma once
// The first synchronisation: runs one complete version check for the current outlet and shows
// its progress as a ring with a percentage and a message; moves on to the home screen when
// everything was stored, and offers another try when the run failed.

#include "platform/router/page.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;
class SynchronizationBloc;

// The determinate ring: 200 x 200, stroke 10, animating each change of its value over 250 ms.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr);
    // Animates from the value shown to value (0..1).
    void setValue(double value);
    void resetValue();
    double value() const { return m_target; }
    double shownValue() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_animation;
    double m_shown = 0;
    double m_target = 0;
};

class SynchronizationPage : public QWidget {
    Q_OBJECT
public:
    explicit SynchronizationPage(const router::RouteState& state = {}, QWidget* parent = nullptr);

    int processed() const { return m_processed; }
    int total() const { return m_total; }
    QString message() const { return m_message; }
    bool showsFailure() const { return m_failed; }

    // The centre text of the ring: the integer part of processed / total * 100, a space and "%".
    static QString percentText(int processed, int total);

    // What the failure view's try-again button does: starts a new run.
    void retry();

private:
    void onState();
    void redraw();
    void styleTexts();

    SynchronizationBloc& m_bloc;
    int m_processed = 0;
    int m_total = 0;
    QString m_message;
    bool m_failed = false;
    bool m_reachedServer = false;

    QLabel* m_wait = nullptr;
    QWidget* m_progress = nullptr;
    ProgressRing* m_ring = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_messageLabel = nullptr;
    QWidget* m_failure = nullptr;
    QLabel* m_failureText = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_skip = nullptr;
};
