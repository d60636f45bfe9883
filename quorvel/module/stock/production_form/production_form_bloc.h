#pragma once
// The production form controller, one for the whole application: the producible items, the
// material rows of an item, a stored document, and the creation of a new one.

#include "quorvel/module/stock/production_form/production_form_event.h"
#include "quorvel/module/stock/production_form/production_form_state.h"

#include "platform/bloc/bloc.h"

class ProductionFormBloc : public bloc::Bloc<ProductionFormEvent, ProductionFormState> {
public:
    explicit ProductionFormBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(ProductionFormEvent event) override;
};
