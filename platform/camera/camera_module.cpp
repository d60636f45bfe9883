// The camera module (camera.so): the scanner's camera through Qt Multimedia, behind the interface
// of camera_feed.h. Only its two entry points are seen from outside.

#include "platform/camera/camera_feed.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

class QtCameraFeed final : public camera::CameraFeed {
public:
    QtCameraFeed() : m_camera(QMediaDevices::defaultVideoInput()), m_video(new QVideoWidget)
    {
        m_video->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
        m_session.setCamera(&m_camera);
        m_session.setVideoOutput(m_video);
        QObject::connect(m_video->videoSink(), &QVideoSink::videoFrameChanged, &m_camera,
                         [this](const QVideoFrame& frame) {
                             m_latest = frame;
                             if (onFrame)
                                 onFrame();
                         });
        QObject::connect(&m_camera, &QCamera::errorOccurred, &m_camera, [this] {
            if (onError)
                onError();
        });
    }

    ~QtCameraFeed() override
    {
        m_camera.stop();
        // The session lets go of the picture first; the picture itself is its owner's.
        m_session.setVideoOutput(nullptr);
        if (m_video && !m_video->parent())
            delete m_video.data();
    }

    QWidget* takeView() override { return m_video; }
    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    bool isActive() const override { return m_camera.isActive(); }
    bool torchSupported() const override { return m_camera.isTorchModeSupported(QCamera::TorchOn); }
    bool torchOn() const override { return m_camera.torchMode() == QCamera::TorchOn; }
    void setTorchOn(bool on) override { m_camera.setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff); }
    QImage latestImage() const override { return m_latest.toImage(); }

private:
    QCamera m_camera;
    QMediaCaptureSession m_session;
    QPointer<QVideoWidget> m_video;
    QVideoFrame m_latest;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) int quorvel_camera_count()
{
    return int(QMediaDevices::videoInputs().size());
}

__attribute__((visibility("default"))) camera::CameraFeed* quorvel_camera_open_default()
{
    if (QMediaDevices::videoInputs().isEmpty())
        return nullptr;
    return new QtCameraFeed;
}

} // extern "C"
