#include "quorvel/peripheral/print_dispatch.h"

#include "platform/bloc/task_runner.h"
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

// Deliveries nobody waits for still report what goes wrong in the log.
void printInBackground(QByteArray bytes, const Printer& printer, const QString& label)
{
    bloc::TaskRunner::global().run(Printers::print(std::move(bytes), printer), label);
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
        if (checklistMode > 0 && printer.checklistPaperEnabled()) {
            // Built now, after the previous printer has finished: the lines it recorded are
            // already left out in new-lines mode.
            const ChecklistPaperPrintHolder checklist
                = ChecklistPaperPrintHolder::build(allLines, printer.categories(), order);
            bytes += co_await checklist.ticket(printer);
        }
        if (!bytes.isEmpty())
            co_await Printers::print(bytes, printer);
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
        if (!bytes.isEmpty())
            printInBackground(bytes, printer, QStringLiteral("label print"));
    }
}

QCoro::Task<void> CashRecapitulationExtension::print(CashRecapitulation record)
{
    PrintDocuments& documents = PrintDocuments::getInstance();
    for (const Printer& printer : PrinterDao::all()) {
        if (!printer.cashRecapitulationEnabled())
            continue;
        const QByteArray bytes = co_await documents.shiftReport(record, printer);
        printInBackground(bytes, printer, QStringLiteral("shift report print"));
    }
}
