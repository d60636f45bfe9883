#pragma once

#include "base/src/widget/base_form_field.h"
#include "base/src/widget/text_controller.h"

#include <QPointer>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

// The keyboard an input offers; the e-mail kind also switches on the e-mail check.
enum class TextInputType { text, multiline, number, phone, emailAddress, url, name };

class BaseTextField : public BaseFormField {
    Q_OBJECT

public:
    using Validator = std::function<std::optional<QString>(const std::optional<QString>&)>;

    struct Options {
        TextController* controller = nullptr; // required; owned by the caller
        bool mandatory = false;
        bool readOnly = false;
        std::optional<QString> label = {};
        int maxLines = 1;
        std::optional<int> minLength = {};
        bool obscureText = false;
        std::function<void(const QString&)> onChanged = {};
        std::function<void(const QString&)> onSaved = {};
        QWidget* prefixIcon = nullptr;
        QWidget* suffixIcon = nullptr;
        std::optional<TextInputType> textInputType = {};
        Validator validator = {}; // replaces the whole built-in check
    };

    explicit BaseTextField(Options options, QWidget* parent = nullptr);

    // The built-in check: required, then minimum length, then e-mail format.
    static std::optional<QString> builtInCheck(const std::optional<QString>& text, bool mandatory,
                                               std::optional<int> minLength, std::optional<TextInputType> type);
    static bool isEmailAddress(const QString& text);

    // The form value: the controller's text when first built, then every user edit.
    QString value() const { return m_value; }
    // The keyboard offered: textInputType, else plain text for one line and multi-line text
    // otherwise.
    TextInputType keyboard() const;
    QWidget* input() const;

    void save() override;

protected:
    std::optional<QString> check() const override;

private:
    void userEdited(const QString& text);

    Options m_options;
    QPointer<TextController> m_controller;
    QString m_value;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    bool m_syncing = false;
};
