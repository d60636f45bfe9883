/*
 * Forwards print() to the dialog module's entry point, which is looked up once on the first call.
 * When that lookup yields nothing, print() returns false without showing anything.
 */
#include "platform/print_dialog/print_dialog.h"

#include "platform/module/module_library.h"

namespace printdialog {

bool print(const QString& name, const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint)
{
    static const auto show = modules::entryPoint<QuorvelPrintDialogFn>(QStringLiteral("print_dialog.so"),
                                                                       QUORVEL_PRINT_DIALOG_SYMBOL_PRINT);
    return show && show(&name, &layout, &paint);
}

} // namespace printdialog
