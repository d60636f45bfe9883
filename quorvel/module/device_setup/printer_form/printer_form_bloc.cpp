/*
 * Stores a printer on request and reports progress as states that carry the printer's hex id:
 * loading first, success only when the store did not throw, and finished in every case. The form
 * page matches these states by id, because this one controller serves every form.
 */
#include "quorvel/module/device_setup/printer_form/printer_form_bloc.h"

#include "quorvel/realm/printer_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

PrinterFormBloc::PrinterFormBloc(QObject* parent) : Bloc(PrinterFormInitial{}, parent) {}

QCoro::Task<void> PrinterFormBloc::handle(PrinterFormEvent event)
{
    // PrinterFormEvent holds only PrinterFormSave, so std::get cannot fail here.
    const Printer& printer = std::get<PrinterFormSave>(event).printer;
    const QString id = printer.id().toHex();
    emitState(PrinterFormSaveLoading{id});
    bool saved = false;
    try {
        PrinterDao::save(printer);
        saved = true;
    } catch (const std::exception&) {
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    }
    if (saved)
        emitState(PrinterFormSaveSuccess{id});
    emitState(PrinterFormSaveFinished{id});
    co_return;
}
