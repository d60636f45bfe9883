#include "quorvel/peripheral/print_dispatch.h"

#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "quorvel/holder/checklist_paper_print_holder.h"
#include "quorvel/holder/label_print_holder.h"
#include "quorvel/peripheral/printers.h"
#include "quorvel/realm/printer_dao.h"

#include <stdexcept>

namespace {

class MissingDocuments : public PrintDocuments {
public:
    QCoro::Task<QByteArray> receipt(Order, bool, Printer) override
    {
        throw std::logic_error("no receipt document in place");
        co_return {};
    }
    QCoro::Task<QByteArray> receiptStyle2(Order, Printer) override
    {
        throw std::logic_error("no style-2 receipt in place");
        co_return {};
    }
    QCoro::Task<QByteArray> shiftReport(CashRecapitulation, Printer) override
    {
        throw std::logic_error("no shift report in place");
        co_return {};
    }
    QCoro::Task<QByteArray> sampleReceipt(Printer) override
    {
        throw std::logic_error("no sample receipt in place");
        co_return {};
    }
    void sendToFulfillmentDisplays(const Order&) override {}
};

std::unique_ptr<PrintDocuments>& documentsSlot()
{
    static std::unique_ptr<PrintDocuments> slot;
    return slot;
}

// Sends one job and tells the cashier which printer did not print it. An unreachable printer
// has already been reported by the transport. True only when the printer took the whole job.
QCoro::Task<bool> deliver(QByteArray bytes, Printer printer)
{
    const PrintOutcome outcome = co_await Printers::print(std::move(bytes), printer);
    if (outcome == PrintOutcome::DeliveryFailed) {
        const QStringList names{printer.name().value_or(QString())};
        const QString message = i18n::tr("printing_failed_on_printer", names);
        co_await ThermalPrinterService::getInstance().showError(message);
    }
    co_return outcome == PrintOutcome::Printed;
}

QCoro::Task<void> deliverInBackground(QByteArray bytes, Printer printer)
{
    co_await deliver(std::move(bytes), std::move(printer));
}

bool isLabelPrinter(const Printer& printer)
{
    return printer.mode() == QLatin1String("LABEL_TSPL") || printer.mode() == QLatin1String("LABEL_CPCL");
}

} // namespace

PrintDocuments& PrintDocuments::getInstance()
{
    auto& slot = documentsSlot();
    if (!slot)
        slot = std::make_unique<MissingDocuments>();
    return *slot;
}

void PrintDocuments::setInstance(std::unique_ptr<PrintDocuments> documents)
{
    documentsSlot() = std::move(documents);
}

void PrintDocuments::resetInstance()
{
    documentsSlot().reset();
}

QCoro::Task<void> OrderExtension::printReceipt(Order order, int checklistMode, int receiptCount, bool copy)
{
    PrintDocuments& documents = PrintDocuments::getInstance();
    const bool allLines = checklistMode == 1;
    for (const Printer& printer : PrinterDao::all()) {
        QByteArray bytes;
        if (receiptCount > 0 && printer.receiptEnabled()) {
            if (printer.receiptStyle() == QLatin1String("STYLE_2"))
                bytes += co_await documents.receiptStyle2(order, printer);
            else
                bytes += co_await documents.receipt(order, copy, printer);
        }
        std::optional<ChecklistPaperPrintHolder> checklist;
        if (checklistMode > 0 && printer.checklistPaperEnabled()) {
            // Built now, after the previous printer has finished: the lines it printed are
            // already left out in new-lines mode.
            checklist = ChecklistPaperPrintHolder::build(allLines, printer.categories(), order);
            bytes += co_await checklist->ticket(printer);
        }
        if (bytes.isEmpty())
            continue;
        // Lines of a job the printer did not take stay unprinted, so a reprint of new lines
        // sends them.
        if (co_await deliver(bytes, printer) && checklist)
            checklist->recordPrinted(order);
    }
    documents.sendToFulfillmentDisplays(order);
}

QCoro::Task<void> OrderExtension::printLabel(Order order, int labelMode)
{
    if (labelMode <= 0)
        co_return;
    const bool allLines = labelMode == 1;
    for (const Printer& printer : PrinterDao::all()) {
        if (!isLabelPrinter(printer))
            continue;
        const LabelPrintHolder labels
            = LabelPrintHolder::build(allLines, printer.categories(), printer.labelColumns(), order);
        const QByteArray bytes = co_await labels.ticket(printer);
        // Awaited so that the lines are recorded only once printed, and before the next label
        // printer's build, which leaves them out in new-lines mode.
        if (!bytes.isEmpty() && co_await deliver(bytes, printer))
            labels.recordPrinted(order);
    }
}

QCoro::Task<void> CashRecapitulationExtension::print(CashRecapitulation record)
{
    PrintDocuments& documents = PrintDocuments::getInstance();
    for (const Printer& printer : PrinterDao::all()) {
        if (!printer.cashRecapitulationEnabled())
            continue;
        const QByteArray bytes = co_await documents.shiftReport(record, printer);
        bloc::TaskRunner::global().run(deliverInBackground(bytes, printer), QStringLiteral("shift report print"));
    }
}
