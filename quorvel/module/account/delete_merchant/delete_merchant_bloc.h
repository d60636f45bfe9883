#pragma once
// The merchant-deletion controller, one for the whole application: asks the API server to delete
// all data of the signed-in merchant.

#include "quorvel/module/account/delete_merchant/delete_merchant_event.h"
#include "quorvel/module/account/delete_merchant/delete_merchant_state.h"

#include "platform/bloc/bloc.h"

class DeleteMerchantBloc : public bloc::Bloc<DeleteMerchantEvent, DeleteMerchantState> {
public:
    explicit DeleteMerchantBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(DeleteMerchantEvent event) override;
};
