#pragma once
// How the sale screen hands a code reader to the scanner route: the extra {"mode",
// "onSuccess"}. In single mode an answer is an error to show (none: accepted, the scanner
// closes); in continuous mode it is the confirmation to show (none: nothing shown).

#include "platform/router/extra.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace sale {

enum class ScanMode { single, continuous };
using ScanCallback = std::function<QCoro::Task<std::optional<QString>>(QString)>;

inline router::Extra scannerExtra(ScanMode mode, ScanCallback onSuccess)
{
    return router::Extra{{QStringLiteral("mode"), mode}, {QStringLiteral("onSuccess"), std::move(onSuccess)}};
}

} // namespace sale
