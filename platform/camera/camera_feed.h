#pragma once
// A camera's live picture for the scanner. The camera is spoken to by a module of its own
// (camera.so, see platform/module), opened the first time a camera is asked for; where the module
// cannot be opened there is no camera.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace camera {

class CameraFeed {
public:
    virtual ~CameraFeed() = default;

    // The live picture. The caller places it and owns it from then on; the feed must go first.
    virtual QWidget* takeView() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual bool torchSupported() const = 0;
    virtual bool torchOn() const = 0;
    virtual void setTorchOn(bool on) = 0;
    // The latest frame as an image; null before the first.
    virtual QImage latestImage() const = 0;

    // Called on the event loop's thread after each new frame, and when the camera fails (taken by
    // another program, unplugged).
    std::function<void()> onFrame;
    std::function<void()> onError;
};

// Whether the machine has a camera.
bool hasCamera();
// The default camera, stopped; null without one.
std::unique_ptr<CameraFeed> openDefaultCamera();

} // namespace camera

// The module's entry points.
extern "C" {
using QuorvelCameraCountFn = int (*)();
using QuorvelCameraOpenFn = camera::CameraFeed* (*)();
}
#define QUORVEL_CAMERA_SYMBOL_COUNT "quorvel_camera_count"
#define QUORVEL_CAMERA_SYMBOL_OPEN "quorvel_camera_open_default"
