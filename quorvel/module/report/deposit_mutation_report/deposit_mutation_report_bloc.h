#pragma once
// The deposit-mutation report controller, one for the whole application: asks the sale server for
// the movements of the customers' deposits over a period.

#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_event.h"
#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_state.h"

#include "platform/bloc/bloc.h"

class DepositMutationReportBloc : public bloc::Bloc<DepositMutationReportEvent, DepositMutationReportState> {
public:
    explicit DepositMutationReportBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(DepositMutationReportEvent event) override;
};
