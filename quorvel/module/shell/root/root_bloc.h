#pragma once
// RootBloc: the navigation shell's controller. It takes no events and only holds its initial
// state; the shell listens to it like every screen listens to its own.

#include "platform/bloc/bloc.h"

#include <variant>

struct RootInitial {};
using RootState = std::variant<RootInitial>;

struct RootNoEvent {};
using RootEvent = std::variant<RootNoEvent>;

class RootBloc : public bloc::Bloc<RootEvent, RootState> {
    Q_OBJECT
public:
    RootBloc() : Bloc(RootInitial{}) {}

protected:
    QCoro::Task<void> handle(RootEvent) override { co_return; }
};
