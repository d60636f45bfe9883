#include "platform/devices/spooler.h"

#include <cups/cups.h>

#include <memory>

namespace devices {

QCoro::Task<SpoolStatus> CupsSpooler::printRaw(QString printerName, QString documentName, QByteArray bytes)
{
    const QByteArray name = printerName.toUtf8();
    const QByteArray title = documentName.toUtf8();

    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr), [](cups_dest_t* d) { cupsFreeDests(1, d); });
    if (!dest)
        co_return SpoolStatus::PrinterNotFound;

    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job == 0)
        co_return SpoolStatus::JobRefused;

    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob(name.constData(), job);
        co_return SpoolStatus::JobRefused;
    }
    const bool written = bytes.isEmpty()
        || cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    if (!written || !finished) {
        cupsCancelJob(name.constData(), job);
        co_return SpoolStatus::WriteFailed;
    }
    co_return SpoolStatus::Printed;
}

} // namespace devices
