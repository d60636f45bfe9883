#pragma once
// Reading a counted quantity as the cashier typed it: Indonesian notation ("1.250" is one
// thousand two hundred and fifty, "2,5" two and a half), or a plain number when that is how the
// text reads ("2.5" with one decimal point and no grouping). Text that is no number, or a negative
// count, is refused rather than read as 0, so a typing slip never reaches the server as a count.

#include <QString>

#include <optional>

namespace stock {

// The quantity, or none when the text is empty, not a number, or negative.
std::optional<double> parseQuantity(const QString& text);

// The message for a quantity field: none when the text reads; "this_field_is_required" when it
// is empty; "quantity_must_be_a_number" otherwise.
std::optional<QString> quantityProblem(const QString& text);

} // namespace stock
