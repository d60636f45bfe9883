#pragma once
// The order-line editor's controller, one for the whole application: the stock left of an item
// and the staff pull of the editor's staff section.

#include "quorvel/module/sale/item/item_event.h"
#include "quorvel/module/sale/item/item_state.h"

#include "platform/bloc/bloc.h"

class ItemBloc : public bloc::Bloc<ItemEvent, ItemState> {
public:
    explicit ItemBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(ItemEvent event) override;

private:
    QCoro::Task<void> checkStock(qint64 itemId);
    QCoro::Task<void> staffSync();
};
