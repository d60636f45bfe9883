#pragma once
// OrderReturnBloc: the app-wide controller the order return screen builds under. It takes no events
// and only holds its initial state; the screen does its work itself and looks the controller up
// like every screen looks up its own.

#include "platform/bloc/bloc.h"

#include <variant>

struct OrderReturnInitial {
    bool operator==(const OrderReturnInitial&) const = default;
};
using OrderReturnState = std::variant<OrderReturnInitial>;

struct OrderReturnNoEvent {};
using OrderReturnEvent = std::variant<OrderReturnNoEvent>;

class OrderReturnBloc : public bloc::Bloc<OrderReturnEvent, OrderReturnState> {
    Q_OBJECT
public:
    OrderReturnBloc() : Bloc(OrderReturnInitial{}) {}

protected:
    QCoro::Task<void> handle(OrderReturnEvent) override { co_return; }
};
