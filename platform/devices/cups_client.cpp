/*
 * Loads the print system's client library at run time and fills a CupsClient with the nine
 * functions the program calls. Callers share one result for the whole process.
 */
#include "platform/devices/cups_client.h"

#include <QtGlobal>

#include <dlfcn.h>
#include <optional>
#include <type_traits>

namespace devices {

const CupsClient* CupsClient::get()
{
    // A function-local static, so the lambda runs once, on the first call from any thread. A
    // failed load is kept as well, so later calls return null at once without trying again.
    static const std::optional<CupsClient> loaded = []() -> std::optional<CupsClient> {
        void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qWarning("devices: the print system's client library is not installed: %s", ::dlerror());
            return std::nullopt;
        }
        CupsClient client;
        bool complete = true;
        // Each lookup casts to the member's own pointer type. complete stays true only if every
        // name resolves, so all nine lookups run before it is checked.
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            complete = complete && function;
        };
        resolve(client.getDests2, "cupsGetDests2");
        resolve(client.freeDests, "cupsFreeDests");
        resolve(client.lastError, "cupsLastError");
        resolve(client.getNamedDest, "cupsGetNamedDest");
        resolve(client.createJob, "cupsCreateJob");
        resolve(client.startDocument, "cupsStartDocument");
        resolve(client.writeRequestData, "cupsWriteRequestData");
        resolve(client.finishDocument, "cupsFinishDocument");
        resolve(client.cancelJob, "cupsCancelJob");
        if (!complete) {
            qWarning("devices: the print system's client library lacks a function this program uses");
            return std::nullopt;
        }
        return client;
    }();
    return loaded ? &*loaded : nullptr;
}

} // namespace devices
