#include "base/src/widget/base_assets.h"

#include "platform/i18n/translator.h"

QString BaseAssets::path(const QString& relative)
{
    QString dir = i18n::Translator::instance().assetsDir();
    if (dir.isEmpty())
        dir = i18n::Translator::defaultAssetsDir();
    return dir + QLatin1Char('/') + relative;
}
