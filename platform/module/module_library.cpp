#include "platform/module/module_library.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtGlobal>

#include <dlfcn.h>

namespace modules {
namespace {

QString& folderSet()
{
    static QString folder;
    return folder;
}

// The folder of the program or library this code was linked into.
QString folderOfThisCode()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&open), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

void setFolder(const QString& folder)
{
    folderSet() = folder;
}

void* open(const QString& fileName)
{
    static QMutex mutex;
    // By path, not name: a module asked for from another folder is another file.
    static QHash<QString, void*> opened; // null for a module that could not be opened
    QMutexLocker lock(&mutex);
    const QString folder = folderSet().isEmpty() ? folderOfThisCode() : folderSet();
    const QString file = folder + QLatin1Char('/') + fileName;
    if (const auto it = opened.constFind(file); it != opened.constEnd())
        return it.value();
    const QByteArray path = QFile::encodeName(file);
    void* library = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        qWarning("modules: cannot open %s: %s", path.constData(), ::dlerror());
    opened.insert(file, library);
    return library;
}

void* entry(void* library, const char* symbol)
{
    void* found = library ? ::dlsym(library, symbol) : nullptr;
    if (library && !found)
        qWarning("modules: a module lacks its entry point %s", symbol);
    return found;
}

} // namespace modules
