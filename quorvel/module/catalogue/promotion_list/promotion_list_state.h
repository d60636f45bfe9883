#pragma once
// What the promotions-list controller tells its screen: the download has no success state.

#include <variant>

struct PromotionListInitial {};
struct PromotionListLoadLoading {};
struct PromotionListLoadFinished {};

using PromotionListState = std::variant<PromotionListInitial, PromotionListLoadLoading, PromotionListLoadFinished>;
