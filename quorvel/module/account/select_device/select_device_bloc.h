#pragma once
// The device-choice controller, one for the whole application: lists the outlet's devices and
// binds this installation to one, storing the session the answer brings.

#include "quorvel/module/account/select_device/select_device_event.h"
#include "quorvel/module/account/select_device/select_device_state.h"

#include "platform/bloc/bloc.h"

class SelectDeviceBloc : public bloc::Bloc<SelectDeviceEvent, SelectDeviceState> {
public:
    explicit SelectDeviceBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(SelectDeviceEvent event) override;

private:
    QCoro::Task<void> load(SelectDeviceLoad load);
    QCoro::Task<void> save(SelectDeviceSave save);
};
