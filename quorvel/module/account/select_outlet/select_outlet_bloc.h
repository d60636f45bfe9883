#pragma once
// The outlet-choice controller, one for the whole application: lists the account's outlets and
// sends the choice, storing the session when the answer brings one.

#include "quorvel/module/account/select_outlet/select_outlet_event.h"
#include "quorvel/module/account/select_outlet/select_outlet_state.h"

#include "platform/bloc/bloc.h"

class SelectOutletBloc : public bloc::Bloc<SelectOutletEvent, SelectOutletState> {
public:
    explicit SelectOutletBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(SelectOutletEvent event) override;

private:
    QCoro::Task<void> load(SelectOutletLoad load);
    QCoro::Task<void> save(SelectOutletSave save);
};
