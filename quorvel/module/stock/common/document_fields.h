#pragma once
// The fields every stock document form starts with: its date (mandatory) and its note, both read
// only when a stored document is viewed.

#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>

class QVBoxLayout;
class TextController;

namespace stock_fields {

void addDateAndNote(QVBoxLayout* column, const std::optional<QDateTime>& date, bool readOnly, TextController* note,
                    std::function<void(const QDate&)> pickDate);

} // namespace stock_fields
