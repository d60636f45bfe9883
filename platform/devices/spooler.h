#pragma once
// System printers reached through the print spooler, fed raw bytes.

#include "platform/bloc/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>

namespace devices {

enum class SpoolStatus {
    Printed,         // the job was accepted with all its bytes
    PrinterNotFound, // no spooler printer of that name
    JobRefused,      // the spooler would not start the job or its document
    WriteFailed,     // the spooler broke off while taking the bytes
    TimedOut,        // the spooler did not finish taking the job in time
};

class SpoolerPort {
public:
    virtual ~SpoolerPort() = default;
    // One raw job of one document holding all the bytes.
    virtual QCoro::Task<SpoolStatus> printRaw(QString printerName, QString documentName, QByteArray bytes) = 0;
};

// The spooler of this machine: CUPS, raw jobs (no filtering, the printer gets the bytes as
// they are). The CUPS calls block until the scheduler answers, so they run on a pool thread
// while the event loop goes on; the caller waits at most `timeout` (on the clock port) and a
// call still running then is left to finish on its own, its result dropped.
class CupsSpooler : public SpoolerPort {
public:
    using Body
        = std::function<SpoolStatus(const QString& printerName, const QString& documentName, const QByteArray& bytes)>;

    explicit CupsSpooler(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000),
                         bloc::Clock* clock = nullptr, Body body = {});

    QCoro::Task<SpoolStatus> printRaw(QString printerName, QString documentName, QByteArray bytes) override;

    // The blocking CUPS calls of one raw job.
    static SpoolStatus printRawBlocking(const QString& printerName, const QString& documentName,
                                        const QByteArray& bytes);

private:
    std::chrono::milliseconds m_timeout;
    bloc::Clock* m_clock;
    Body m_body;
};

} // namespace devices
