#include "base/src/widget/base_assets.h"

#include "platform/i18n/translator.h"

#include <QFileInfo>
#include <QImageReader>

QString BaseAssets::path(const QString& relative)
{
    QString dir = i18n::Translator::instance().assetsDir();
    if (dir.isEmpty())
        dir = i18n::Translator::defaultAssetsDir();
    return dir + QLatin1Char('/') + relative;
}

QPixmap BaseAssets::picture(const QString& relative)
{
    // Told the kind and not to guess, the reader goes to its own decoder at once: left to guess, it
    // first opens every image plugin the toolkit has to ask each whether it reads the file, which
    // costs the first frame more than the picture itself.
    static const QString shipped = QStringLiteral("assets/");
    const QString file = path(relative.startsWith(shipped) ? relative.mid(shipped.size()) : relative);
    QImageReader reader(file, QFileInfo(relative).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        image = QImage(file); // a picture whose suffix names another kind
    return QPixmap::fromImage(std::move(image));
}
