// gtest main for every test program: a QApplication on the offscreen platform, and
// QStandardPaths pointed at a private temporary folder so that preferences and the local
// database of one test process never touch another's or the user's. The program's modules are
// opened from the build's data folder, where the application has them beside its library.
#include "platform/module/module_library.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {
void setDataRoot(const QString& root);
}

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    const QByteArray rootPath = root.path().toUtf8();
    qputenv("XDG_DATA_HOME", rootPath + "/data");
    qputenv("XDG_CONFIG_HOME", rootPath + "/config");
    qputenv("XDG_CACHE_HOME", rootPath + "/cache");
    qputenv("HOME", rootPath);
    testsupport::setDataRoot(root.path());
    modules::setFolder(QStringLiteral(QUORVEL_MODULE_FOLDER));

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("quorvel-test"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
