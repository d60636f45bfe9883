#pragma once
// System printers reached through the print spooler, fed raw bytes.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace devices {

enum class SpoolStatus {
    Printed,         // the job was accepted with all its bytes
    PrinterNotFound, // no spooler printer of that name
    JobRefused,      // the spooler would not start the job or its document
    WriteFailed,     // the spooler broke off while taking the bytes
};

class SpoolerPort {
public:
    virtual ~SpoolerPort() = default;
    // One raw job of one document holding all the bytes.
    virtual QCoro::Task<SpoolStatus> printRaw(QString printerName, QString documentName, QByteArray bytes) = 0;
};

// The spooler of this machine: CUPS, raw jobs (no filtering, the printer gets the bytes as
// they are). The calls talk to the local scheduler and return within its own time-outs.
class CupsSpooler : public SpoolerPort {
public:
    QCoro::Task<SpoolStatus> printRaw(QString printerName, QString documentName, QByteArray bytes) override;
};

} // namespace devices
