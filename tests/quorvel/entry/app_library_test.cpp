// What the application library needs loaded with it: the toolkit libraries that only some screens
// use are brought by the program's modules when first asked for, never by the library itself.
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// The names in the library's NEEDED entries, as readelf lists them.
QStringList neededBy(const QString& library)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), QStringLiteral("--wide"), library});
    if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0)
        return {};
    QStringList needed;
    const QRegularExpression entry(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    for (auto m = entry.globalMatch(QString::fromLocal8Bit(readelf.readAllStandardOutput())); m.hasNext();)
        needed << m.next().captured(1);
    return needed;
}

TEST(ApplicationLibrary, LeavesTheModulesLibrariesToTheModules)
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        GTEST_SKIP() << "no readelf on this machine";
    const QString library = QStringLiteral(QUORVEL_APP_LIBRARY);
    ASSERT_TRUE(QFileInfo::exists(library)) << library.toStdString();
    const QStringList needed = neededBy(library);
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets.so.6"))) << needed.join(' ').toStdString();
    for (const char* moduleOnly :
         {"libQt6Multimedia", "libQt6Charts", "libQt6OpenGL", "libZXing", "libQt6PrintSupport", "libcups"})
        for (const QString& name : needed)
            EXPECT_FALSE(name.startsWith(QLatin1String(moduleOnly))) << name.toStdString();
}

} // namespace
