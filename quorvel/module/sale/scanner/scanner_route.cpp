/*
 * Packs a scanner mode and success callback into a router extra under "mode" and "onSuccess", and
 * reads them back; reading the mode tries a typed ScannerMode, then text, then falls back to
 * single.
 */
#include "quorvel/module/sale/scanner/scanner_route.h"

namespace {
const QString kMode = QStringLiteral("mode");
const QString kOnSuccess = QStringLiteral("onSuccess");
} // namespace

router::Extra ScannerRoute::extraOf(ScannerMode mode, ScannerCallback onSuccess)
{
    router::Extra extra;
    extra.set(kMode, mode);
    extra.set(kOnSuccess, std::move(onSuccess));
    return extra;
}

ScannerMode ScannerRoute::modeOf(const router::Extra& extra)
{
    if (auto mode = extra.get<ScannerMode>(kMode))
        return *mode;
    // Only "continuous" in any letter case picks continuous; any other text, such as "single" or
    // "cont", reads as single.
    if (auto text = extra.get<QString>(kMode))
        return text->compare(QLatin1String("continuous"), Qt::CaseInsensitive) == 0 ? ScannerMode::continuous
                                                                                    : ScannerMode::single;
    return ScannerMode::single;
}

ScannerCallback ScannerRoute::callbackOf(const router::Extra& extra)
{
    return extra.value<ScannerCallback>(kOnSuccess);
}
