#pragma once
// What the production list asks of its controller.

#include <variant>

// Fetches the documents of one kind.
struct ProductionListLoad {
    bool unkitting = false;
};

using ProductionListEvent = std::variant<ProductionListLoad>;
