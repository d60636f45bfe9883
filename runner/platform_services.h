#pragma once
// The platform services the host registers with the engine, in their fixed order.

#include "runner/engine_view_controller.h"

namespace host {

// Registers every platform service with the engine, one call each, in the order of
// winshell::kPlatformServiceNames.
void attachPluginsToEngine(EngineViewController& engine);

} // namespace host
