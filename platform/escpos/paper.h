#pragma once
// What a thermal receipt printer can put on one line, per paper class and font.

namespace escpos {

// Paper classes by printable width. The numbers are the classes' own (1 = 58 mm).
enum class Paper { MM58 = 1, MM72 = 2, MM80 = 3 };

// Font A is the standard 12×24 font, font B the condensed 9×17 one.
enum class Font { A, B };

// Printable width in dots (8 dots per millimetre).
int printableDots(Paper paper);

// Characters that fit on one line of that paper in that font.
int charsPerLine(Paper paper, Font font);

} // namespace escpos
