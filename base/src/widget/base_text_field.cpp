/*
 * Edits text in a QLineEdit when maxLines is at most one, otherwise in a QPlainTextEdit, and keeps
 * its own form value in step with an optional TextController. User edits flow into m_value, the
 * controller and onChanged. Controller changes flow only into the editor, so they reach m_value
 * with the next user edit. The m_syncing flag breaks the loop between the controller and the
 * editor. check() validates m_value and save() hands it to onSaved.
 */
#include "base/src/widget/base_text_field.h"

#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

BaseTextField::BaseTextField(Options options, QWidget* parent)
    : BaseFormField(options.label, options.mandatory, options.readOnly, 55 + 25 * (qMax(1, options.maxLines) - 1),
                    parent),
      m_options(std::move(options)), m_controller(m_options.controller)
{
    setObjectName(QStringLiteral("textField"));
    // m_controller is a QPointer, so it reads as null when no controller was given or the
    // controller has since been destroyed.
    m_value = m_controller ? m_controller->text() : QString();

    if (m_options.prefixIcon)
        boxLayout()->addWidget(m_options.prefixIcon);
    Qt::InputMethodHints hints = Qt::ImhNone;
    // The text, multiline and name kinds fall through to no hint.
    switch (keyboard()) {
    case TextInputType::number:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case TextInputType::phone:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case TextInputType::emailAddress:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case TextInputType::url:
        hints = Qt::ImhUrlCharactersOnly;
        break;
    default:
        break;
    }
    if (m_options.maxLines <= 1) {
        m_line = new QLineEdit(m_value, box());
        m_line->setObjectName(QStringLiteral("input"));
        m_line->setReadOnly(m_options.readOnly);
        m_line->setInputMethodHints(hints);
        if (m_options.obscureText)
            m_line->setEchoMode(QLineEdit::Password);
        // textEdited fires only for user input, never for setText, so text put in by the
        // controller does not reach userEdited.
        connect(m_line, &QLineEdit::textEdited, this, &BaseTextField::userEdited);
        boxLayout()->addWidget(m_line, 1);
    } else {
        m_multi = new QPlainTextEdit(m_value, box());
        m_multi->setObjectName(QStringLiteral("input"));
        m_multi->setReadOnly(m_options.readOnly);
        m_multi->setInputMethodHints(hints | Qt::ImhMultiLine);
        m_multi->setFrameShape(QFrame::NoFrame);
        // A multi-line box uses 8-pixel top and bottom margins.
        boxLayout()->setContentsMargins(15, 8, 15, 8);
        // QPlainTextEdit signals programmatic changes too, so m_syncing filters out the
        // setPlainText calls made by the controller handler below.
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_syncing)
                userEdited(m_multi->toPlainText());
        });
        boxLayout()->addWidget(m_multi, 1);
    }
    if (m_options.suffixIcon)
        boxLayout()->addWidget(m_options.suffixIcon);

    if (m_controller) {
        // Text put in by code shows at once but reaches the form value only with the next edit.
        connect(m_controller, &TextController::textChanged, this, [this](const QString& text) {
            // Set while userEdited pushes the same text into the controller, so that echo returns
            // here at once.
            if (m_syncing)
                return;
            m_syncing = true;
            // Identical text is not set again, which would needlessly reset the editor's cursor.
            if (m_line && m_line->text() != text)
                m_line->setText(text);
            if (m_multi && m_multi->toPlainText() != text)
                m_multi->setPlainText(text);
            m_syncing = false;
        });
    }
}

TextInputType BaseTextField::keyboard() const
{
    if (m_options.textInputType)
        return *m_options.textInputType;
    return m_options.maxLines <= 1 ? TextInputType::text : TextInputType::multiline;
}

QWidget* BaseTextField::input() const
{
    if (m_line)
        return m_line;
    return m_multi;
}

void BaseTextField::userEdited(const QString& text)
{
    m_value = text;
    if (m_controller) {
        m_syncing = true;
        // Guarded so the controller's textChanged echo is ignored by the handler above.
        m_controller->setText(text);
        m_syncing = false;
    }
    if (m_options.onChanged)
        m_options.onChanged(text);
}

bool BaseTextField::isEmailAddress(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[_A-Za-z0-9-\+]+(\.[_A-Za-z0-9-]+)*@[A-Za-z0-9-.]+(\.[A-Za-z0-9]+)*(\.[A-Za-z]{2,})$)"));
    return pattern.match(text).hasMatch();
}

std::optional<QString> BaseTextField::builtInCheck(const std::optional<QString>& text, bool mandatory,
                                                   std::optional<int> minLength, std::optional<TextInputType> type)
{
    const QString value = text.value_or(QString());
    // Order decides which message is shown. An empty mandatory field reports "required" even when
    // minLength is set. With minLength 8 and "abc", the result is the translated prefix, a space
    // and "8".
    if (mandatory && value.isEmpty())
        return i18n::tr("this_field_is_required");
    if (minLength && value.size() < *minLength)
        return i18n::tr("minimum_character_length_is") + QLatin1Char(' ') + QString::number(*minLength);
    // An empty e-mail field that is not mandatory passes.
    if (!value.isEmpty() && type == TextInputType::emailAddress && !isEmailAddress(value))
        return i18n::tr("email_format_is_invalid");
    return std::nullopt;
}

std::optional<QString> BaseTextField::check() const
{
    // The validator always gets a value, never an empty optional, because m_value is passed.
    if (m_options.validator)
        return m_options.validator(m_value);
    return builtInCheck(m_value, m_options.mandatory, m_options.minLength, m_options.textInputType);
}

void BaseTextField::save()
{
    if (m_options.onSaved)
        m_options.onSaved(m_value);
}
