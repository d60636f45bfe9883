#pragma once
// Decimals written as text in tests: dec("12.50").

#include "platform/objectdb/values.h"

namespace testsupport {

inline objectdb::Decimal128 dec(const char* text)
{
    return objectdb::Decimal128(text);
}

} // namespace testsupport
