#pragma once
// The stock-opname list controller, one for the whole application: fetches the documents.

#include "quorvel/module/stock/stock_opname/list/stock_opname_list_event.h"
#include "quorvel/module/stock/stock_opname/list/stock_opname_list_state.h"

#include "platform/bloc/bloc.h"

class StockOpnameListBloc : public bloc::Bloc<StockOpnameListEvent, StockOpnameListState> {
public:
    explicit StockOpnameListBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(StockOpnameListEvent event) override;
};
