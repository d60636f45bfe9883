#pragma once
// The stock-opname form controller, one for the whole application: fetches the countable items
// or a stored document, and creates a new document on the server.

#include "quorvel/module/stock/stock_opname/form/stock_opname_form_event.h"
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_state.h"

#include "platform/bloc/bloc.h"

class StockOpnameFormBloc : public bloc::Bloc<StockOpnameFormEvent, StockOpnameFormState> {
public:
    explicit StockOpnameFormBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(StockOpnameFormEvent event) override;
};
