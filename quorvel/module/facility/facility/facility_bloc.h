#pragma once
// The facility board's controller, one for the whole application: the board's pull of the
// facilities changed on the server.

#include "quorvel/module/facility/facility/facility_event.h"
#include "quorvel/module/facility/facility/facility_state.h"

#include "platform/bloc/bloc.h"

class FacilityBloc : public bloc::Bloc<FacilityEvent, FacilityState> {
public:
    explicit FacilityBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(FacilityEvent event) override;
};
