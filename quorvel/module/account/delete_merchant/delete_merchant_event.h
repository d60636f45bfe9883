/*
 * One event, with no data: delete the signed-in merchant's data.
 */
#pragma once

#include <variant>

struct DeleteMerchantSave {};

using DeleteMerchantEvent = std::variant<DeleteMerchantSave>;
