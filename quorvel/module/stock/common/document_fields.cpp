/*
 * Adds the shared date and note fields to a form column, date first. They get the object names
 * date and note, by which they can be found.
 */
#include "quorvel/module/stock/common/document_fields.h"

#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"

#include <QVBoxLayout>

namespace stock_fields {

void addDateAndNote(QVBoxLayout* column, const std::optional<QDateTime>& date, bool readOnly, TextController* note,
                    std::function<void(const QDate&)> pickDate)
{
    BaseDateField::Options day;
    day.date = date;
    day.label = i18n::tr("date");
    day.mandatory = true;
    day.readOnly = readOnly;
    // The field reports a date and time, and only its day reaches pickDate. An empty pickDate
    // would throw std::bad_function_call on the first change.
    day.onChanged = [pickDate = std::move(pickDate)](const QDateTime& chosen) { pickDate(chosen.date()); };
    BaseDateField* dateField = BaseWidgets::date(std::move(day));
    dateField->setObjectName(QStringLiteral("date"));
    column->addWidget(dateField);

    BaseTextField::Options text;
    text.controller = note;
    text.readOnly = readOnly;
    text.maxLines = 3;
    text.label = i18n::tr("note");
    BaseTextField* noteField = BaseWidgets::text(std::move(text));
    noteField->setObjectName(QStringLiteral("note"));
    column->addWidget(noteField);
}

} // namespace stock_fields
