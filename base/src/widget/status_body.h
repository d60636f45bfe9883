#pragma once
// The whole-page bodies for "load failed", "no data" and "loading": content centred in the
// height the page gives, in a scroll view that can always be pulled down to refresh when a
// refresh action is given.

#include <QScrollArea>
#include <qcoro/qcorotask.h>

#include <functional>

class LottieView;
class PullToRefresh;

using RefreshCallback = std::function<QCoro::Task<>()>;

class StatusBody : public QScrollArea {
    Q_OBJECT

public:
    enum class Kind { loadingFail, noData, loading };

    StatusBody(Kind kind, RefreshCallback onRefresh = {}, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    bool canRefresh() const { return m_pull != nullptr; }
    bool isRefreshing() const;
    LottieView* animation() const { return m_animation; }

    // What pulling the body down does: runs onRefresh and shows the indicator until it has
    // finished. Does nothing without onRefresh or while a refresh runs.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Kind m_kind;
    QWidget* m_content;
    LottieView* m_animation = nullptr;
    PullToRefresh* m_pull = nullptr; // none without a refresh action
};

// The circular refresh indicator (stroke width 2.5) in the primary colour.
class RefreshIndicator : public QWidget {
    Q_OBJECT

public:
    explicit RefreshIndicator(QWidget* parent = nullptr);
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class QVariantAnimation* m_spin;
    qreal m_angle = 0;
};
