#pragma once
// Plays one of the kit's vector animations (assets/lottie/*.json) once or in a loop.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace rlottie {
class Animation;
}

class LottieView : public QWidget {
    Q_OBJECT

public:
    // asset: a path below the assets folder, e.g. "lottie/success.json". The view is
    // width × height logical pixels; the animation keeps its aspect ratio inside it.
    LottieView(const QString& asset, int width, int height, bool loop, QWidget* parent = nullptr);
    ~LottieView() override;

    bool isLoaded() const { return m_animation != nullptr; }
    bool isLooping() const { return m_loop; }
    int frameCount() const { return m_frames; }
    int currentFrame() const { return m_frame; }
    // Shows a given frame (tests and picture captures use the last one).
    void showFrame(int frame);
    void showLastFrame() { showFrame(m_frames - 1); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();

    std::unique_ptr<rlottie::Animation> m_animation;
    QTimer m_timer;
    QImage m_image;
    int m_frames = 0;
    int m_frame = 0;
    int m_renderedFrame = -1;
    bool m_loop = false;
};
