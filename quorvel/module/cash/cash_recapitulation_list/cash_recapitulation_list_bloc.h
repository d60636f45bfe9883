#pragma once
// The cash-recapitulation list controller, one for the whole application: the pull of the
// closed shifts, and the open shift's figures that start a closing.

#include "quorvel/module/cash/cash_recapitulation_list/cash_recapitulation_list_event.h"
#include "quorvel/module/cash/cash_recapitulation_list/cash_recapitulation_list_state.h"

#include "platform/bloc/bloc.h"

class CashRecapitulationListBloc : public bloc::Bloc<CashRecapitulationListEvent, CashRecapitulationListState> {
public:
    explicit CashRecapitulationListBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(CashRecapitulationListEvent event) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> detail();
};
