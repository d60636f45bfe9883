#pragma once
// One entry per family of readers that take bytes from outside: the libFuzzer targets call them
// with generated inputs and the test suite replays the committed corpus through the same calls.
// Each answers whether the input was taken (true) or refused cleanly (false); anything else (a
// crash, an exception of another kind, a sanitizer report) is a fault.

#include <cstddef>
#include <cstdint>

namespace fuzz {

bool httpResponse(const std::uint8_t* data, std::size_t size);   // the transport's answer parser
bool serverPayloads(const std::uint8_t* data, std::size_t size); // a reader's letter, then its JSON
bool orderJson(const std::uint8_t* data, std::size_t size);      // an order as the server sends it
bool extendedJson(const std::uint8_t* data, std::size_t size);   // a stored record's extended JSON
bool preferenceFile(const std::uint8_t* data, std::size_t size); // the preference file at opening

} // namespace fuzz
