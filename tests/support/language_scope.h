#pragma once
// The application's language for as long as a test holds the scope; the language it found comes
// back when the scope ends, so that one test's language never reaches the next test in the process.
// And whether a screen shows a text, to tell which language it was built in.

#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace testsupport {

class LanguageScope {
public:
    explicit LanguageScope(const QString& code) : m_found(i18n::Translator::instance().locale())
    {
        i18n::Translator::instance().setLocale(code);
    }
    ~LanguageScope() { i18n::Translator::instance().setLocale(m_found); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    QString m_found;
};

// Whether a visible label or button under root reads exactly text.
inline bool showsText(const QWidget& root, const QString& text)
{
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return true;
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text() == text)
            return true;
    return false;
}

} // namespace testsupport
