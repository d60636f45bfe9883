#include "runner/platform_services.h"

#include "platform/winshell/service_registry.h"

namespace host {

// On this desktop the application library reaches each service through Qt or its own platform
// layers; registering tells the engine that the host offers it:
//   audio_playback       Qt Multimedia
//   file_dialogs         Qt's file dialogs
//   cloud_services_core  stand-in: no cloud messaging on this desktop
//   thermal_printers     the devices layer (Bluetooth LE, CUPS, TCP)
//   location             Qt Positioning
//   permissions          stand-in: the desktop grants everything the application asks for
//   document_printing    Qt Print Support
//   object_database      the object database layer inside the application library
//   share_sheet          stand-in: this desktop has no system share sheet
//   bluetooth_le         Qt Bluetooth
//   link_opening         Qt's desktop services
void attachPluginsToEngine(EngineViewController& engine)
{
    for (const char* name : winshell::kPlatformServiceNames)
        engine.registerService(QString::fromLatin1(name));
}

} // namespace host
