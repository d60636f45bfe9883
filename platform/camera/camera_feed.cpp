#include "platform/camera/camera_feed.h"

#include "platform/module/module_library.h"

#include <optional>

namespace camera {
namespace {

struct Module {
    QuorvelCameraCountFn count = nullptr;
    QuorvelCameraOpenFn open = nullptr;
};

const Module* module()
{
    static const std::optional<Module> loaded = []() -> std::optional<Module> {
        const QString file = QStringLiteral("camera.so");
        Module found;
        found.count = modules::entryPoint<QuorvelCameraCountFn>(file, QUORVEL_CAMERA_SYMBOL_COUNT);
        found.open = modules::entryPoint<QuorvelCameraOpenFn>(file, QUORVEL_CAMERA_SYMBOL_OPEN);
        if (!found.count || !found.open)
            return std::nullopt;
        return found;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace

bool hasCamera()
{
    const Module* found = module();
    return found && found->count() > 0;
}

std::unique_ptr<CameraFeed> openDefaultCamera()
{
    const Module* found = module();
    return std::unique_ptr<CameraFeed>(found ? found->open() : nullptr);
}

} // namespace camera
