#pragma once
// The promotions-list controller, one for the whole application: refreshes the stored promotions from
// the server.

#include "quorvel/module/catalogue/promotion_list/promotion_list_event.h"
#include "quorvel/module/catalogue/promotion_list/promotion_list_state.h"

#include "platform/bloc/bloc.h"

class PromotionListBloc : public bloc::Bloc<PromotionListEvent, PromotionListState> {
public:
    explicit PromotionListBloc(QObject* parent = nullptr);

protected:
    QCoro::Task<void> handle(PromotionListEvent event) override;
};
