// gtest main for every test program: a QApplication on the offscreen platform, and
// QStandardPaths pointed at a private temporary folder, a new one for each test, so that
// preferences and the local database of one test never touch another's or the user's. The program's modules are
// opened from the build's data folder, where the application has them beside its library.
#include "platform/module/module_library.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace testsupport {
void setDataRoot(const QString& root);
}

namespace {

// Points the application's data, settings and cache folders and the home folder at root.
void useDataRoot(const QString& root)
{
    const QByteArray path = root.toUtf8();
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    qputenv("HOME", path);
    testsupport::setDataRoot(root);
}

// Each test starts on data folders no other test of the process has written to, as it would in a
// process of its own.
class FreshDataFolders : public ::testing::EmptyTestEventListener {
public:
    explicit FreshDataFolders(QString root) : m_root(std::move(root)) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QString folder = m_root + QStringLiteral("/test-") + QString::number(++m_tests);
        QDir().mkpath(folder);
        useDataRoot(folder);
    }

private:
    QString m_root;
    int m_tests = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // CTest names the source tree; a program run by hand finds its tables and pictures there too.
    if (qEnvironmentVariableIsEmpty("QUORVEL_SOURCE_DIR"))
        qputenv("QUORVEL_SOURCE_DIR", QUORVEL_TEST_SOURCE_DIR);

    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quorvel-test-XXXXXX"));
    if (!root.isValid())
        return 2;
    useDataRoot(root.path());
    modules::setFolder(QStringLiteral(QUORVEL_MODULE_FOLDER));

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("quorvel-test"));
    QCoreApplication::setApplicationName(QStringLiteral("quorvel"));

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDataFolders(root.path()));
    return RUN_ALL_TESTS();
}
