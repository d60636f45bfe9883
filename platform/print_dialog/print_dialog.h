#pragma once
// Printing a document on a printer the user picks in the desktop's print dialog. The dialog is
// shown by a module of its own (print_dialog.so, see platform/module), opened the first time a
// document is printed so; where the module cannot be opened nothing is printed.

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>

#include <functional>

namespace printdialog {

// Shows the dialog for a document named name, laid out as layout; once the user accepts it,
// paint draws the document on the chosen printer. False when the user cancels or there is no
// dialog to show.
bool print(const QString& name, const QPageLayout& layout, const std::function<void(QPagedPaintDevice&)>& paint);

} // namespace printdialog

// The module's entry point.
extern "C" {
using QuorvelPrintDialogFn
    = bool (*)(const QString* name, const QPageLayout* layout, const std::function<void(QPagedPaintDevice&)>* paint);
}
#define QUORVEL_PRINT_DIALOG_SYMBOL_PRINT "quorvel_print_dialog_print"
