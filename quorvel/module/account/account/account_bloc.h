#pragma once
// AccountBloc: the app-wide controller the account screen builds under. It takes no events and only
// holds its initial state; the screen does its work itself and looks the controller up like every
// screen looks up its own.

#include "platform/bloc/bloc.h"

#include <variant>

struct AccountInitial {
    bool operator==(const AccountInitial&) const = default;
};
using AccountState = std::variant<AccountInitial>;

struct AccountNoEvent {};
using AccountEvent = std::variant<AccountNoEvent>;

class AccountBloc : public bloc::Bloc<AccountEvent, AccountState> {
    Q_OBJECT
public:
    AccountBloc() : Bloc(AccountInitial{}) {}

protected:
    QCoro::Task<void> handle(AccountEvent) override { co_return; }
};
