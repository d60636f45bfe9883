#pragma once
// What the promotions list asks of its controller.

#include <variant>

// Downloads the promotions changed since the stored version (pull-to-refresh).
struct PromotionListLoad {};

using PromotionListEvent = std::variant<PromotionListLoad>;
