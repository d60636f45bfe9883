#include "platform/winshell/apartment.h"

namespace winshell {

namespace {
int depth = 0; // touched only from the main thread
}

bool initApartment()
{
    ++depth;
    return true;
}

void uninitApartment()
{
    if (depth > 0)
        --depth;
}

int apartmentDepth()
{
    return depth;
}

} // namespace winshell
