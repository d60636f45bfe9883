#pragma once
// The print system's client library, opened the first time a system printer is listed or printed
// to. Linked, it was loaded by every start of the program together with the TLS and discovery
// libraries it brings, a good part of the time to the first frame, for a feature most counters
// never use.

#include <cups/cups.h>

namespace devices {

struct CupsClient {
    decltype(&::cupsGetDests2) getDests2 = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsLastError) lastError = nullptr;
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsCancelJob) cancelJob = nullptr;

    // The library's functions, loaded once from any thread; null when the library is not
    // installed or lacks one of them (then there are no system printers).
    static const CupsClient* get();
};

} // namespace devices
