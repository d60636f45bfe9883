#pragma once
// The production list controller, one for the whole application: fetches the documents of a kind.

#include "quorvel/module/stock/production_list/production_list_event.h"
#include "quorvel/module/stock/production_list/production_list_state.h"

#include "platform/bloc/bloc.h"

class ProductionListBloc : public bloc::Bloc<ProductionListEvent, ProductionListState> {
public:
    explicit ProductionListBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(ProductionListEvent event) override;
};
