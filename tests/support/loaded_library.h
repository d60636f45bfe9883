#pragma once
// Whether a shared library is loaded into this program already (by its file name, e.g.
// "libQt6Charts.so.6"); loads nothing.

#include <dlfcn.h>

namespace testsupport {

inline bool libraryLoaded(const char* fileName)
{
    void* library = ::dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
    if (library)
        ::dlclose(library);
    return library != nullptr;
}

} // namespace testsupport
