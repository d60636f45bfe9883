/*
 * Edits a number in the Indonesian form (dots between thousands, a comma before the decimals)
 * through a line edit tied to a TextController. Each user edit goes through format, which rewrites
 * the text and the caret. tryParse then turns the shown text into m_value, and the text is copied
 * into the controller with m_syncing set, so the controller's echo does not overwrite the line.
 * check and save read m_value, not the text. Text set through the controller is shown as given and
 * is not regrouped.
 */
#include "base/src/widget/base_numeric_field.h"

#include "base/src/widget/base_theme.h"

#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// A whole text of digits with at most one decimal mark and an optional leading minus.
std::optional<double> parseStrict(const QString& text, QChar decimal)
{
    // An empty text gives no number, so tryParse falls back to 0 for it.
    if (text.isEmpty())
        return std::nullopt;
    bool seenDigit = false;
    bool seenDecimal = false;
    // Rejects a second decimal mark, a minus anywhere but first, and any other character. For
    // example, with ',' as the mark, "1,2,3" fails at the second comma.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit())
            seenDigit = true;
        else if (c == decimal && !seenDecimal)
            seenDecimal = true;
        else if (!(c == QLatin1Char('-') && i == 0))
            return std::nullopt;
    }
    // Catches texts such as "-" or "," that pass the loop but hold no digit.
    if (!seenDigit)
        return std::nullopt;
    QString plain = text;
    plain.replace(decimal, QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

double BaseNumericField::tryParse(const QString& text)
{
    // Dots are dropped wherever they stand before parsing: "1.234,5" becomes "1234,5", which reads
    // as 1234.5, and "1.5" reads as 15.
    QString indonesian = text;
    indonesian.remove(QLatin1Char('.'));
    if (auto value = parseStrict(indonesian, QLatin1Char(',')))
        return *value;
    if (auto value = parseStrict(text, QLatin1Char('.')))
        return *value;
    // Empty or unreadable text reads as 0.
    return 0;
}

BaseNumericField::Formatted BaseNumericField::format(const QString& text, int cursor)
{
    // The characters that count: digits, and the first comma. Remember how many of them stood
    // before the caret, so the caret lands after the same one once the dots move.
    QString kept;
    int keptBeforeCursor = 0;
    bool comma = false;
    // Counts only the kept characters before the caret, so caret positions of dropped characters
    // never shift the count.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool keep = c.isDigit() || (c == QLatin1Char(',') && !comma);
        if (!keep)
            continue;
        if (c == QLatin1Char(','))
            comma = true;
        kept += c;
        if (i < cursor)
            ++keptBeforeCursor;
    }
    QString whole = comma ? kept.left(kept.indexOf(QLatin1Char(','))) : kept;
    const QString fraction = comma ? kept.mid(kept.indexOf(QLatin1Char(','))) : QString();

    // Leading zeros of the whole part go (one stays before a comma or alone).
    int dropped = 0;
    // Example: "007" becomes "7" with dropped = 2; a lone "0" is kept.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) {
        whole.remove(0, 1);
        ++dropped;
    }
    // Example: ",5" becomes "0,5". dropped goes to -1, so the caret count grows by one for the
    // added zero.
    if (whole.isEmpty() && comma) {
        whole = QStringLiteral("0");
        --dropped; // one character was added in front
    }
    // A caret that stood among the dropped zeros clamps to the start.
    keptBeforeCursor = qMax(0, keptBeforeCursor - dropped);

    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        // Inserts a dot wherever the digits left to place are a multiple of three. Example:
        // "12345" becomes "12.345" (a dot before i = 2, where 3 remain).
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += whole[i];
    }
    Formatted result;
    result.text = grouped + fraction;
    int counted = 0;
    int position = 0;
    // Walks the new text until it has passed as many kept characters as stood before the old
    // caret, skipping dots. For "12345" with the caret at 5, it stops at 6, after the '5' of
    // "12.345".
    while (position < result.text.size() && counted < keptBeforeCursor) {
        if (result.text[position] != QLatin1Char('.'))
            ++counted;
        ++position;
    }
    result.cursor = position;
    return result;
}

BaseNumericField::BaseNumericField(Options options, QWidget* parent)
    : BaseFormField(options.label, options.mandatory, options.readOnly, 55, parent), m_options(std::move(options)),
      m_controller(m_options.controller)
{
    setObjectName(QStringLiteral("numericField"));
    // Without a controller the field starts empty and m_value starts at 0.
    const QString start = m_controller ? m_controller->text() : QString();
    m_value = tryParse(start);

    m_line = new QLineEdit(start, box());
    m_line->setObjectName(QStringLiteral("input"));
    m_line->setAlignment(m_options.textAlign | Qt::AlignVCenter);
    m_line->setReadOnly(m_options.readOnly);
    m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    boxLayout()->addWidget(m_line, 1);
    if (m_options.suffix) {
        QLabel* suffix = BaseTheme::label(*m_options.suffix, 16);
        suffix->setObjectName(QStringLiteral("suffix"));
        boxLayout()->addWidget(suffix);
    }
    if (m_options.suffixIcon)
        boxLayout()->addWidget(m_options.suffixIcon);
    // textEdited fires only on user edits, not on setText, so the regrouping does not rerun on its
    // own output.
    connect(m_line, &QLineEdit::textEdited, this, &BaseNumericField::userEdited);

    if (m_controller) {
        connect(m_controller, &TextController::textChanged, this, [this](const QString& text) {
            // setText does not emit textEdited, so text arriving from the controller is not
            // regrouped.
            if (!m_syncing && m_line->text() != text)
                m_line->setText(text);
        });
    }
}

void BaseNumericField::userEdited(const QString& text)
{
    const Formatted formatted = format(text, m_line->cursorPosition());
    // Only calls setText when the text changed, since setText moves the caret to the end. The
    // caret is then placed in either case.
    if (formatted.text != text) {
        m_line->setText(formatted.text);
    }
    m_line->setCursorPosition(formatted.cursor);
    m_value = tryParse(formatted.text);
    if (m_controller) {
        // While set, the controller's textChanged handler leaves the line alone, so the echo of
        // this edit cannot reset the caret.
        m_syncing = true;
        m_controller->setText(formatted.text);
        m_syncing = false;
    }
    if (m_options.onChanged)
        m_options.onChanged(formatted.text);
}

std::optional<QString> BaseNumericField::check() const
{
    // A validator replaces the whole built-in check, including the mandatory rule. It always
    // receives a value, 0 for empty text.
    if (m_options.validator)
        return m_options.validator(m_value);
    // An empty text reads as 0, yet a mandatory field left empty has not been filled in.
    if (m_options.mandatory && m_line->text().trimmed().isEmpty())
        return i18n::tr("this_field_is_required");
    return std::nullopt;
}

void BaseNumericField::save()
{
    // Hands over the parsed number, 0 when the field is empty.
    if (m_options.onSaved)
        m_options.onSaved(m_value);
}
