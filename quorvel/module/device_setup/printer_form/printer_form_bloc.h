#pragma once
// The printer-form controller, one for the whole application: stores a printer record.

#include "quorvel/module/device_setup/printer_form/printer_form_event.h"
#include "quorvel/module/device_setup/printer_form/printer_form_state.h"

#include "platform/bloc/bloc.h"

class PrinterFormBloc : public bloc::Bloc<PrinterFormEvent, PrinterFormState> {
public:
    explicit PrinterFormBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(PrinterFormEvent event) override;
};
