#include "runner/engine_project.h"

#include <QCoreApplication>
#include <QDir>

namespace host {

EngineProject EngineProject::fromDataFolder(const QString& dataFolder)
{
    const QDir data(dataFolder);
    EngineProject project;
    project.assetsPath = data.absoluteFilePath(QStringLiteral("assets"));
    // By absolute path: the library is never looked for along the loader's search path.
    project.applicationLibrary = data.absoluteFilePath(QStringLiteral("app.so"));
    return project;
}

QString EngineProject::dataFolderBesideProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data"));
}

} // namespace host
