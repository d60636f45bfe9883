#pragma once
// The route extra of the scanner ("/scanner"): {"mode": ScannerMode, "onSuccess": ScannerCallback}.
//
//     router->push(routes::sale::scanner, ScannerRoute::extraOf(ScannerMode::single, callback));
//
// The callback gets each code read and answers an optional text: in single mode a non-empty
// answer is an error to show (the scanner stays open), none or empty closes the scanner; in
// continuous mode a non-empty answer is confirmed as scanned and the scanner stays open.

#include "platform/router/extra.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

enum class ScannerMode { single, continuous };
enum class ScannerType { camera, text };
enum class ScannerCase { normal, upper, lower };

using ScannerCallback = std::function<QCoro::Task<std::optional<QString>>(QString code)>;

struct ScannerRoute {
    static router::Extra extraOf(ScannerMode mode, ScannerCallback onSuccess);
    // The mode of the extra ("single"/"continuous" as text is read too); single when absent.
    static ScannerMode modeOf(const router::Extra& extra);
    static ScannerCallback callbackOf(const router::Extra& extra);
};
