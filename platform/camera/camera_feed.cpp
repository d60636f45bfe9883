#include "platform/camera/camera_feed.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <dlfcn.h>
#include <optional>

namespace camera {
namespace {

QString& moduleFolder()
{
    static QString folder;
    return folder;
}

struct Module {
    QuorvelCameraCountFn count = nullptr;
    QuorvelCameraOpenFn open = nullptr;
};

// The folder of the program or library this code was linked into.
QString folderOfThisCode()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&hasCamera), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

const Module* module()
{
    static const std::optional<Module> loaded = []() -> std::optional<Module> {
        const QString folder = moduleFolder().isEmpty() ? folderOfThisCode() : moduleFolder();
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/camera.so"));
        // Kept loaded: the toolkit may still hold code of it (a video widget) until the end.
        void* library = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!library) {
            qWarning("camera: no camera module: %s", ::dlerror());
            return std::nullopt;
        }
        Module found;
        found.count = reinterpret_cast<QuorvelCameraCountFn>(::dlsym(library, QUORVEL_CAMERA_SYMBOL_COUNT));
        found.open = reinterpret_cast<QuorvelCameraOpenFn>(::dlsym(library, QUORVEL_CAMERA_SYMBOL_OPEN));
        if (!found.count || !found.open) {
            qWarning("camera: the camera module lacks its entry points");
            return std::nullopt;
        }
        return found;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace

void setModuleFolder(const QString& folder)
{
    moduleFolder() = folder;
}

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
