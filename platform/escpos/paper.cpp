/*
 * Maps each paper class to its printable width in dots and, per font, its characters per line. A
 * value outside the enumeration falls back to the 80 mm figures.
 */
#include "platform/escpos/paper.h"

namespace escpos {

int printableDots(Paper paper)
{
    switch (paper) {
    case Paper::MM58:
        return 384;
    case Paper::MM72:
        return 512;
    case Paper::MM80:
        return 576;
    }
    return 576;
}

int charsPerLine(Paper paper, Font font)
{
    const bool b = font == Font::B;
    switch (paper) {
    case Paper::MM58:
        return b ? 42 : 32;
    case Paper::MM72:
        return b ? 56 : 42;
    case Paper::MM80:
        return b ? 64 : 48;
    }
    return b ? 64 : 48;
}

} // namespace escpos
