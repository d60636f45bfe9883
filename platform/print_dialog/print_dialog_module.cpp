// The print dialog module (print_dialog.so): the desktop's print dialog through Qt Print Support,
// behind the interface of print_dialog.h. Only its entry point is seen from outside.

#include "platform/print_dialog/print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

extern "C" Q_DECL_EXPORT bool quorvel_print_dialog_print(const QString* name, const QPageLayout* layout,
                                                         const std::function<void(QPagedPaintDevice&)>* paint)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(*name);
    printer.setFullPage(true);
    printer.setPageLayout(*layout);
    QPrintDialog dialog(&printer);
    dialog.setWindowTitle(*name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    (*paint)(printer);
    return true;
}
