/*
 * Runs a raw CUPS job on a pool thread and races it against a timer on the clock port. The timer
 * and the job's result both feed one Completion, so printRaw returns whichever comes first.
 * printRawBlocking is the job itself: find the printer, create a job, send one raw document, and
 * cancel the job on any failure after it exists.
 */
#include "platform/devices/spooler.h"

#include "platform/devices/completion.h"
#include "platform/devices/cups_client.h"
#include "platform/devices/scoped_timer.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <memory>

namespace devices {

CupsSpooler::CupsSpooler(std::chrono::milliseconds timeout, bloc::Clock* clock, Body body)
    : m_timeout(timeout), m_clock(clock), m_body(body ? std::move(body) : Body(&CupsSpooler::printRawBlocking))
{
}

QCoro::Task<SpoolStatus> CupsSpooler::printRaw(QString printerName, QString documentName, QByteArray bytes)
{
    const Completion<SpoolStatus> done;
    bloc::Clock& clock = m_clock ? *m_clock : bloc::Clock::instance();
    // The timer belongs to the coroutine frame and is cancelled when printRaw returns.
    ScopedTimer limit(clock.singleShot(m_timeout.count(), [done] { done.set(SpoolStatus::TimedOut); }));
    // The result comes back to the event loop's thread, where the waiting coroutine resumes.
    QThreadPool::globalInstance()->start([done, body = m_body, printerName, documentName, bytes] {
        const SpoolStatus status = body(printerName, documentName, bytes);
        // Posting the set to the application's thread makes the awaiting coroutine resume there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, status] { done.set(status); }, Qt::QueuedConnection);
    });
    co_return co_await done;
}

SpoolStatus CupsSpooler::printRawBlocking(const QString& printerName, const QString& documentName,
                                          const QByteArray& bytes)
{
    const QByteArray name = printerName.toUtf8();
    const QByteArray title = documentName.toUtf8();

    const CupsClient* cups = CupsClient::get();
    if (!cups)
        return SpoolStatus::PrinterNotFound;
    const auto freeDest = [cups](cups_dest_t* d) { cups->freeDests(1, d); };
    std::unique_ptr<cups_dest_t, decltype(freeDest)> dest(
        cups->getNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr), freeDest);
    if (!dest)
        return SpoolStatus::PrinterNotFound;

    const int job = cups->createJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job == 0)
        return SpoolStatus::JobRefused;

    if (cups->startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cups->cancelJob(name.constData(), job);
        return SpoolStatus::JobRefused;
    }
    // An empty payload skips the write but still finishes the document.
    const bool written = bytes.isEmpty()
        || cups->writeRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    // Finishing is attempted even after a failed write; both outcomes are checked afterwards, and
    // either failure cancels the job.
    const bool finished = cups->finishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    if (!written || !finished) {
        cups->cancelJob(name.constData(), job);
        return SpoolStatus::WriteFailed;
    }
    return SpoolStatus::Printed;
}

} // namespace devices
