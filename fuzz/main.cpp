// A libFuzzer program for one reader family, chosen by QUORVEL_FUZZ_ENTRY at build time.

#include "fuzz/readers.h"

#include <QCoreApplication>

#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Some readers use Qt's locale and file classes, which want an application object.
    static auto app = std::make_unique<QCoreApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QUORVEL_FUZZ_ENTRY(data, size);
    return 0;
}
