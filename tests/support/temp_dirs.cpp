#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QUuid>

namespace testsupport {

namespace {
QString g_root;
}

void setDataRoot(const QString& root)
{
    g_root = root;
}

QString dataRoot()
{
    return g_root;
}

QString freshDir(const QString& hint)
{
    const QString path = g_root + QLatin1Char('/') + hint + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    QDir().mkpath(path);
    return path;
}

} // namespace testsupport
