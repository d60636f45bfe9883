#pragma once
// The staff-list controller, one for the whole application: refreshes the stored staff from the
// server.

#include "quorvel/module/catalogue/staff/staff_event.h"
#include "quorvel/module/catalogue/staff/staff_state.h"

#include "platform/bloc/bloc.h"

class StaffBloc : public bloc::Bloc<StaffEvent, StaffState> {
public:
    explicit StaffBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(StaffEvent event) override;
};
