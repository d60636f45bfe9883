/*
 * Handles the one save event. It reports loading for the entry's id and writes the entry to the
 * local store. It then reports success only when the write did not throw, and ends with finished
 * for that id either way.
 */
#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_bloc.h"

#include "quorvel/realm/cash_in_out_dao.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

CashInOutFormBloc::CashInOutFormBloc(QObject* parent) : Bloc(CashInOutFormInitial{}, parent) {}

QCoro::Task<void> CashInOutFormBloc::handle(CashInOutFormEvent event)
{
    // The event variant has only CashInOutFormSave, so std::get cannot throw here.
    const CashInOut& entry = std::get<CashInOutFormSave>(event).entry;
    const QString id = entry.id().toHex();
    emitState(CashInOutFormSaveLoading{id});
    bool saved = false;
    try {
        CashInOutDao::insertOrUpdate(entry);
        saved = true;
    } catch (const std::exception&) {
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    }
    if (saved)
        emitState(CashInOutFormSaveSuccess{id});
    // Finished follows both success and failure, so the page's save flow ends either way.
    emitState(CashInOutFormSaveFinished{id});
    co_return;
}
