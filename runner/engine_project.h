#pragma once
// What the host tells the engine about the application: where the assets and the application
// library lie (the folder "data" beside the program), which entry point to run and with which
// arguments.

#include <QByteArrayList>
#include <QString>

namespace host {

struct EngineProject {
    QString assetsPath;            // absolute: data/assets
    QString applicationLibrary;    // absolute: data/app.so
    QString entrypoint;            // empty: the library's default entry point
    QByteArrayList entryArguments; // UTF-8 texts

    // The project of the data folder `dataFolder` (absolute), without arguments.
    static EngineProject fromDataFolder(const QString& dataFolder);
    // The data folder beside the running program.
    static QString dataFolderBesideProgram();
};

} // namespace host
