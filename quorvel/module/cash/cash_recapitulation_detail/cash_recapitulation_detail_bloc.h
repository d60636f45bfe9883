#pragma once
// CashRecapitulationDetailBloc: the app-wide controller the closed shift's detail builds under. It
// takes no events and only holds its initial state; the screen does its work itself and looks the
// controller up like every screen looks up its own.

#include "platform/bloc/bloc.h"

#include <variant>

struct CashRecapitulationDetailInitial {
    bool operator==(const CashRecapitulationDetailInitial&) const = default;
};
using CashRecapitulationDetailState = std::variant<CashRecapitulationDetailInitial>;

struct CashRecapitulationDetailNoEvent {};
using CashRecapitulationDetailEvent = std::variant<CashRecapitulationDetailNoEvent>;

class CashRecapitulationDetailBloc : public bloc::Bloc<CashRecapitulationDetailEvent, CashRecapitulationDetailState> {
    Q_OBJECT
public:
    CashRecapitulationDetailBloc() : Bloc(CashRecapitulationDetailInitial{}) {}

protected:
    QCoro::Task<void> handle(CashRecapitulationDetailEvent) override { co_return; }
};
