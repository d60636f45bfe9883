#pragma once
// OrderDetailBloc: the app-wide controller the open order's detail builds under. It takes no events
// and only holds its initial state; the screen does its work itself and looks the controller up
// like every screen looks up its own.

#include "platform/bloc/bloc.h"

#include <variant>

struct OrderDetailInitial {
    bool operator==(const OrderDetailInitial&) const = default;
};
using OrderDetailState = std::variant<OrderDetailInitial>;

struct OrderDetailNoEvent {};
using OrderDetailEvent = std::variant<OrderDetailNoEvent>;

class OrderDetailBloc : public bloc::Bloc<OrderDetailEvent, OrderDetailState> {
    Q_OBJECT
public:
    OrderDetailBloc() : Bloc(OrderDetailInitial{}) {}

protected:
    QCoro::Task<void> handle(OrderDetailEvent) override { co_return; }
};
