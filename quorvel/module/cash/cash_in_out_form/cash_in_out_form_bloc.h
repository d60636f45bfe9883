#pragma once
// The cash in/out form controller, one for the whole application: stores an entry on the device.
// The entries reach the server only with the shift closing.

#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_event.h"
#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_state.h"

#include "platform/bloc/bloc.h"

class CashInOutFormBloc : public bloc::Bloc<CashInOutFormEvent, CashInOutFormState> {
public:
    explicit CashInOutFormBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(CashInOutFormEvent event) override;
};
